#include "conversions/text.h"

namespace conversions::text {
namespace {

constexpr bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string_view Trim(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::size_t Length(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += !IsContinuation(c);
  // Continuation bytes at the very start form a character of their own.
  if (!text.empty() && IsContinuation(text.front())) ++count;
  return count;
}

std::string_view Left(std::string_view text, std::size_t count) {
  if (count == 0) return text.substr(0, 0);
  // Byte 0 always starts a character; stop at the start of character count+1.
  std::size_t pos = 1;
  for (std::size_t seen = 1; pos < text.size(); ++pos) {
    if (!IsContinuation(text[pos]) && ++seen > count) break;
  }
  return text.substr(0, pos);
}

std::string_view Right(std::string_view text, std::size_t count) {
  std::size_t pos = text.size();
  for (std::size_t seen = 0; seen < count && pos > 0;) {
    --pos;
    if (pos == 0 || !IsContinuation(text[pos])) ++seen;
  }
  return text.substr(pos);
}

std::string_view DropLast(std::string_view text) {
  if (text.empty()) return text;
  return text.substr(0, text.size() - Right(text, 1).size());
}

std::size_t Count(std::string_view text, std::string_view delimiter) {
  std::size_t count = 0;
  for (std::size_t at = text.find(delimiter); at != std::string_view::npos;
       at = text.find(delimiter, at + delimiter.size())) {
    ++count;
  }
  return count;
}

}  // namespace conversions::text
