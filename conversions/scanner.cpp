// The scanner's block classifier, written once with Highway and compiled for
// each instruction set Highway targets here: SSSE3, SSE4, AVX2 and AVX-512
// natively, chosen at run time; WebAssembly SIMD (or plain code) for the web
// page, chosen when it is compiled.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "scanner.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <array>
#include <bit>
#include <cstring>
#include <string_view>
#include <vector>

#include "scanner.h"

HWY_BEFORE_NAMESPACE();
namespace conversions::scan {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// IsValueChar as a table, for the byte in front of a block.
inline constexpr auto kValueChars = [] {
  std::array<bool, 256> value{};
  for (int c = 0; c < 256; ++c) value[c] = IsValueChar(static_cast<char>(c));
  return value;
}();

// The lanes of `mask` as bits, lane i at bit i.
template <class D>
HWY_INLINE std::uint64_t Bits(D d, hn::Mask<D> mask) {
  std::uint8_t bytes[8] = {};
  hn::StoreMaskBits(d, mask, bytes);
  std::uint64_t bits;
  std::memcpy(&bits, bytes, sizeof bits);
  return bits;
}

BlockMasks ClassifyBlock(const char* text, std::size_t base, std::size_t end) {
  constexpr std::size_t kBlock = 64;
  if (end <= base) return {};
  const std::size_t in_range = end - base;  // bytes of the range from base on

  // The block and the byte after it, which completes a pair at its last
  // byte. Near the end the bytes are copied and followed by zero bytes, which
  // belong to no class, so that no load reads past the end and no bit is set
  // for a byte past it.
  const hn::ScalableTag<std::uint8_t> d;
  const std::size_t lanes = hn::Lanes(d);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text + base);
  HWY_ALIGN std::uint8_t padded[2 * kBlock];
  if (in_range <= kBlock) {
    std::memset(padded, 0, sizeof padded);
    std::memcpy(padded, bytes, in_range);
    bytes = padded;
  }

  std::uint64_t lower = 0;    // "0x", whatever stands in front
  std::uint64_t upper = 0;    // "0X", whatever stands in front
  std::uint64_t others = 0;   // "};", "/*" and "//"
  std::uint64_t not_value = 0;
  std::uint64_t line_end = 0;
  std::uint64_t comment_end = 0;
  for (std::size_t i = 0; i < kBlock; i += lanes) {
    const auto c = hn::LoadU(d, bytes + i);
    const auto next = hn::LoadU(d, bytes + i + 1);
    const auto is = [&](char ch) { return hn::Eq(c, hn::Set(d, static_cast<std::uint8_t>(ch))); };
    const auto next_is = [&](char ch) {
      return hn::Eq(next, hn::Set(d, static_cast<std::uint8_t>(ch)));
    };
    const auto folded = hn::Or(c, hn::Set(d, 0x20));  // letters in lower case
    const auto value_char = hn::Or(
        hn::Or(hn::Gt(c, hn::Set(d, 0x7F)),
               hn::Lt(hn::Sub(c, hn::Set(d, '0')), hn::Set(d, 10))),
        hn::Or(hn::Lt(hn::Sub(folded, hn::Set(d, 'a')), hn::Set(d, 26)), is('_')));
    const auto zero = is('0');
    const auto next_slash = next_is('/');

    const std::size_t shift = i;
    lower |= Bits(d, hn::And(zero, next_is('x'))) << shift;
    upper |= Bits(d, hn::And(zero, next_is('X'))) << shift;
    others |= Bits(d, hn::Or(hn::And(is('}'), next_is(';')),
                             hn::And(is('/'), hn::Or(next_is('*'), next_slash))))
              << shift;
    not_value |= Bits(d, hn::Not(value_char)) << shift;
    line_end |= Bits(d, hn::Or(is('\r'), is('\n'))) << shift;
    comment_end |= Bits(d, hn::And(is('*'), next_slash)) << shift;
  }

  // A marker needs a byte in front that is no value character.
  const bool value_in_front = base > 0 && kValueChars[static_cast<unsigned char>(text[base - 1])];
  const std::uint64_t no_value_before = (not_value << 1) | std::uint64_t{!value_in_front};
  const std::uint64_t values = lower & no_value_before;
  return {values | (upper & no_value_before) | others, values, not_value,
          line_end, comment_end};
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

// Highway chooses among its instruction sets with the help of its shared
// library, whose start-up code times the clock for some milliseconds in
// every program that loads it. The instruction sets are few, so the scanner
// asks the processor itself, for the features Highway compiles each one with
// (hwy/ops/set_macros-inl.h), and the operating system for the registers.
std::vector<NamedClassifier> Supported() {
  std::vector<NamedClassifier> supported;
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
  if (avx512) supported.push_back({"AVX-512", &N_AVX3::ClassifyBlock});
#endif
#if HWY_TARGETS & HWY_AVX2
  if (avx2) supported.push_back({"AVX2", &N_AVX2::ClassifyBlock});
#endif
#if HWY_TARGETS & HWY_SSE4
  if (sse4) supported.push_back({"SSE4", &N_SSE4::ClassifyBlock});
#endif
#if HWY_TARGETS & HWY_SSSE3
  if (ssse3) supported.push_back({"SSSE3", &N_SSSE3::ClassifyBlock});
#endif
#endif  // HWY_ARCH_X86
  // What the compiler's flags allow everywhere: plain code natively,
  // WebAssembly SIMD in the page when it is compiled with it.
  supported.push_back({hwy::TargetName(HWY_STATIC_TARGET), &HWY_STATIC_DISPATCH(ClassifyBlock)});
  return supported;
}

}  // namespace

const std::vector<NamedClassifier>& Classifiers() {
  static const std::vector<NamedClassifier> supported = Supported();
  return supported;
}

}  // namespace conversions::scan::detail

namespace conversions::scan {

std::size_t Scanner::FindInLaterBlocks(std::size_t from, Mask mask) {
  if (mask == &BlockMasks::comment_end) {
    // A comment that runs on past its block, such as a licence at the top of
    // a file: its "*/" is looked for with memchr, which outruns classifying
    // every block of it, and the scanner goes on from the block it ends in.
    const std::size_t close = std::string_view(text_, end_).find("*/", from);
    if (close == std::string_view::npos) {
      base_ = end_;  // the last block: nothing after it is read
      return end_;
    }
    if (close - base_ >= kBlock) Load(base_ + (close - base_) / kBlock * kBlock);
    return close;
  }
  for (;;) {
    if (InLastBlock()) return end_;
    Load(base_ + kBlock);
    const std::size_t skip = from > base_ ? from - base_ : 0;  // 0 or 1
    const std::uint64_t found = masks_.*mask >> skip;
    if (found != 0) return base_ + skip + static_cast<std::size_t>(std::countr_zero(found));
  }
}

void Scanner::SkipTo(std::size_t pos) {
  if (pos - base_ >= kBlock) {
    // A "*/" whose "/" opens the next block.
    if (InLastBlock()) {
      masks_.starts = 0;
      return;
    }
    Load(base_ + kBlock);
  }
  masks_.starts &= ~std::uint64_t{0} << (pos - base_);
}

Token Scanner::Other(std::size_t at) {
  const char next = text_[at + 1];
  switch (text_[at]) {
    case '0':
      return {Token::kUpperValue, at, Find(at + 2, &BlockMasks::not_value)};
    case '}':
      return {Token::kCloser, at, at + 2};
    default:  // '/'
      if (next == '/') {
        const std::size_t stop = Find(at + 2, &BlockMasks::line_end);
        SkipTo(stop);
        return {Token::kLineComment, at, stop};
      }
      const std::size_t close = Find(at + 2, &BlockMasks::comment_end);
      if (close == end_) {
        masks_.starts = 0;  // nothing after it is read
        return {Token::kUnclosedComment, at, at + 2};
      }
      SkipTo(close + 2);
      return {Token::kBlockComment, at, close + 2};
  }
}

}  // namespace conversions::scan
#endif  // HWY_ONCE
