// The sentences in which the layouts library refuses a layout, for the
// command line's tests to expect as its usage errors.

#ifndef SPRITECONV_CLI_TESTS_LAYOUT_SENTENCES_H_
#define SPRITECONV_CLI_TESTS_LAYOUT_SENTENCES_H_

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "layouts/layouts.h"

namespace {

// The sentence for a text that is no layout.
std::string LayoutSentence(std::string_view pattern) {
  try {
    layouts::Parse(pattern);
  } catch (const layouts::LayoutError& error) {
    return error.what();
  }
  ADD_FAILURE() << pattern << " is a layout";
  return {};
}

// ... and for two layouts of different planes.
std::string PlanesSentence(std::string_view from, std::string_view to) {
  try {
    layouts::Convert("", layouts::Parse(from), layouts::Parse(to));
  } catch (const layouts::LayoutError& error) {
    return error.what();
  }
  ADD_FAILURE() << from << " and " << to << " have the same planes";
  return {};
}

}  // namespace

#endif  // SPRITECONV_CLI_TESTS_LAYOUT_SENTENCES_H_
