// A field's text on its way to the conversions and back. Qt holds text as
// UTF-16; the conversions take UTF-8 and report places as byte offsets into
// exactly the string they were given.

#ifndef SPRITECONV_WINDOW_FIELD_TEXT_H_
#define SPRITECONV_WINDOW_FIELD_TEXT_H_

#include <QString>
#include <QStringView>
#include <cstddef>
#include <string>

// The field's text as the conversions take it, line breaks and all: UTF-8,
// with a lone surrogate written as "?".
std::string FieldUtf8(const QString& text);

// Positions in a field's text, in UTF-16 code units: [begin, end).
struct TextSpan {
  qsizetype begin = 0;
  qsizetype end = 0;

  friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// Where bytes [begin, end) of FieldUtf8(text) lie in `text`, widened to
// whole characters as conversions::Locate counts them: a surrogate pair is
// never cut in two. Offsets beyond the text end at its end.
//
//   FindBytes(u"ab", 1, 2)        == {1, 2}
//   FindBytes(u"é0x1", 2, 5)      == {1, 4}   // "é" is 2 bytes, 1 unit
//   FindBytes(u"😀0x1", 4, 7)     == {2, 5}   // 4 bytes, 2 units
//   FindBytes(u"日0x1", 1, 4)     == {0, 2}   // byte 1 is inside "日"
//   FindBytes(u"ab", 1, 1)        == {1, 1}
TextSpan FindBytes(QStringView text, std::size_t begin, std::size_t end);

#endif  // SPRITECONV_WINDOW_FIELD_TEXT_H_
