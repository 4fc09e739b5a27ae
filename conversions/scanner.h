// Finds what the conversions recognise in C array text: values, closers and
// comments. Internal to the conversions library: the rules are those of
// "Finding values" in conversions.h, and this is the one place that applies
// them.
//
// The text is read 64 bytes at a time, in three layers:
// - a classifier (scanner.cpp) turns a block into bit masks, one bit per
//   byte, with vector instructions: where a "0x", "};", "/*" or "//" stands,
//   which bytes are value characters, separators, line ends;
// - a Lexer resolves the comments of the block, a few bit operations for
//   each, and from them and the masks finds, for the whole block at once,
//   where each token starts and ends and what the plain text between tokens
//   holds. It carries what runs on into the next block (a value, a comment,
//   plain text) in a few words. Counting needs no more than this;
// - a Scanner hands out the tokens one at a time, from a buffer that it fills
//   a block at a time.

#ifndef SPRITECONV_CONVERSIONS_SCANNER_H_
#define SPRITECONV_CONVERSIONS_SCANNER_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace conversions::scan {

// An ASCII letter or digit, "_", or any byte of a non-ASCII character.
constexpr bool IsValueChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') ||
         (u >= 'A' && u <= 'Z') || u == '_';
}

// Bit i set where bits 0 to i of `bits` hold an odd number of set bits:
// runs from each odd set bit up to, not including, the next.
constexpr std::uint64_t PrefixXor(std::uint64_t bits) {
  for (int shift = 1; shift < 64; shift *= 2) bits ^= bits << shift;
  return bits;
}

// a + b + carry, the carry in and out of bit 63 in `carry` (0 or 1). Adding
// a bit at the start of a run of set bits in `a` clears the run and sets the
// bit after it, or carries out of the word: this finds where runs end.
inline std::uint64_t AddWithCarry(std::uint64_t a, std::uint64_t b, std::uint64_t& carry) {
  std::uint64_t sum = 0;
  const bool out1 = __builtin_add_overflow(a, b, &sum);
  const bool out2 = __builtin_add_overflow(sum, carry, &sum);
  carry = static_cast<std::uint64_t>(out1 || out2);
  return sum;
}

// The bit after every run of set bits in `run` that holds a bit of `marked`
// (a subset of `run`); `carry` as AddWithCarry's, for runs that cross blocks.
// A run of n bits from bit k plus any of its bits is at least 2^(k+n) and
// less than 2^(k+n+1): the bit after the run is set, and nothing beyond it.
inline std::uint64_t RunEnds(std::uint64_t run, std::uint64_t marked, std::uint64_t& carry) {
  return AddWithCarry(run, marked, carry) & ~run;
}

// What the plain text in front of a token holds: the bytes between it and
// the token before it (or the start of the range) that belong to no token.
// For the end of the range, the plain text up to it; after a "/*" that is
// never closed, none.
struct Gap {
  bool dirty = false;  // a byte other than a comma or white space
  bool comma = false;  // a comma

  friend bool operator==(const Gap&, const Gap&) = default;
};

struct Token {
  enum Kind : std::uint8_t {
    kValue,            // "0x" and its own characters
    kUpperValue,       // "0X" and its own characters: no value, but noted
    // "0x" or "0X" right after a non-ASCII byte, and its own characters: no
    // value, but noted; within a run of value characters only the first.
    kGluedValue,
    kCloser,           // "};"
    kBlockComment,     // "/* ... */"
    kLineComment,      // "//" up to, not including, the line break
    kUnclosedComment,  // a "/*" never closed: [begin, end) is the "/*"
    kEnd,              // nothing more; begin == end == the end of the range
  };
  Kind kind;
  std::size_t begin;  // byte offsets into the whole text
  std::size_t end;
  Gap gap = {};
};

// One block of a range, text[base, base + 64) cut at the range's end, as the
// classifier sees it: bit i stands for byte base + i. A byte at or past the
// end counts as no value character, and as nothing else. Comments are not
// resolved yet: a "0x" inside one is found as well.
struct BlockMasks {
  // "0x" and "0X" whose byte in front (looked up in the whole text, so before
  // the block or the range too) is no value character; both bytes lie within
  // the range.
  std::uint64_t lower = 0;
  std::uint64_t upper = 0;
  // "0x" and "0X" whose byte in front, looked up alike, is non-ASCII: all of
  // them, whether a value or a comment holds them or not.
  std::uint64_t glued = 0;
  std::uint64_t closers = 0;     // "};", both bytes within the range
  std::uint64_t block_open = 0;  // "/*", both bytes within the range
  std::uint64_t line_open = 0;   // "//", both bytes within the range
  std::uint64_t not_value = 0;   // bytes that are no value character
  std::uint64_t line_end = 0;    // CR and LF
  std::uint64_t star_slash = 0;  // the "*" of a "*/" that lies within the range
  std::uint64_t separator = 0;   // commas and ASCII white space
  std::uint64_t comma = 0;
  std::uint64_t non_ascii = 0;   // bytes of 0x80 and above
};

// More than a block can hold: a value takes "0x" at least, and the byte in
// front of the next is no value character.
inline constexpr std::size_t kMaxValuesInBlock = 32;

// One block of a range, its comments resolved: bit i stands for byte
// base + i. A token that runs on past the block ends in a later one.
struct LexedBlock {
  std::size_t base = 0;
  std::uint64_t starts = 0;   // the first byte of every token
  std::uint64_t values = 0;   // of the starts, the values
  std::uint64_t uppers = 0;   // of the starts, the "0X" values
  std::uint64_t glued = 0;    // of the starts, the glued values
  std::uint64_t closers = 0;  // of the starts, the "};"
  // The byte after every token that ends in the block, and after every value,
  // "0X" value and glued value alone; tokens and the ends are in the same
  // order, so the k-th end that a walk meets belongs to the k-th token it has
  // met.
  std::uint64_t ends = 0;
  std::uint64_t value_ends = 0;
  // The byte after every run of plain text that holds a byte other than a
  // comma or white space, and after every run that holds a comma: the first
  // byte of the next token, or the end of the range (Gap).
  std::uint64_t dirty = 0;
  std::uint64_t comma = 0;
  std::uint64_t value_bytes = 0;  // the bytes of values, "0X" and glued values
  std::uint64_t non_ascii = 0;    // bytes of 0x80 and above, wherever they are
  // Set in the block that holds a "/*" never closed: its last start. The
  // range ends there: no token ends after it, and no block follows.
  bool unclosed = false;
  // The last block of the range. `end_gap` is the Gap in front of the range's
  // end; a token still open at the end ends there.
  bool last = false;
  Gap end_gap;
};

// Whether a value of `block` is empty, "0x" alone: its end lies two bytes
// after its start. `carry` holds the starts at the block's last two bytes,
// whose ends fall in the next block.
inline bool EmptyValue(const LexedBlock& block, std::uint64_t& carry) {
  const bool empty = (((block.values << 2) | carry) & block.value_ends) != 0;
  carry = block.values >> 62;
  return empty;
}

// Whether `block` holds what refuses any text: an empty value, a "0X" or
// glued value, a "/*" never closed. The ways by blocks give up there, and
// the ways by tokens say why. `carry` as EmptyValue's, for every block.
inline bool HasFault(const LexedBlock& block, std::uint64_t& carry) {
  return (block.uppers | block.glued) != 0 || block.unclosed || EmptyValue(block, carry);
}

// Pairs starts with ends, in order, across the blocks of a range: the k-th
// end met belongs to the k-th start, and a span that runs on past its block
// ends in a later one, or at the range's end. Values and their ends, or any
// spans found alike.
class Spans {
 public:
  // Calls put(begin, end) for each span that ends in the block at `base`,
  // the one carried in first, as long as put returns true; false when it did
  // not. `starts` and `ends` are the block's bits.
  template <typename Put>
  bool Read(std::size_t base, std::uint64_t starts, std::uint64_t ends, Put&& put) {
    if (open_) {
      if (ends == 0) return true;  // and nothing starts
      if (!put(open_begin_, base + static_cast<std::size_t>(std::countr_zero(ends)))) {
        return false;
      }
      ends &= ends - 1;
      open_ = false;
    }
    while (starts != 0) {
      const std::size_t begin = base + static_cast<std::size_t>(std::countr_zero(starts));
      starts &= starts - 1;
      if (ends == 0) {
        open_ = true;
        open_begin_ = begin;
        return true;
      }
      if (!put(begin, base + static_cast<std::size_t>(std::countr_zero(ends)))) return false;
      ends &= ends - 1;
    }
    return true;
  }

  // The values of `block`.
  template <typename Put>
  bool ReadValues(const LexedBlock& block, Put&& put) {
    return Read(block.base, block.values, block.value_ends, put);
  }

  // At the range's `end`: put(begin, end) for a span that runs on to it.
  template <typename Put>
  bool Finish(std::size_t end, Put&& put) {
    return !open_ || put(open_begin_, end);
  }

  bool open() const { return open_; }

 private:
  bool open_ = false;
  std::size_t open_begin_ = 0;
};

// Where a Lexer stands in its range, and what runs on into its next block.
struct LexState {
  const char* text;
  std::size_t end;
  std::size_t base;              // of the next block
  bool done = false;             // a "/*" never closed ended the range
  bool in_line_comment = false;  // a "//" runs on into the next block
  // Bytes at the start of the next block that belong to a token begun before
  // it (a comment, the ";" of a "};"), ends of tokens that fall in it, and
  // the carries of the runs of value characters and of plain text.
  std::uint64_t covered = 0;
  std::uint64_t ends = 0;
  std::uint64_t value_carry = 0;
  std::uint64_t dirty_carry = 0;
  std::uint64_t comma_carry = 0;
};

namespace detail {

// Lexes up to `count` blocks into `blocks`, with one instruction set; returns
// how many, 0 at the end of the range. Reads no byte of the text outside
// [base - 1, end).
using LexBlocks = std::size_t (*)(LexState& state, LexedBlock* blocks,
                                  std::size_t count);

struct NamedLexer {
  const char* instructions;  // "AVX-512", "AVX2", ..., "SWAR" (plain code)
  LexBlocks lex;
};

// The lexers compiled in that this machine can run, all alike but for their
// instructions, the fastest first. Never empty.
const std::vector<NamedLexer>& Lexers();

}  // namespace detail

// Lexes bytes [begin, end) of `text`, a block at a time. Offsets are into the
// whole of `text`, and the character in front of a "0x" is looked up there
// even when it lies before `begin`, so that a range sees the markers that the
// whole text has. A range must start outside any comment, and a token must
// lie wholly within the range to be found.
class Lexer {
 public:
  Lexer(std::string_view text, std::size_t begin, std::size_t end,
        detail::LexBlocks lex)
      : state_{text.data(), end, begin}, lex_(lex) {}
  Lexer(std::string_view text, std::size_t begin, std::size_t end)
      : Lexer(text, begin, end, detail::Lexers().front().lex) {}

  // The next block, or null when the range has no more. Valid until the
  // next call.
  const LexedBlock* Next() {
    if (next_ == count_) {
      count_ = lex_(state_, blocks_, kBatch);
      next_ = 0;
      if (count_ == 0) return nullptr;
    }
    return &blocks_[next_++];
  }

  const char* text() const { return state_.text; }
  std::size_t end() const { return state_.end; }

 private:
  static constexpr std::size_t kBatch = 8;

  LexState state_;
  detail::LexBlocks lex_;
  LexedBlock blocks_[kBatch];
  std::size_t next_ = 0;
  std::size_t count_ = 0;
};

// Walks bytes [begin, end) of `text` from the left, handing out each token in
// turn, as Lexer reads the range; the bytes between tokens are plain text.
//
//   Scanner s("{0xab}; // 0x00", 0, 15);
//   s.Next() == {kValue, 1, 5}, then {kCloser, 5, 7}, {kLineComment, 8, 15},
//   {kEnd, 15, 15}; the gap in front of the line comment is " ", clean.
class Scanner {
 public:
  Scanner(std::string_view text, std::size_t begin, std::size_t end)
      : lexer_(text, begin, end) {}
  explicit Scanner(std::string_view text) : Scanner(text, 0, text.size()) {}
  // With the given lexer, for the tests of each one.
  Scanner(std::string_view text, std::size_t begin, std::size_t end,
          detail::LexBlocks lex)
      : lexer_(text, begin, end, lex) {}

  Token Next() {
    if (next_ == count_) Fill();
    return tokens_[next_++];
  }

 private:
  // Tokens start at least 2 bytes apart; one more is the token carried in
  // from the block before, and one the end.
  static constexpr std::size_t kMaxTokens = 34;

  // Fills the buffer with the tokens of the next block that has any, or with
  // the end.
  void Fill();
  void Emit(const LexedBlock& block);

  Lexer lexer_;
  Token tokens_[kMaxTokens];
  std::size_t next_ = 0;
  std::size_t count_ = 0;
  // The token that runs on past the blocks lexed so far, field by field: a
  // copy of a whole Token would read them back before they are stored.
  Token Pending(std::size_t end) const { return {pending_kind_, pending_begin_, end, pending_gap_}; }
  bool open_ = false;
  Token::Kind pending_kind_ = Token::kEnd;
  std::size_t pending_begin_ = 0;
  Gap pending_gap_;
  Gap end_gap_;  // in front of the range's end
};

}  // namespace conversions::scan

#endif  // SPRITECONV_CONVERSIONS_SCANNER_H_
