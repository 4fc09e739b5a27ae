// Fuzzes the block scanner, with each instruction set this machine can run,
// against the byte-at-a-time reference: both must hand out the same tokens
// with the same places, for the input whole, for a range of it drawn from
// it, and for the input moved along by a few bytes, so that its bytes fall
// at other places in the 64-byte blocks.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "reference_scanner.h"
#include "scanner.h"

namespace {

using conversions::scan::ReferenceScanner;
using conversions::scan::Scanner;
using conversions::scan::Token;

// Scans text[begin, end) with both, from a copy of text[0, end) in a buffer
// of its own size, so that AddressSanitizer catches a read past the range.
void CheckSameTokens(std::string_view text, std::size_t begin, std::size_t end) {
  const auto copy = std::make_unique<char[]>(end);
  text.copy(copy.get(), end);
  const std::string_view exact(copy.get(), end);
  for (const auto& classifier : conversions::scan::detail::Classifiers()) {
    Scanner fast(exact, begin, end, classifier.classify);
    ReferenceScanner reference(exact, begin, end);
    for (;;) {
      const Token got = fast.Next();
      const Token expected = reference.Next();
      fuzz::Check(got.kind == expected.kind && got.begin == expected.begin &&
                      got.end == expected.end,
                  "the block scanner and the reference found different tokens");
      if (expected.kind == Token::kEnd) break;
    }
    fuzz::Check(fast.Next().kind == Token::kEnd, "the end did not stay the end");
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
