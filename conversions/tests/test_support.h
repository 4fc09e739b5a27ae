// What the conversions' tests share.

#ifndef SPRITECONV_CONVERSIONS_TESTS_TEST_SUPPORT_H_
#define SPRITECONV_CONVERSIONS_TESTS_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "conversions/conversions.h"

namespace conversions::tests {

// The result, or the sentence of a refusal, so that a refused row fails on
// its own and says why.
template <typename Convert>
std::string Outcome(Convert convert) {
  try {
    return convert();
  } catch (const ConversionError& e) {
    return std::string("refused: ") + e.what();
  }
}

// What FindValues read in `text`, as text: the syntax, each array and each
// value with its widths, so that two readings compare and a difference
// shows.
inline std::string Reading(std::string_view text, const ValueIndex& values) {
  static constexpr const char* kSyntaxes[] = {"list", "C", "assembler"};
  std::string shown = kSyntaxes[static_cast<int>(values.syntax())];
  const auto part = [text](std::size_t begin, std::size_t end) {
    return std::string(text.substr(begin, end - begin));
  };
  for (const Array& array : values.arrays()) {
    shown.append("\narray ").append(part(array.name_begin, array.name_end));
    shown.append(" (").append(part(array.type_begin, array.type_end));
    shown.append(", ").append(std::to_string(array.bits));
    shown.append(") from ").append(std::to_string(array.begin));
    shown.append(": ").append(std::to_string(array.count));
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Value value = values[i];
    shown.append("\n").append(part(value.begin, value.end));
    shown.append(" at ").append(std::to_string(value.begin));
    shown.append(": ").append(std::to_string(values.bits(i)));
    shown.append("/").append(std::to_string(values.declared_bits(i)));
  }
  return shown;
}

// As above, for what `find` reads; or the sentence of a refusal and its place.
template <typename Find>
std::string Reading(std::string_view text, Find find) {
  try {
    return Reading(text, find());
  } catch (const ConversionError& e) {
    return std::string("refused at ") + std::to_string(e.place().begin) + "-" +
           std::to_string(e.place().end) + ": " + e.what();
  }
}

// The bytes of the file `name` in the fixtures folder.
inline std::string ReadFixture(std::string_view name) {
  std::ifstream in(std::string(SPRITECONV_FIXTURES) + "/" + std::string(name), std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace conversions::tests

#endif  // SPRITECONV_CONVERSIONS_TESTS_TEST_SUPPORT_H_
