// Fuzzes JoinBytePairs, on the input as it comes and on a well-formed list
// drawn from it, whose result is known.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_checks.h"

namespace {

// Whether `part` is `whole` less some of its bytes.
bool IsSubsequence(std::string_view part, std::string_view whole) {
  std::size_t at = 0;
  for (char c : whole) {
    if (at < part.size() && part[at] == c) ++at;
  }
  return at == part.size();
}

void CheckInput(std::string_view input) {
  const auto result = fuzz::Run(
      [input] { return conversions::JoinBytePairs(input); },
      fuzz::IsValidUtf8(input));
  if (!result) return;
  // Joining only removes text: per pair at least the second value's marker
  // and one character behind the first value. The text in front of the first
  // value is kept whole.
  fuzz::Check(IsSubsequence(*result, input), "the joiner added or moved text");
  const std::size_t pairs = fuzz::Markers(input) / 2;
  fuzz::Check(result->size() + 3 * pairs <= input.size(),
              "a pair lost less than its marker and a separator");
  fuzz::Check(result->starts_with(input.substr(0, input.find("0x"))),
              "the text in front of the first value changed");
}

// A list with an even number of values, each pair known to join to the
// first value's digits followed by the second's.
void CheckWellFormedList(FuzzedDataProvider& data) {
  static constexpr std::string_view kHeads[] = {
      "", "layer1[] = {", "const unsigned char sprite[] = {\n  ", "日本[] = {"};
  // Runs of commas and white space, and single other characters: the first
  // value of a pair loses either.
  static constexpr std::string_view kSeparators[] = {
      ",", ", ", ",\n  ", " ,\t", "\r\n", ";", "|"};
  static constexpr std::string_view kEnds[] = {"", "};", "};\n", ",", "}"};

  std::string text(fuzz::Pick(data, kHeads));
  std::string expected = text;
  const auto pairs = data.ConsumeIntegralInRange<std::size_t>(0, 32);
  for (std::size_t i = 0; i < pairs; ++i) {
    const std::string first = fuzz::Digits(data, fuzz::DigitCount(data));
    const std::string second = fuzz::Digits(data, fuzz::DigitCount(data));
    const std::string_view between = fuzz::Pick(data, kSeparators);
    const std::string_view after =
        i + 1 < pairs ? fuzz::Pick(data, kSeparators) : fuzz::Pick(data, kEnds);
    text.append("0x").append(first).append(between);
    text.append("0x").append(second).append(after);
    expected.append("0x").append(first).append(second).append(after);
  }
  const auto result =
      fuzz::Run([&text] { return conversions::JoinBytePairs(text); }, true);
  fuzz::Check(result.has_value(), "a well-formed even list was refused");
  fuzz::Check(*result == expected,
              "a well-formed list did not keep every value, in order");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  CheckInput(std::string_view(reinterpret_cast<const char*>(bytes), size));
  FuzzedDataProvider data(bytes, size);
  CheckWellFormedList(data);
  return 0;
}
