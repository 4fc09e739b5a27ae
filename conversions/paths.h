// The two ways each conversion is built. Internal to the conversions library.
//
// By blocks: reads the text a block at a time from the lexer's masks, for the
// text of the usual kind, where every check passes: well-formed arrays, pairs
// and planes. At anything else (a fault, or a rarer form such as one stray
// character between the values of a pair) it gives up and returns nothing,
// having read no more than the text.
//
// By tokens: walks the text token by token, for any text, and says why it
// refuses one.
//
// The public functions try the first and fall back on the second, so that the
// second alone decides every refusal and every rarer form. The tests and a
// fuzz target hold the first to the second: where it gives a result, it is
// the second's.

#ifndef SPRITECONV_CONVERSIONS_PATHS_H_
#define SPRITECONV_CONVERSIONS_PATHS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversions/conversions.h"

namespace conversions::paths {

// FindValues: by blocks for C text of "0x" values; by tokens for every text,
// C, assembler or a list.
// By tokens, the arrays `arrays` alone; with a `listing`, every array goes
// into it with its first fault, which then refuses nothing.
std::optional<ValueIndex> FindValuesByBlocks(std::string_view text, Input input);
ValueIndex FindValuesByTokens(std::string_view text, Input input, const ArrayChoice& arrays = {},
                              std::vector<ListedArray>* listing = nullptr);

std::optional<std::string> JoinBytePairsByBlocks(std::string_view text);
std::string JoinBytePairsByTokens(std::string_view text);

// `mask` is null for two planes.
std::optional<std::string> InterleavePlanesByBlocks(std::string_view layers,
                                                    const std::string_view* mask);
std::string InterleavePlanesByTokens(std::string_view layers,
                                     const std::string_view* mask);

}  // namespace conversions::paths

#endif  // SPRITECONV_CONVERSIONS_PATHS_H_
