#include "window/field_text.h"

namespace {

struct Character {
  qsizetype units;   // UTF-16 code units
  std::size_t bytes;  // UTF-8 bytes, as FieldUtf8 writes it
};

// The character that starts at `i`, which must be inside `text`.
Character At(QStringView text, qsizetype i) {
  const char16_t c = text[i].unicode();
  if (c < 0x80) return {1, 1};
  if (c < 0x800) return {1, 2};
  if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
      text[i + 1].isLowSurrogate()) {
    return {2, 4};
  }
  if (QChar::isSurrogate(c)) return {1, 1};  // Qt writes a lone one as "?"
  return {1, 3};
}

}  // namespace

std::string FieldUtf8(const QString& text) { return text.toStdString(); }

TextSpan FindBytes(QStringView text, std::size_t begin, std::size_t end) {
  qsizetype i = 0;
  std::size_t byte = 0;
  // Up to the character that holds byte `begin`.
  while (i < text.size()) {
    const Character c = At(text, i);
    if (byte + c.bytes > begin) break;
    byte += c.bytes;
    i += c.units;
  }
  const qsizetype first = i;
  // On to the first character boundary at or after byte `end`.
  while (i < text.size() && byte < end) {
    const Character c = At(text, i);
    byte += c.bytes;
    i += c.units;
  }
  return {first, i};
}
