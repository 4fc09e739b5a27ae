// The way from a field's UTF-16 text to the conversions' UTF-8 and back.

#include <QTest>

#include "window/field_text.h"

namespace {

// A high surrogate with no low one after it; joined with other text it stays unpaired.
QString LoneHigh() { return QString(QChar(0xD83D)); }
QString LoneLow() { return QString(QChar(0xDE00)); }

}  // namespace

class FieldTextTest : public QObject {
  Q_OBJECT

 private slots:
  void findBytes_data();
  void findBytes();
  void everyBoundaryComesBack_data();
  void everyBoundaryComesBack();
};

void FieldTextTest::findBytes_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("begin");
  QTest::addColumn<int>("end");
  QTest::addColumn<QString>("found");

  // Begin and end are UTF-8 byte offsets: "ab," is 3 bytes, so 0xcd runs from byte 3 to byte 7.
  QTest::newRow("ASCII") << "ab,0xcd" << 3 << 7 << "0xcd";
  // "é" and "ü" are 2 bytes each, so with the comma 0xcd starts at byte 5.
  QTest::newRow("after two-byte characters") << "éü,0xcd" << 5 << 9 << "0xcd";
  // Each of the two characters is 3 bytes, so 0xcd starts at byte 7.
  QTest::newRow("after three-byte characters") << "日本,0xcd" << 7 << 11 << "0xcd";
  // The emoji is 4 bytes in UTF-8 and 2 UTF-16 units, so 0xcd starts at byte 5.
  QTest::newRow("after a surrogate pair") << "😀,0xcd" << 5 << 9 << "0xcd";
  // "é" inside the value takes bytes 3 and 4, so the value "0xé1" spans bytes 1 to 6.
  QTest::newRow("value holding non-ASCII") << "{0xé1,0xab}" << 1 << 6 << "0xé1";
  // CR LF counts 2 bytes and LF 1, putting 0xcd at byte 9.
  QTest::newRow("line breaks") << "{\r\n0xab,\n0xcd}" << 9 << 13 << "0xcd";
  // Qt writes a lone surrogate as one "?".
  QTest::newRow("after a lone high surrogate")
      << LoneHigh() + ",0xcd" << 2 << 6 << "0xcd";
  // Both surrogates are unpaired, the low one first, so they write two bytes and 0xcd starts at
  // byte 2.
  QTest::newRow("after a lone low surrogate")
      << LoneLow() + LoneHigh() + "0xcd" << 2 << 6 << "0xcd";
  // Offsets inside a character widen to the whole character.
  QTest::newRow("begin inside a character") << "a日b" << 2 << 4 << "日";
  // The emoji takes bytes 1 to 4, so an end at byte 2 widens out to its end.
  QTest::newRow("end inside a surrogate pair") << "a😀b" << 1 << 2 << "😀";
  QTest::newRow("empty range") << "ab" << 1 << 1 << "";
  // An end past the text stops at the text's end, leaving "b".
  QTest::newRow("range past the end") << "ab" << 1 << 99 << "b";
  // A begin past the end gives an empty text.
  QTest::newRow("begin past the end") << "ab" << 5 << 9 << "";
}

// Compares the text under the returned UTF-16 span, so each row states the characters it expects.
void FieldTextTest::findBytes() {
  QFETCH(QString, text);
  QFETCH(int, begin);
  QFETCH(int, end);
  QFETCH(QString, found);
  const TextSpan span = FindBytes(text, begin, end);
  QCOMPARE(text.mid(span.begin, span.end - span.begin), found);
}

void FieldTextTest::everyBoundaryComesBack_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("mixed widths") << "a é 日 😀 0xab,\r\n0xé1";
  QTest::newRow("lone surrogates")
      << "x" + LoneHigh() + "y" + LoneLow() + LoneLow() + "😀" + LoneHigh();
}

// Every span between two character boundaries of the text, given as the
// byte offsets that FieldUtf8 puts there, comes back unchanged.
void FieldTextTest::everyBoundaryComesBack() {
  QFETCH(QString, text);
  QList<qsizetype> boundaries;
  // Collects every UTF-16 index that starts a character, plus the end; only the low half of a
  // proper pair is skipped, so each unpaired surrogate is a character of its own.
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i].isLowSurrogate() && i > 0 &&
        text[i - 1].isHighSurrogate()) {
      continue;
    }
    boundaries << i;
  }
  for (const qsizetype from : boundaries) {
    for (const qsizetype to : boundaries) {
      if (to < from) continue;
      // Each boundary's byte offset comes from encoding the prefix before it, so it counts lone
      // surrogates the way FieldUtf8 does.
      const std::size_t begin = FieldUtf8(text.left(from)).size();
      const std::size_t end = FieldUtf8(text.left(to)).size();
      const TextSpan span = FindBytes(text, begin, end);
      QCOMPARE(span, (TextSpan{from, to}));
    }
  }
  // FieldUtf8 must agree with QString::toStdString on the whole text, lone surrogates included.
  QCOMPARE(FieldUtf8(text), text.toStdString());
}

QTEST_MAIN(FieldTextTest)
#include "field_text_test.moc"
