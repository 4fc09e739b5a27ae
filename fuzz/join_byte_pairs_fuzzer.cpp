// Fuzzes JoinBytePairs, on the input as it comes and on a well-formed list
// drawn from it, whose result is known; and holds the join by blocks to the
// join by tokens on both.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "paths_checks.h"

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
  fuzz::CheckJoinPaths(input);
  const auto result = fuzz::Run(
      [input] { return conversions::JoinBytePairs(input); }, {input});
  if (!result) return;
  // Joining only removes text: per pair the second value's marker and at
  // least the one character in front of it, which no value character can be.
  // The text in front of the first value is kept whole; without values, all
  // of it. Each pair is one value afterwards.
  const fuzz::CText read = fuzz::ReadCText(input);
  const std::size_t pairs = read.values.size() / 2;
  fuzz::Check(IsSubsequence(*result, input), "the joiner added or moved text");
  const std::size_t front =
      read.values.empty() ? input.size() : read.values.front().begin;
  fuzz::Check(result->starts_with(input.substr(0, front)),
              "the text in front of the first value changed");
  fuzz::Check(result->size() + 3 * pairs <= input.size(),
              "a pair lost less than its marker and a separator");
  fuzz::Check(fuzz::ReadCText(*result).values.size() == pairs,
              "the result does not hold one value per pair");
}

// A list with an even number of values, amid comments and names that hold
// "0x", each pair known to join to the first value's digits followed by the
// second's. Or the same list with one pair spoiled, its values of different
// widths or not neighbours, or one of them written "0X", or the second glued
// to a no-break space in front of it, which must be refused at that pair.
void CheckWellFormedList(FuzzedDataProvider& data) {
  static constexpr std::string_view kHeads[] = {
      "",
      "layer1[] = {",
      "const unsigned char sprite[] = {\n  ",
      "日本[] = {",
      "icon_10x10[] = {",
      "t[] = {\r\n  /* Tile 0x00 */\r\n  ",
      "// 0x12\n{",
      "i20x16a[] = { // 16x16, 0x00 = off\n  ",
      "/* }; 0x */ tile_0x1F[] = {",
      "icon_0X10[] = { // 0X00 = off\r\n  ",
  };
  // Between the two values of a pair: a run of commas and white space, or
  // one other character that can't start a comment. The first value of a
  // pair loses either.
  static constexpr std::string_view kBetween[] = {
      ",", ", ", ",\n  ", " ,\t", "\r\n", ",\r\n  ", "\v\f,,",
      ";", "|", "}", "*", ".", "-"};
  // Behind a pair, before the next: anything without a value, which the
  // second value of the pair keeps.
  static constexpr std::string_view kAfter[] = {
      ",", ", ", ",\r\n  ", ";;", " ; ", ", /* 0x00 */ ",
      ",\n  // 0x12, 0x34\n  ", ",\r\n  /* Tile 0x01 */\r\n  ",
      "};\r\nicon_0x[] = {", "};\nunsigned int x_len = 64;\nb[] = {"};
  static constexpr std::string_view kEnds[] = {
      "", "};", "};\r\n", ",", "}", "}; // 0x00", "/* 0x */",
      ",\n};\nunsigned int x_len = 64;\n"};

  // What makes two values no neighbours: more than one character that is
  // no comma or white space, or a comment.
  static constexpr std::string_view kNotNeighbours[] = {
      ";;", " ;", "; ", ", /* 0x00 */ ", "// 0x12\n", "};\nb[] = {"};

  std::string text(fuzz::Pick(data, kHeads));
  std::string expected = text;
  const auto pairs = data.ConsumeIntegralInRange<std::size_t>(0, 32);
  const std::size_t spoiled =
      pairs > 0 && data.ConsumeBool()
          ? data.ConsumeIntegralInRange<std::size_t>(0, pairs - 1)
          : pairs;
  conversions::Place spoiled_pair;  // where the spoiled pair stands
  for (std::size_t i = 0; i < pairs; ++i) {
    const std::size_t width = fuzz::DigitCount(data);
    enum Spoil { kNone, kOtherWidth, kNotNeighbour, kUpperFirst, kUpperSecond, kGluedSecond };
    const int spoil = i == spoiled ? data.ConsumeIntegralInRange(1, 5) : kNone;
    const std::string first = fuzz::Digits(data, width);
    const std::string second = fuzz::Digits(data, width + (spoil == kOtherWidth));
    const std::string_view between = spoil == kNotNeighbour
                                         ? fuzz::Pick(data, kNotNeighbours)
                                         : fuzz::Pick(data, kBetween);
    const std::string_view after =
        i + 1 < pairs ? fuzz::Pick(data, kAfter) : fuzz::Pick(data, kEnds);
    if (i == spoiled) spoiled_pair.begin = text.size();
    text.append(spoil == kUpperFirst ? "0X" : "0x").append(first).append(between);
    if (spoil == kGluedSecond) text.append("\u00a0");
    text.append(spoil == kUpperSecond ? "0X" : "0x").append(second);
    if (i == spoiled) spoiled_pair.end = text.size();
    text.append(after);
    expected.append("0x").append(first).append(second).append(after);
  }
  if (pairs == 0) {
    const std::string_view end = fuzz::Pick(data, kEnds);
    text += end;
    expected += end;
  }
  fuzz::CheckJoinPaths(text);
  conversions::Place refused_at;
  const auto result = fuzz::Run(
      [&text] { return conversions::JoinBytePairs(text); }, {text}, &refused_at);
  if (spoiled < pairs) {
    fuzz::Check(!result.has_value(), "a pair that can't be joined was joined");
    fuzz::Check(refused_at.begin >= spoiled_pair.begin &&
                    refused_at.end <= spoiled_pair.end,
                "a refusal's place is not at the pair that can't be joined");
    return;
  }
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
