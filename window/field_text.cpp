/*
 * Turns a field's UTF-16 text into the UTF-8 the conversions read, and maps their byte offsets
 * back to UTF-16 positions through conversions::Locate.
 */
#include "window/field_text.h"

#include "conversions/conversions.h"

std::string FieldUtf8(const QString& text) { return text.toStdString(); }

TextSpan FindBytes(QStringView text, std::size_t begin, std::size_t end) {
  const conversions::Location location =
      conversions::Locate(FieldUtf8(text.toString()), begin, end);
  return {static_cast<qsizetype>(location.begin.utf16),
          static_cast<qsizetype>(location.end.utf16)};
}
