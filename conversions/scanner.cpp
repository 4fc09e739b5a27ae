// The scanner's lexer, written once and compiled for each instruction set
// Highway targets here: SSSE3, SSE4, AVX2 and AVX-512 natively, chosen at run
// time; WebAssembly SIMD for the web page, chosen when it is compiled; and
// plain code, 8 bytes at a time, for a processor without any of them. Each
// block is classified with that instruction set's vector operations, and its
// comments and token ends are resolved with bit operations on the masks.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "scanner.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>
#include <vector>

#include "scanner.h"

// What every instruction set shares, compiled once.
#ifndef SPRITECONV_CONVERSIONS_SCANNER_SHARED_
#define SPRITECONV_CONVERSIONS_SCANNER_SHARED_
namespace conversions::scan::shared {

constexpr std::size_t kBlock = 64;

// Bits 0 to n - 1; all 64 for n of 64 or more.
constexpr std::uint64_t LowBits(std::size_t n) {
  return n >= kBlock ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

constexpr std::uint64_t Bit(std::size_t n) { return std::uint64_t{1} << n; }

inline int Lowest(std::uint64_t bits) { return std::countr_zero(bits); }

// IsValueChar as a table, for the byte in front of a block.
inline constexpr auto kValueChars = [] {
  std::array<bool, 256> value{};
  for (int c = 0; c < 256; ++c) value[c] = IsValueChar(static_cast<char>(c));
  return value;
}();

// The class bits of a byte, from a table for each half of it: a class holds
// the bytes whose two halves both have its bit. Value characters are five
// rectangles, separators two, line ends one.
inline constexpr std::uint8_t kValueClasses = 0x1F;
inline constexpr std::uint8_t kSeparatorClasses = 0x60;
inline constexpr std::uint8_t kLineEndClass = 0x80;
inline constexpr std::array<std::uint8_t, 16> kLowHalfClasses = [] {
  std::array<std::uint8_t, 16> table{};
  for (int low = 0; low < 16; ++low) {
    std::uint8_t bits = 0x10;                      // 0x80 to 0xFF
    if (low <= 9) bits |= 0x01;                    // digits, 0x30 to 0x39
    if (low >= 1) bits |= 0x02;                    // "A" to "O", "a" to "o"
    if (low <= 0xA) bits |= 0x04;                  // "P" to "Z", "p" to "z"
    if (low == 0xF) bits |= 0x08;                  // "_", 0x5F
    if (low == 0 || low == 0xC) bits |= 0x20;      // " " and ","
    if (low >= 9 && low <= 0xD) bits |= 0x40;      // tab, LF, VT, FF, CR
    if (low == 0xA || low == 0xD) bits |= 0x80;    // LF and CR
    table[low] = bits;
  }
  return table;
}();
inline constexpr std::array<std::uint8_t, 16> kHighHalfClasses = {
    0x40 | 0x80, 0, 0x20, 0x01, 0x02, 0x04 | 0x08, 0x02, 0x04,
    0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10};

// The bytes of a block of each class a classifier tells apart, bit i for
// byte i; bytes past the range's end belong to none.
struct ByteMasks {
  std::uint64_t zero = 0, x = 0, upper_x = 0, brace = 0, semicolon = 0;
  std::uint64_t slash = 0, star = 0, comma = 0;
  std::uint64_t not_value = 0, separator = 0, line_end = 0, non_ascii = 0;
};

// The classes of the block at `base` made into BlockMasks: a pair of bytes
// is a byte whose next byte is of the second class, the next byte of the
// block's last byte being the first byte of the next block, and a marker
// needs a byte in front that is no value character, or a non-ASCII one for a
// glued marker.
inline BlockMasks Combine(const ByteMasks& b, const char* text, std::size_t base,
                          std::size_t end) {
  const char after = base + kBlock < end ? text[base + kBlock] : '\0';
  const auto next = [after](std::uint64_t second, char c) {
    return (second >> 1) | (std::uint64_t{after == c} << (kBlock - 1));
  };
  const auto in_front = base > 0 ? static_cast<unsigned char>(text[base - 1]) : 0;
  const std::uint64_t no_value_before = (b.not_value << 1) | std::uint64_t{!kValueChars[in_front]};
  const std::uint64_t non_ascii_before = (b.non_ascii << 1) | std::uint64_t{in_front >= 0x80};
  const std::uint64_t lower = b.zero & next(b.x, 'x');
  const std::uint64_t upper = b.zero & next(b.upper_x, 'X');
  BlockMasks m;
  m.lower = lower & no_value_before;
  m.upper = upper & no_value_before;
  m.glued = (lower | upper) & non_ascii_before;
  m.closers = b.brace & next(b.semicolon, ';');
  m.block_open = b.slash & next(b.star, '*');
  m.line_open = b.slash & next(b.slash, '/');
  m.not_value = b.not_value;
  m.line_end = b.line_end;
  m.star_slash = b.star & next(b.slash, '/');
  m.separator = b.separator;
  m.comma = b.comma;
  m.non_ascii = b.non_ascii;
  return m;
}

// The block at `base`. Near the end of the range its bytes are copied into
// `padded` and followed by zero bytes, which belong to no class, so that no
// load reads past the end and no bit is set for a byte past it.
inline const unsigned char* BlockBytes(const char* text, std::size_t base,
                                       std::size_t end, unsigned char* padded,
                                       std::size_t padded_size) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text + base);
  const std::size_t in_range = end - base;
  if (in_range >= kBlock) return bytes;
  std::memset(padded, 0, padded_size);
  std::memcpy(padded, bytes, in_range);
  return padded;
}

// The classifier in plain code, 8 bytes at a time in 64-bit words: a byte's
// class is a flag in its top bit (0x80), and a word's flags are gathered into
// 8 mask bits with one multiplication.
namespace swar {

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
constexpr std::uint64_t kHigh = 0x8080808080808080;

// The flag of every byte of `w` that is `c`.
constexpr std::uint64_t Is(std::uint64_t w, char c) {
  const std::uint64_t x = w ^ (kOnes * static_cast<unsigned char>(c));
  return ~(((x & kLow7) + kLow7) | x) & kHigh;
}

// The flag of every byte of `w` below 0x80 from `low` to `low + count - 1`.
constexpr std::uint64_t Within(std::uint64_t w, char low, int count) {
  const std::uint64_t ascii = ~w & kHigh;
  const std::uint64_t seven = w & kLow7;
  const std::uint64_t at_least = (seven + kOnes * (0x80 - static_cast<unsigned>(low))) & kHigh;
  const std::uint64_t above =
      (seven + kOnes * (0x80 - static_cast<unsigned>(low) - static_cast<unsigned>(count))) & kHigh;
  return ascii & at_least & ~above;
}

// The flags of a word as 8 bits, byte i at bit i. The product's bits are
// distinct, so no carry disturbs them.
constexpr std::uint64_t Gather(std::uint64_t flags) {
  return ((flags >> 7) * 0x0102040810204080) >> 56;
}

inline std::uint64_t Load(const unsigned char* bytes) {
  std::uint64_t w;
  std::memcpy(&w, bytes, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

struct Classify {
  BlockMasks operator()(const char* text, std::size_t base, std::size_t end) const {
    unsigned char padded[kBlock];
    const unsigned char* bytes = BlockBytes(text, base, end, padded, sizeof padded);
    ByteMasks b;
    for (std::size_t i = 0; i < kBlock; i += 8) {
      const std::uint64_t c = Load(bytes + i);
      const std::uint64_t folded = c | (kOnes * 0x20);
      const std::uint64_t value_char = (c & kHigh) | Within(c, '0', 10) |
                                       Within(folded, 'a', 26) | Is(c, '_');
      const std::uint64_t comma = Is(c, ',');
      const auto add = [i](std::uint64_t& bits, std::uint64_t flags) {
        bits |= Gather(flags) << i;
      };
      add(b.zero, Is(c, '0'));
      add(b.x, Is(c, 'x'));
      add(b.upper_x, Is(c, 'X'));
      add(b.brace, Is(c, '}'));
      add(b.semicolon, Is(c, ';'));
      add(b.slash, Is(c, '/'));
      add(b.star, Is(c, '*'));
      add(b.comma, comma);
      add(b.not_value, ~value_char & kHigh);
      // Tab, LF, VT, FF and CR are 9 to 13.
      add(b.separator, comma | Is(c, ' ') | Within(c, '\t', 5));
      add(b.line_end, Is(c, '\r') | Is(c, '\n'));
      add(b.non_ascii, c & kHigh);
    }
    return Combine(b, text, base, end);
  }
};

}  // namespace swar

}  // namespace conversions::scan::shared
#endif  // SPRITECONV_CONVERSIONS_SCANNER_SHARED_

HWY_BEFORE_NAMESPACE();
namespace conversions::scan {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The lanes of `mask` as bits, lane i at bit i.
template <class D>
HWY_INLINE std::uint64_t Bits(D d, hn::Mask<D> mask) {
#if HWY_TARGET == HWY_WASM
  // One instruction, where Highway 1.0 stores the mask and gathers its bits
  // with two multiplications.
  static_assert(sizeof(hn::TFromD<D>) == 1);
  (void)d;
  return wasm_i8x16_bitmask(mask.raw);
#else
  std::uint8_t bytes[8] = {};
  hn::StoreMaskBits(d, mask, bytes);
  std::uint64_t bits;
  std::memcpy(&bits, bytes, sizeof bits);
  return bits;
#endif
}

// The entries of the 16-byte `table` at each byte of `index`, each 0 to 15.
template <class V>
HWY_INLINE V Lookup(V table, V index) {
#if HWY_TARGET == HWY_WASM
  // Highway 1.0 looks the bytes up one at a time here, for engines from before
  // WebAssembly SIMD was settled; every engine that runs SIMD has swizzle.
  return V{wasm_i8x16_swizzle(table.raw, index.raw)};
#else
  return hn::TableLookupBytes(table, index);
#endif
}

using shared::Bit;
using shared::kBlock;
using shared::Lowest;
using shared::LowBits;

// Lexes up to `count` blocks with `classify`; see detail::LexBlocks. Compiled
// for each instruction set, so that the classifier is inlined.
template <typename Classify>
HWY_INLINE std::size_t LexWith(LexState& state, LexedBlock* blocks, std::size_t count,
                               const Classify& classify) {
  LexState s = state;
  std::size_t lexed = 0;
  for (; lexed < count && !s.done && s.base < s.end; ++lexed) {
    const std::size_t base = s.base;
    const std::size_t in_range = s.end - base;
    const bool last = in_range <= kBlock;
    const std::uint64_t range = LowBits(in_range);
    const BlockMasks m = classify(s.text, base, s.end);
    s.base = base + kBlock;

    const std::uint64_t openers = m.block_open | m.line_open;
    std::uint64_t starts = (m.lower | m.upper | m.glued | m.closers | openers) & ~s.covered;
    std::uint64_t taken = s.covered;  // bytes of comments and of the ";" carried in
    std::uint64_t ends = s.ends;
    std::uint64_t next_covered = 0;
    std::uint64_t next_ends = 0;
    bool unclosed = false;

    if (s.in_line_comment) {
      if (m.line_end != 0) {
        const int stop = Lowest(m.line_end);
        taken |= LowBits(stop);
        starts &= ~LowBits(stop);
        ends |= Bit(stop);
        s.in_line_comment = false;
      } else {
        taken = range;
        starts = 0;
      }
    }

    // Each comment in turn, from the left: what it covers holds no token.
    for (std::uint64_t open = starts & openers; open != 0;) {
      const auto open_at = static_cast<std::size_t>(Lowest(open));
      std::uint64_t inside = ~LowBits(open_at);  // up to the block's end
      if ((m.line_open >> open_at) & 1) {
        const std::uint64_t stops = m.line_end & ~LowBits(open_at + 2);
        if (stops != 0) {
          const int stop = Lowest(stops);
          inside &= LowBits(stop);
          ends |= Bit(stop);
        } else {
          s.in_line_comment = true;
        }
      } else {
        const std::uint64_t closes = m.star_slash & ~LowBits(open_at + 2);
        if (closes != 0) {
          const std::size_t stop = static_cast<std::size_t>(Lowest(closes)) + 2;  // to 65
          inside &= LowBits(stop);
          if (stop < kBlock) {
            ends |= Bit(stop);
          } else {
            next_ends |= Bit(stop - kBlock);
            next_covered |= LowBits(stop - kBlock);
          }
        } else {
          // A comment that runs on past its block, such as a licence at the
          // top of a file: its "*/" is looked for with memchr, which outruns
          // classifying every block of it, and lexing goes on from the block
          // that holds the byte after it.
          const std::size_t from = std::max(base + open_at + 2, base + kBlock);
          const std::size_t close =
              from >= s.end ? std::string_view::npos
                            : std::string_view(s.text + from, s.end - from).find("*/");
          if (close == std::string_view::npos) {
            unclosed = true;
          } else {
            const std::size_t after = from + close + 2;
            s.base = base + (after - base) / kBlock * kBlock;
            next_covered = LowBits(after - s.base);
            next_ends = Bit(after - s.base);
          }
        }
      }
      taken |= inside;
      starts &= ~inside | Bit(open_at);
      open = starts & openers & ~LowBits(open_at + 1);
    }

    // Values: each start begins a run of value characters, or lies within
    // one (a glued start), and the value ends where its run does. Adding the
    // starts to the value characters clears the bytes from a run's first
    // start to its end, but for any later start, whose bit is set again: a
    // glued start within a value or behind another, as the byte in front of
    // it (non-ASCII, so no start) shows, and no start at all. Only glued
    // starts can be later ones, so a block without them skips that step.
    const std::uint64_t value_chars = ~m.not_value;
    const std::uint64_t value_carry = s.value_carry;
    const std::uint64_t value_sum =
        AddWithCarry(value_chars, starts & (m.lower | m.upper | m.glued), s.value_carry);
    const std::uint64_t value_ends = value_sum & ~value_chars;
    std::uint64_t value_bytes = value_chars & ~value_sum;
    if (m.glued != 0) [[unlikely]] {
      const std::uint64_t later = starts & m.glued & ((value_bytes << 1) | value_carry);
      starts &= ~later;
      value_bytes |= later;
    }

    const std::uint64_t closers = starts & m.closers;
    ends |= closers << 2;
    next_ends |= closers >> (kBlock - 2);
    next_covered |= closers >> (kBlock - 1);

    // Plain text, and what each of its runs holds.
    const std::uint64_t plain = range & ~(taken | value_bytes | closers | (closers << 1));
    const std::uint64_t dirty = RunEnds(plain, plain & ~m.separator, s.dirty_carry);
    const std::uint64_t comma = RunEnds(plain, plain & m.comma, s.comma_carry);

    LexedBlock& block = blocks[lexed];
    block.base = base;
    block.starts = starts;
    block.values = starts & m.lower;
    block.uppers = starts & m.upper;
    block.glued = starts & m.glued;
    block.closers = closers;
    block.ends = ends | value_ends;
    block.value_ends = value_ends;
    block.dirty = dirty;
    block.comma = comma;
    block.value_bytes = value_bytes;
    block.non_ascii = m.non_ascii;
    block.unclosed = unclosed;
    block.last = last || unclosed;
    block.end_gap = {};
    if (unclosed) {
      s.done = true;
    } else if (last) {
      if (in_range < kBlock) {
        block.end_gap = {((dirty >> in_range) & 1) != 0, ((comma >> in_range) & 1) != 0};
        // A "//" without a line break ends with the range.
        if (s.in_line_comment) block.ends |= Bit(in_range);
      } else {
        block.end_gap = {s.dirty_carry != 0, s.comma_carry != 0};
      }
    }
    s.covered = next_covered;
    s.ends = next_ends;
  }
  state = s;
  return lexed;
}

// Classifies blocks with vector operations; made once for a run of blocks,
// so that the constants it compares with are set up once. Single bytes are
// compared; value characters, separators and line ends are looked up by the
// two halves of each byte in two tables of 16 entries, whose entries AND
// to a byte of class bits: each class is one or more rectangles of high
// half by low half.
class Classify {
 public:
  HWY_INLINE Classify() {}

  HWY_INLINE BlockMasks operator()(const char* text, std::size_t base,
                                   std::size_t end) const {
    HWY_ALIGN unsigned char padded[kBlock];
    const unsigned char* bytes = shared::BlockBytes(text, base, end, padded, sizeof padded);
    shared::ByteMasks b;
    for (std::size_t i = 0; i < kBlock; i += hn::Lanes(d_)) {
      const V c = hn::LoadU(d_, bytes + i);
      const V classes = hn::And(Lookup(low_table_, hn::And(c, k0F_)),
                                Lookup(high_table_, hn::ShiftRight<4>(c)));
      const auto add = [&](std::uint64_t& bits, auto mask) { bits |= Bits(d_, mask) << i; };
      add(b.zero, hn::Eq(c, k0_));
      add(b.x, hn::Eq(c, kx_));
      add(b.upper_x, hn::Eq(c, kX_));
      add(b.brace, hn::Eq(c, kBrace_));
      add(b.semicolon, hn::Eq(c, kSemicolon_));
      add(b.slash, hn::Eq(c, kSlash_));
      add(b.star, hn::Eq(c, kStar_));
      add(b.comma, hn::Eq(c, kComma_));
      add(b.not_value, hn::Eq(hn::And(classes, kValue_), kZero_));
      add(b.separator, hn::Ne(hn::And(classes, kSeparator_), kZero_));
      add(b.line_end, hn::Ne(hn::And(classes, kLineEnd_), kZero_));
      add(b.non_ascii, hn::RebindMask(d_, hn::Lt(hn::BitCast(di_, c), hn::Zero(di_))));
    }
    return shared::Combine(b, text, base, end);
  }

 private:
  using D = hn::ScalableTag<std::uint8_t>;
  using DI = hn::ScalableTag<std::int8_t>;
  using V = hn::Vec<D>;
  HWY_INLINE static V Of(std::uint8_t c) { return hn::Set(D(), c); }
  HWY_INLINE static V Table(const std::array<std::uint8_t, 16>& table) {
    return hn::LoadDup128(D(), table.data());
  }

  D d_;
  DI di_;
  V k0_ = Of('0'), kx_ = Of('x'), kX_ = Of('X'), kBrace_ = Of('}'), kSemicolon_ = Of(';');
  V kSlash_ = Of('/'), kStar_ = Of('*'), kComma_ = Of(','), k0F_ = Of(0x0F), kZero_ = Of(0);
  V kValue_ = Of(shared::kValueClasses), kSeparator_ = Of(shared::kSeparatorClasses);
  V kLineEnd_ = Of(shared::kLineEndClass);
  V low_table_ = Table(shared::kLowHalfClasses), high_table_ = Table(shared::kHighHalfClasses);
};

std::size_t LexBlocks(LexState& state, LexedBlock* blocks, std::size_t count) {
  return LexWith(state, blocks, count, Classify());
}

}  // namespace HWY_NAMESPACE
}  // namespace conversions::scan
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

#if HWY_ARCH_X86
#include <cpuid.h>
#endif

namespace conversions::scan::detail {
namespace {

std::size_t LexSwar(LexState& state, LexedBlock* blocks, std::size_t count) {
  return HWY_STATIC_DISPATCH(LexWith)(state, blocks, count, shared::swar::Classify());
}

// Highway chooses among its instruction sets with the help of its shared
// library, whose start-up code times the clock for some milliseconds in
// every program that loads it. The instruction sets are few, so the scanner
// asks the processor itself, for the features Highway compiles each one with
// (hwy/ops/set_macros-inl.h), and the operating system for the registers.
std::vector<NamedLexer> Supported() {
  std::vector<NamedLexer> supported;
#if HWY_ARCH_X86
  unsigned a = 0, b = 0, c = 0, d = 0;
  __get_cpuid(1, &a, &b, &c, &d);
  const unsigned leaf1 = c;
  unsigned leaf7 = 0;
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d)) leaf7 = b;
  std::uint64_t saved = 0;  // which registers the system saves, XCR0
  if (leaf1 & bit_OSXSAVE) {
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    saved = (std::uint64_t{high} << 32) | low;
  }
  const auto all = [](unsigned bits, unsigned wanted) { return (bits & wanted) == wanted; };
  const bool ssse3 = all(leaf1, bit_SSSE3);
  const bool sse4 = ssse3 && all(leaf1, bit_SSE4_1 | bit_SSE4_2 | bit_PCLMUL | bit_AES);
  const bool avx2 = sse4 && (saved & 0x6) == 0x6 &&  // XMM and YMM
                    all(leaf1, bit_AVX | bit_FMA | bit_F16C) &&
                    all(leaf7, bit_AVX2 | bit_BMI | bit_BMI2);
  const bool avx512 = avx2 && (saved & 0xE0) == 0xE0 &&  // opmask and ZMM
                      all(leaf7, bit_AVX512F | bit_AVX512VL | bit_AVX512DQ | bit_AVX512BW);
#if HWY_TARGETS & HWY_AVX3
  if (avx512) supported.push_back({"AVX-512", &N_AVX3::LexBlocks});
#endif
#if HWY_TARGETS & HWY_AVX2
  if (avx2) supported.push_back({"AVX2", &N_AVX2::LexBlocks});
#endif
#if HWY_TARGETS & HWY_SSE4
  if (sse4) supported.push_back({"SSE4", &N_SSE4::LexBlocks});
#endif
#if HWY_TARGETS & HWY_SSSE3
  if (ssse3) supported.push_back({"SSSE3", &N_SSSE3::LexBlocks});
#endif
#endif  // HWY_ARCH_X86
  // What the compiler's flags allow everywhere: WebAssembly SIMD in the page
  // when it is compiled with it. Highway's plain-code targets work a lane at
  // a time, slower than words of 8 bytes.
  if ((HWY_STATIC_TARGET & (HWY_EMU128 | HWY_SCALAR)) == 0) {
    supported.push_back(
        {hwy::TargetName(HWY_STATIC_TARGET), &HWY_STATIC_DISPATCH(LexBlocks)});
  }
  supported.push_back({"SWAR", &LexSwar});
  return supported;
}

}  // namespace

const std::vector<NamedLexer>& Lexers() {
  static const std::vector<NamedLexer> supported = Supported();
  return supported;
}

}  // namespace conversions::scan::detail

namespace conversions::scan {

void Scanner::Emit(const LexedBlock& block) {
  std::uint64_t starts = block.starts;
  std::uint64_t ends = block.ends;
  Token* out = tokens_ + count_;
  if (open_) {
    if (ends == 0) return;  // the token covers the whole block
    *out++ = Pending(block.base + static_cast<std::size_t>(std::countr_zero(ends)));
    ends &= ends - 1;
    open_ = false;
  }
  const char* const text = lexer_.text();
  while (starts != 0) {
    const int bit = std::countr_zero(starts);
    starts &= starts - 1;
    const std::size_t at = block.base + static_cast<std::size_t>(bit);
    Token::Kind kind;
    if ((block.values >> bit) & 1) {
      kind = Token::kValue;
    } else if ((block.uppers >> bit) & 1) {
      kind = Token::kUpperValue;
    } else if ((block.glued >> bit) & 1) {
      kind = Token::kGluedValue;
    } else if ((block.closers >> bit) & 1) {
      kind = Token::kCloser;
    } else {
      kind = text[at + 1] == '*' ? Token::kBlockComment : Token::kLineComment;
    }
    const Gap gap{((block.dirty >> bit) & 1) != 0, ((block.comma >> bit) & 1) != 0};
    if (ends == 0) {  // the last start: its token runs on past the block
      if (block.unclosed) {
        *out++ = {Token::kUnclosedComment, at, at + 2, gap};
      } else {
        pending_kind_ = kind;
        pending_begin_ = at;
        pending_gap_ = gap;
        open_ = true;
      }
      break;
    }
    *out++ = {kind, at, block.base + static_cast<std::size_t>(std::countr_zero(ends)), gap};
    ends &= ends - 1;
  }
  count_ = static_cast<std::size_t>(out - tokens_);
}

void Scanner::Fill() {
  next_ = 0;
  count_ = 0;
  while (count_ == 0) {
    const LexedBlock* block = lexer_.Next();
    if (block == nullptr) {
      const std::size_t end = lexer_.end();
      if (open_) {
        tokens_[count_++] = Pending(end);
        open_ = false;
      }
      tokens_[count_++] = {Token::kEnd, end, end, end_gap_};
      end_gap_ = {};  // handed out again, the end has nothing in front
      return;
    }
    if (block->last) end_gap_ = block->end_gap;
    Emit(*block);
  }
}

}  // namespace conversions::scan
#endif  // HWY_ONCE
