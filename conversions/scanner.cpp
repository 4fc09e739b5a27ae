// The scanner's block classifier, written once with Highway and compiled for
// each instruction set Highway targets here: SSSE3, SSE4, AVX2 and AVX-512
// natively, chosen at run time; WebAssembly SIMD (or plain code) for the web
// page, chosen when it is compiled.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "scanner.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <cstring>

#include "scanner.h"

HWY_BEFORE_NAMESPACE();
namespace conversions::scan {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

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
  HWY_ALIGN std::uint8_t padded[2 * kBlock] = {};
  if (in_range <= kBlock) {
    std::memcpy(padded, bytes, in_range);
    bytes = padded;
  }

  std::uint64_t markers = 0;  // "0x" and "0X", whatever stands in front
  std::uint64_t others = 0;   // "};", "/*" and "//"
  std::uint64_t value = 0;
  std::uint64_t line_end = 0;
  std::uint64_t comment_end = 0;
  for (std::size_t i = 0; i < kBlock; i += lanes) {
    const auto c = hn::LoadU(d, bytes + i);
    const auto next = hn::LoadU(d, bytes + i + 1);
    const auto is = [&](char ch) { return hn::Eq(c, hn::Set(d, static_cast<std::uint8_t>(ch))); };
    const auto next_is = [&](char ch) {
      return hn::Eq(next, hn::Set(d, static_cast<std::uint8_t>(ch)));
    };
    const auto lower = hn::Or(c, hn::Set(d, 0x20));
    const auto value_char = hn::Or(
        hn::Or(hn::Gt(c, hn::Set(d, 0x7F)),
               hn::Lt(hn::Sub(c, hn::Set(d, '0')), hn::Set(d, 10))),
        hn::Or(hn::Lt(hn::Sub(lower, hn::Set(d, 'a')), hn::Set(d, 26)), is('_')));
    const auto next_x = hn::Eq(hn::Or(next, hn::Set(d, 0x20)), hn::Set(d, 'x'));
    const auto next_slash = next_is('/');

    const std::size_t shift = i;
    markers |= Bits(d, hn::And(is('0'), next_x)) << shift;
    others |= Bits(d, hn::Or(hn::And(is('}'), next_is(';')),
                             hn::And(is('/'), hn::Or(next_is('*'), next_slash))))
              << shift;
    value |= Bits(d, value_char) << shift;
    line_end |= Bits(d, hn::Or(is('\r'), is('\n'))) << shift;
    comment_end |= Bits(d, hn::And(is('*'), next_slash)) << shift;
  }

  // A marker needs a byte in front that is no value character.
  const bool value_in_front = base > 0 && IsValueChar(text[base - 1]);
  const std::uint64_t value_before = (value << 1) | std::uint64_t{value_in_front};
  return {(markers & ~value_before) | others, value, line_end, comment_end};
}

}  // namespace HWY_NAMESPACE
}  // namespace conversions::scan
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace conversions::scan {

HWY_EXPORT(ClassifyBlock);

detail::Classifier detail::ChosenClassifier() {
  static const Classifier chosen = [] {
    // Fills in the choice that HWY_DYNAMIC_DISPATCH reads.
#if (HWY_TARGETS & (HWY_TARGETS - 1)) != 0
    hwy::GetChosenTarget().Update(hwy::SupportedTargets());
#endif
    return &HWY_DYNAMIC_DISPATCH(ClassifyBlock);
  }();
  return chosen;
}

}  // namespace conversions::scan
#endif  // HWY_ONCE
