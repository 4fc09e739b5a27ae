// A result built from pieces of a text. Internal to the conversions library.

#ifndef SPRITECONV_CONVERSIONS_OUTPUT_H_
#define SPRITECONV_CONVERSIONS_OUTPUT_H_

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace conversions {

// Appends pieces of a text, and single characters, to a result of at most
// `most` bytes, held in a buffer of that size from the start. Most pieces are
// a value and its separator, a few bytes long: those are copied 16 bytes at a
// time, past their end where both buffers have room, instead of by a call.
class Output {
 public:
  explicit Output(std::size_t most) : result_(most, '\0'), out_(result_.data()) {}

  // Appends text[begin, end).
  void Append(std::string_view text, std::size_t begin, std::size_t end) {
    const std::size_t size = end - begin;
    if (size <= kWord && begin + kWord <= text.size() && Room() >= kWord) {
      std::memcpy(out_, text.data() + begin, kWord);
    } else {
      std::memcpy(out_, text.data() + begin, size);
    }
    out_ += size;
  }

  void Push(char c) { *out_++ = c; }

  std::size_t size() const { return static_cast<std::size_t>(out_ - result_.data()); }

  // The result so far.
  std::string Take() {
    result_.resize(size());
    return std::move(result_);
  }

 private:
  static constexpr std::size_t kWord = 16;

  std::size_t Room() const { return result_.size() - size(); }

  std::string result_;
  char* out_;
};

}  // namespace conversions

#endif  // SPRITECONV_CONVERSIONS_OUTPUT_H_
