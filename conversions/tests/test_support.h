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

// The bytes of the file `name` in the fixtures folder.
inline std::string ReadFixture(std::string_view name) {
  std::ifstream in(std::string(SPRITECONV_FIXTURES) + "/" + std::string(name), std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace conversions::tests

#endif  // SPRITECONV_CONVERSIONS_TESTS_TEST_SUPPORT_H_
