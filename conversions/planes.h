// The interleaver's planes and the result it builds from them. Internal to
// the conversions library.

#ifndef SPRITECONV_CONVERSIONS_PLANES_H_
#define SPRITECONV_CONVERSIONS_PLANES_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "conversions/conversions.h"
#include "scanner.h"

namespace conversions {

// A plane: the values of a range of a text, handed out one by one, each with
// the text that follows it up to the next value or the range's end.
struct Plane {
  std::string_view name;  // "layer 1", "layer 2", "the mask"
  Input input;
  std::string_view text;  // the whole argument
  std::size_t begin;      // the range within it
  std::size_t end;
  // Layer 1 of layers cut in half: it ends at the middle of the sprite text.
  bool ends_at_middle = false;
};

// Walks the values of a plane.
class PlaneWalker {
 public:
  explicit PlaneWalker(const Plane& plane)
      : plane_(plane), scanner_(plane.text, plane.begin, plane.end) {
    Advance();  // the text in front of the first value is never used
  }

  bool HasValue() const { return next_.kind == scan::Token::kValue; }
  const Plane& plane() const { return plane_; }
  scan::Scanner& scanner() { return scanner_; }
  const scan::Token& value() const { return next_; }
  std::size_t number() const { return number_; }

  // After the text behind the current value has been walked: `next` is the
  // token that ended it, a value or the end.
  void Reached(const scan::Token& next) {
    next_ = next;
    ++number_;
  }

 private:
  void Advance() {
    for (next_ = scanner_.Next();
         next_.kind != scan::Token::kValue && next_.kind != scan::Token::kEnd;
         next_ = scanner_.Next()) {
    }
  }

  Plane plane_;
  scan::Scanner scanner_;
  scan::Token next_{scan::Token::kEnd, 0, 0};
  std::size_t number_ = 1;  // of the current value
};

// Builds the interleaved result: each value goes in with what followed it in
// its plane, every "};" turned into ",". Remembers the end of the text up to
// the last "};", the values that come after it, and the first fault that
// would keep the result from being a C list.
class Result {
 public:
  explicit Result(std::string& out) : out_(out) {}

  // Appends the current value of `walker` and the text behind it.
  void Append(PlaneWalker& walker);

  // Drops the text after the last "};". Throws when the result would not be
  // a C list or would lose values.
  void Finish();

 private:
  struct Fault {
    std::size_t at;  // where in the result
    std::string sentence;
    Place place;
  };

  // Checks text[begin, next.begin) of a plane, which holds no token and goes
  // into the result at `at_in_result`: only commas and white space belong
  // there. It is empty, or all of the plain text in front of `next`, which
  // the lexer has read as next.gap. `named()` names the value in front of
  // it. Returns whether a comma stands there, ahead of any text that does
  // not belong.
  template <typename Named>
  bool CheckPlain(const Plane& plane, std::size_t begin, const scan::Token& next,
                  std::size_t at_in_result, const Named& named);
  void Note(std::size_t at, std::string sentence, Place place) {
    if (!fault_) fault_ = Fault{at, std::move(sentence), place};
  }

  std::string& out_;
  std::size_t kept_ = 0;          // end of the result up to the last "};"
  std::size_t closers_ = 0;
  std::size_t values_after_ = 0;  // values since the last "};"
  Place first_after_;             // the first of them
  std::optional<Fault> fault_;    // the first, which is the first in the result
};

// A value of a plane as the piece of the result it makes: text[begin, end),
// the value and what follows it up to the next value, or up to the "};" that
// ends its array, which the result writes as ",".
struct Piece {
  std::size_t begin;
  std::size_t end;
  bool closer;  // a "};" stands at `end`
};

// The pieces of a plane, read a block at a time, for planes of the usual
// kind only (paths.h): where Result would note a fault or refuse, and where a
// plane has a rarer form, it stops and says so with regular() == false.
// Regular is a plane in which:
//   - no value is empty or written "0X", and every comment is closed;
//   - between each value and the next one or the "};" behind it stand only
//     commas, white space and comments, and a comma or the "};";
//   - the last value has a "};" behind it;
//   - with `one_array`, no value and no "};" come after the first "};".
class PieceReader {
 public:
  PieceReader(std::string_view text, std::size_t begin, std::size_t end, bool one_array)
      : lexer_(text, begin, end), one_array_(one_array) {}

  // The next piece; null at the plane's end or where it is not regular.
  const Piece* Next() {
    if (next_ == count_ && !Fill()) return nullptr;
    return &pieces_[next_++];
  }

  bool regular() const { return regular_; }

 private:
  // Pieces start at least 4 bytes apart, and one is carried in.
  static constexpr std::size_t kMaxPieces = 17;

  // Fills the buffer from the next blocks; false at the end, or where the
  // plane is not regular.
  bool Fill();
  bool Read(const scan::LexedBlock& block);

  scan::Lexer lexer_;
  bool one_array_;
  bool regular_ = true;
  bool closed_ = false;  // the first "};" has come
  Piece pieces_[kMaxPieces];
  std::size_t next_ = 0;
  std::size_t count_ = 0;
  // What runs on past a block: a piece, and the carries of its run of bytes
  // and of the commas in it; empty values.
  scan::Spans spans_;
  std::uint64_t piece_carry_ = 0;
  std::uint64_t comma_carry_ = 0;
  std::uint64_t empty_carry_ = 0;
};

}  // namespace conversions

#endif  // SPRITECONV_CONVERSIONS_PLANES_H_
