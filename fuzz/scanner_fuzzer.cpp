// Fuzzes the block scanner, with each instruction set this machine can run,
// against the byte-at-a-time reference: both must hand out the same tokens
// with the same places and gaps, and the lexer's masks must hold the same
// values and closers, for the input whole, for a range of it drawn from it,
// and for the input moved along by a few bytes, so that its bytes fall at
// other places in the 64-byte blocks.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_checks.h"
#include "reference_scanner.h"
#include "scanner.h"

namespace {

using conversions::scan::ReferenceScanner;
using conversions::scan::Scanner;
using conversions::scan::Token;

// The lexer's masks, which the conversions read without tokens, against the
// reference's tokens `expected`: each value, "0X" and glued value from its
// start to the next end of a value, each closer, the bytes of values and the
// non-ASCII bytes of each block, and a "/*" never closed.
void CheckMasks(std::string_view text, std::size_t begin, std::size_t end,
                conversions::scan::detail::LexBlocks lex, const std::vector<Token>& expected) {
  std::vector<bool> value_bytes(end, false);
  std::vector<Token> values;  // and "0X" and glued values
  std::vector<std::size_t> closers;
  bool unclosed = false;
  for (const Token& t : expected) {
    if (t.kind == Token::kValue || t.kind == Token::kUpperValue ||
        t.kind == Token::kGluedValue) {
      values.push_back(t);
      for (std::size_t at = t.begin; at < t.end; ++at) value_bytes[at] = true;
    }
    if (t.kind == Token::kCloser) closers.push_back(t.begin);
    unclosed |= t.kind == Token::kUnclosedComment;
  }
  conversions::scan::Lexer lexer(text, begin, end, lex);
  std::size_t started = 0;  // values found so far
  std::size_t ended = 0;
  std::size_t closed = 0;
  bool lexed_unclosed = false;
  while (const conversions::scan::LexedBlock* block = lexer.Next()) {
    for (std::size_t bit = 0; bit < 64 && block->base + bit < end; ++bit) {
      const std::size_t at = block->base + bit;
      const auto has = [bit](std::uint64_t mask) { return ((mask >> bit) & 1) != 0; };
      fuzz::Check(has(block->non_ascii) == (static_cast<unsigned char>(text[at]) >= 0x80),
                  "the lexer's non-ASCII bytes are wrong");
      fuzz::Check(has(block->value_bytes) == value_bytes[at],
                  "the lexer's bytes of values are wrong");
      if (has(block->value_ends)) {
        fuzz::Check(ended < started && values[ended++].end == at,
                    "the lexer ends a value where the reference does not");
      }
      if (has(block->values) || has(block->uppers) || has(block->glued)) {
        fuzz::Check(started < values.size() && values[started].begin == at &&
                        has(block->values) == (values[started].kind == Token::kValue),
                    "the lexer starts a value where the reference does not");
        ++started;
      }
      if (has(block->closers)) {
        fuzz::Check(closed < closers.size() && closers[closed++] == at,
                    "the lexer finds a closer where the reference does not");
      }
    }
    lexed_unclosed |= block->unclosed;
  }
  // A value that runs to the end of the range ends there.
  if (ended < started && values[ended].end == end) ++ended;
  fuzz::Check(started == values.size() && ended == values.size() && closed == closers.size(),
              "the lexer misses values or closers that the reference finds");
  fuzz::Check(lexed_unclosed == unclosed, "the lexer and the reference differ on \"/*\"");
}

// Scans text[begin, end) with both, from a copy of text[0, end) in a buffer
// of its own size, so that AddressSanitizer catches a read past the range.
void CheckSameTokens(std::string_view text, std::size_t begin, std::size_t end) {
  const auto copy = std::make_unique<char[]>(end);
  text.copy(copy.get(), end);
  const std::string_view exact(copy.get(), end);
  std::vector<Token> expected;
  ReferenceScanner reference(exact, begin, end);
  do {
    expected.push_back(reference.Next());
  } while (expected.back().kind != Token::kEnd);
  for (const auto& lexer : conversions::scan::detail::Lexers()) {
    Scanner fast(exact, begin, end, lexer.lex);
    for (const Token& want : expected) {
      const Token got = fast.Next();
      fuzz::Check(got.kind == want.kind && got.begin == want.begin && got.end == want.end &&
                      got.gap == want.gap,
                  "the block scanner and the reference found different tokens");
    }
    fuzz::Check(fast.Next().kind == Token::kEnd, "the end did not stay the end");
    CheckMasks(exact, begin, end, lexer.lex, expected);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(bytes), size);
  CheckSameTokens(input, 0, input.size());

  FuzzedDataProvider data(bytes, size);
  const auto end = data.ConsumeIntegralInRange<std::size_t>(0, input.size());
  const auto begin = data.ConsumeIntegralInRange<std::size_t>(0, end);
  CheckSameTokens(input, begin, end);

  // Moved along by a run of one byte, which may glue to what follows it.
  const auto shift = data.ConsumeIntegralInRange<std::size_t>(1, 63);
  const char filler = data.ConsumeBool() ? ' ' : 'a';
  const std::string moved = std::string(shift, filler) + std::string(input);
  CheckSameTokens(moved, 0, moved.size());
  CheckSameTokens(moved, shift + begin, shift + end);
  return 0;
}
