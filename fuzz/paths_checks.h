// Holds each conversion by blocks to the same by tokens (conversions/paths.h
// says why there are two): where the first gives a result, the second must
// give the same one.

#ifndef SPRITECONV_FUZZ_PATHS_CHECKS_H_
#define SPRITECONV_FUZZ_PATHS_CHECKS_H_

#include <optional>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "paths.h"

namespace fuzz {

// The result of `by_blocks`, which must be that of `by_tokens`.
template <typename ByBlocks, typename ByTokens>
void CheckPathsAgree(ByBlocks by_blocks, ByTokens by_tokens) {
  const std::optional<std::string> fast = by_blocks();
  if (!fast) return;
  std::optional<std::string> general;
  try {
    general = by_tokens();
  } catch (const conversions::ConversionError&) {
  }
  Check(general.has_value(), "a text converted by blocks is refused by tokens");
  Check(*general == *fast, "by blocks and by tokens, the results differ");
}

inline void CheckJoinPaths(std::string_view text) {
  CheckPathsAgree([text] { return conversions::paths::JoinBytePairsByBlocks(text); },
                  [text] { return conversions::paths::JoinBytePairsByTokens(text); });
}

// `mask` is null for two planes.
inline void CheckInterleavePaths(std::string_view layers, const std::string_view* mask) {
  CheckPathsAgree(
      [layers, mask] { return conversions::paths::InterleavePlanesByBlocks(layers, mask); },
      [layers, mask] { return conversions::paths::InterleavePlanesByTokens(layers, mask); });
}

}  // namespace fuzz

#endif  // SPRITECONV_FUZZ_PATHS_CHECKS_H_
