#include "conversions/conversions.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "conversions/text.h"

namespace conversions {
namespace {

using text::kCloser;
using text::kValueMarker;

ConversionError Refusal(const std::string& sentence) {
  return ConversionError(sentence, Place{});
}

// "1 value", "3 values".
std::string Values(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " value" : " values");
}

// Appends text to a result, turning every "};" into "," and remembering where
// the text after the last "};" begins, so that Finish() can drop it.
class CloserRejoiner {
 public:
  explicit CloserRejoiner(std::string& out)
      : out_(out), start_(out.size()), kept_(out.size()) {}

  // For text known to hold no part of a "};", such as the value marker.
  void AppendPlain(std::string_view chunk) { out_.append(chunk); }

  void Append(std::string_view chunk) {
    // A "};" split across two chunks.
    if (!chunk.empty() && chunk.front() == ';' && out_.size() > kept_ &&
        out_.back() == '}') {
      out_.back() = ',';
      kept_ = out_.size();
      chunk.remove_prefix(1);
    }
    for (std::size_t at; (at = text::Find(chunk, kCloser)) !=
                         std::string_view::npos;) {
      out_.append(chunk.substr(0, at)).push_back(',');
      kept_ = out_.size();
      chunk.remove_prefix(at + kCloser.size());
    }
    out_.append(chunk);
  }

  // Drops the text after the last "};". Throws when it holds values.
  void Finish() {
    const std::size_t lost =
        text::Count(std::string_view(out_).substr(kept_), kValueMarker);
    if (lost > 0) {
      if (kept_ == start_) {
        throw Refusal("No \"};\" closes the values, so all " +
                              Values(lost) +
                              " would be lost; end each array with \"};\".");
      }
      throw Refusal(Values(lost) +
                            " after the last \"};\" would be lost; end each "
                            "array with \"};\".");
    }
    out_.resize(kept_);
  }

 private:
  std::string& out_;
  std::size_t start_;  // where this rejoiner's text begins in out_
  std::size_t kept_;   // end of the text up to and including the last "};"
};

// The first value of a pair without the separator behind it: the run of
// commas and white space at its end or, where there is none, its last
// character.
std::string_view WithoutSeparator(std::string_view value) {
  std::size_t end = value.size();
  while (end > 0 && text::IsSeparator(value[end - 1])) --end;
  if (end < value.size()) return value.substr(0, end);
  return text::DropLast(value);
}

[[noreturn]] void ThrowOddCount(std::size_t count) {
  throw Refusal("The list has an odd number of values (" +
                        std::to_string(count) + "): value " +
                        std::to_string(count) + ", the last, has no partner.");
}

// Throws for the first plane whose count of values differs from layer 1's.
[[noreturn]] void ThrowPlaneMismatch(std::string_view layer1,
                                     std::string_view layer2,
                                     const std::string_view* mask) {
  const std::size_t count1 = text::Count(layer1, kValueMarker);
  const std::size_t count2 = text::Count(layer2, kValueMarker);
  const std::string expected = ", but layer 1 has " + Values(count1) +
                               "; every plane needs the same number of values.";
  if (count2 != count1) {
    throw Refusal("Layer 2 has " + Values(count2) + expected);
  }
  throw Refusal("The mask has " +
                        Values(text::Count(*mask, kValueMarker)) + expected);
}

// Both members of InterleavePlanes; `mask` is null for two planes.
std::string Interleave(std::string_view layers, const std::string_view* mask) {
  const auto [layer1, layer2] = SplitHalves(text::Trim(layers));
  text::Pieces planes[] = {
      {layer1, kValueMarker},
      {layer2, kValueMarker},
      {mask ? *mask : std::string_view(), kValueMarker},
  };
  const int plane_count = mask ? 3 : 2;

  // Piece 0 of each plane, its declaration head, is never used.
  std::string_view piece;
  for (int p = 0; p < plane_count; ++p) planes[p].Next(piece);

  // Every value goes in with its marker back and loses nothing else, and
  // rejoining only shrinks the text: this is the most the result can need.
  std::string result;
  result.reserve(layer1.size() + layer2.size() + (mask ? mask->size() : 0));
  CloserRejoiner out(result);

  bool any_value = false;
  while (planes[0].Next(piece)) {
    any_value = true;
    out.AppendPlain(kValueMarker);
    out.Append(piece);
    for (int p = 1; p < plane_count; ++p) {
      if (!planes[p].Next(piece)) ThrowPlaneMismatch(layer1, layer2, mask);
      out.AppendPlain(kValueMarker);
      out.Append(piece);
    }
  }
  if (any_value) {
    for (int p = 1; p < plane_count; ++p) {
      if (planes[p].Next(piece)) ThrowPlaneMismatch(layer1, layer2, mask);
    }
  }
  out.Finish();
  return result;
}

}  // namespace

std::vector<Value> FindValues(std::string_view text, Input /*input*/) {
  std::vector<Value> values;
  for (std::size_t at = text::Find(text, kValueMarker); at != std::string_view::npos;
       at = text::Find(text, kValueMarker, at + 2)) {
    std::size_t end = at + 2;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_' || static_cast<unsigned char>(text[end]) >= 0x80)) ++end;
    values.push_back({at, end});
  }
  return values;
}

std::string JoinBytePairs(std::string_view text) {
  text::Pieces pieces(text, kValueMarker);
  std::string result;
  result.reserve(text.size());  // joining only ever removes text

  std::string_view piece;
  if (pieces.Next(piece)) result.append(piece);  // the text before any value

  std::size_t number = 0;
  while (pieces.Next(piece)) {
    ++number;
    if (std::all_of(piece.begin(), piece.end(), text::IsSeparator)) {
      throw Refusal("Value " + std::to_string(number) +
                            " is empty: its \"0x\" is followed by nothing "
                            "but separators.");
    }
    if (number % 2 == 0) {
      result.append(piece);
      continue;
    }
    if (pieces.Done()) ThrowOddCount(number);
    const std::string_view value = WithoutSeparator(piece);
    if (value.empty()) {
      // A one-character value run into the next one: "0xa0xcd".
      throw Refusal("Value " + std::to_string(number) + " (\"0x" +
                            std::string(piece) +
                            "\") has no separator before the next value, so "
                            "nothing of it would be left.");
    }
    result.append(kValueMarker).append(value);
  }
  if (number % 2 == 1) ThrowOddCount(number);
  return result;
}

std::string InterleavePlanes(std::string_view layers) {
  return Interleave(layers, nullptr);
}

std::string InterleavePlanes(std::string_view layers, std::string_view mask) {
  return Interleave(layers, &mask);
}

std::pair<std::string_view, std::string_view> SplitHalves(std::string_view text) {
  const std::size_t half = text::Half(text::Length(text));
  return {text::Left(text, half), text::Right(text, half)};
}

std::string RejoinAtClosers(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  CloserRejoiner out(result);
  out.Append(text);
  out.Finish();
  return result;
}

}  // namespace conversions
