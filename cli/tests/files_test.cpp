// Reading the inputs as far as their limits allow: a picture file no
// further than its first bytes where they show it is none, and never past
// its largest size, endless inputs included.

#include "cli/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};

TEST(ReadInputsTest, ReadsAsFarAsTheLimitsAllow) {
  const fs::path folder = fs::path(testing::TempDir()) / "spriteconv-files-test";
  fs::create_directories(folder);
  const std::string png = std::string(kSignature) + std::string(92, 'p');
  std::ofstream((folder / "small.png").string(), std::ios::binary) << png;
  std::ofstream((folder / "text.h").string(), std::ios::binary) << "0xab,0xcd";

  struct Case {
    std::string_view name;
    std::string input;
    cli::ReadLimit limit;
    std::optional<std::string> text;  // none: refused with `failure`
    std::string failure;
  };
  const cli::ReadLimit under{kSignature, 100, "picture"};
  const cli::ReadLimit over{kSignature, 99, "picture"};
  const Case cases[] = {
      {"a file within its limit", (folder / "small.png").string(), under, png, ""},
      {"a file that starts otherwise", (folder / "text.h").string(), under, "0xab,0xc", ""},
      {"a file a byte too large", (folder / "small.png").string(), over, std::nullopt,
       (folder / "small.png").string() +
           ": larger than any picture this program reads (99 bytes)"},
      {"an endless input that starts otherwise", "/dev/zero", under, std::string(8, '\0'), ""},
      {"an endless input", "/dev/zero", {"", 100'000, "picture"}, std::nullopt,
       "/dev/zero: larger than any picture this program reads (100000 bytes)"},
      {"a text", (folder / "text.h").string(), cli::kWholeText, "0xab,0xcd", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string names[] = {c.input};
    const cli::ReadLimit limits[] = {c.limit};
    std::vector<cli::InputText> texts;
    const std::optional<std::string> failure = cli::ReadInputs(names, texts, limits);
    if (c.text) {
      ASSERT_EQ(failure, std::nullopt);
      EXPECT_EQ(texts.at(0).view(), *c.text);
    } else {
      EXPECT_EQ(failure, c.failure);
    }
  }
  // A limit for each input in turn; the text before the picture is whole.
  const std::string names[] = {(folder / "text.h").string(), "/dev/zero"};
  const cli::ReadLimit limits[] = {cli::kWholeText, under};
  std::vector<cli::InputText> texts;
  EXPECT_EQ(cli::ReadInputs(names, texts, limits), std::nullopt);
  EXPECT_EQ(texts.at(0).view(), "0xab,0xcd");
  EXPECT_EQ(texts.at(1).view(), std::string(8, '\0'));
  fs::remove_all(folder);
}

}  // namespace
