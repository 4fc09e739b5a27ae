#include "text.h"

#include <algorithm>

#include "conversions/conversions.h"

namespace conversions::text {
namespace {

// Left and Right count characters a block at a time, and go byte by byte only
// in the block where the cut falls. The count of a block compiles to vector
// instructions, which keeps halving a long text cheap.
constexpr std::size_t kBlock = 64;

// Bytes in text[begin, begin + kBlock) that are not continuation bytes.
std::size_t CountStarts(std::string_view text, std::size_t begin) {
  std::size_t count = 0;
  for (std::size_t i = begin; i < begin + kBlock; ++i) {
    count += !IsContinuation(text[i]);
  }
  return count;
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
  if (count == 0 || text.empty()) return text.substr(0, 0);
  // Byte 0 always starts a character. Look for the start of the character
  // numbered `count` (from 0): the text up to it holds `count` characters.
  std::size_t pos = 1;
  std::size_t seen = 1;  // characters that start before pos
  while (pos + kBlock <= text.size()) {
    const std::size_t starts = CountStarts(text, pos);
    if (seen + starts > count) break;
    seen += starts;
    pos += kBlock;
  }
  for (; pos < text.size(); ++pos) {
    if (!IsContinuation(text[pos]) && seen++ == count) break;
  }
  return text.substr(0, pos);
}

std::string_view Right(std::string_view text, std::size_t count) {
  std::size_t pos = text.size();
  std::size_t seen = 0;  // characters that start at or after pos
  // Blocks never include byte 0, which starts a character whatever it holds.
  while (pos > kBlock) {
    const std::size_t starts = CountStarts(text, pos - kBlock);
    if (seen + starts >= count) break;
    seen += starts;
    pos -= kBlock;
  }
  while (seen < count && pos > 0) {
    --pos;
    if (pos == 0 || !IsContinuation(text[pos])) ++seen;
  }
  return text.substr(pos);
}

}  // namespace conversions::text

namespace conversions {

namespace {

// Moves `at`, the position of byte i of `text`, past that byte.
void Advance(std::string_view text, std::size_t i, Position& at) {
  const char c = text[i];
  if (i > 0 && text::IsContinuation(c)) return;
  at.utf16 += static_cast<unsigned char>(c) >= 0xF0 ? 2 : 1;
  if (c == '\r' || (c == '\n' && (i == 0 || text[i - 1] != '\r'))) {
    ++at.line;
    at.column = 1;
  } else if (c != '\n') {
    ++at.column;
  }
}

}  // namespace

std::vector<Position> Positions(std::string_view text, std::span<const std::size_t> offsets) {
  std::vector<Position> positions;
  positions.reserve(offsets.size());
  Position at;  // that of byte i
  std::size_t i = 0;
  for (std::size_t begin : offsets) {
    begin = std::min(begin, text.size());
    while (begin > 0 && begin < text.size() && text::IsContinuation(text[begin])) --begin;
    for (; i < begin; ++i) Advance(text, i, at);
    positions.push_back(at);
  }
  return positions;
}

Location Locate(std::string_view text, std::size_t begin, std::size_t end) {
  begin = std::min(begin, text.size());
  end = std::clamp(end, begin, text.size());
  // Widened to whole characters; byte 0 always starts one.
  while (begin > 0 && begin < text.size() && text::IsContinuation(text[begin])) {
    --begin;
  }
  while (end > 0 && end < text.size() && text::IsContinuation(text[end])) ++end;

  Location location;
  Position at;  // that of byte i
  for (std::size_t i = 0; i < end; ++i) {
    if (i == begin) location.begin = at;
    Advance(text, i, at);
  }
  if (begin == end) location.begin = at;
  location.end = at;
  return location;
}

}  // namespace conversions
