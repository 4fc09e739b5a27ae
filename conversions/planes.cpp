#include "planes.h"

#include <algorithm>
#include <bit>

#include "sentences.h"
#include "survey.h"
#include "text.h"

namespace conversions {

using scan::Token;

void Result::Append(PlaneWalker& walker) {
  const Plane& plane = walker.plane();
  const Token value = walker.value();
  // Named only when a sentence needs it: most values never do.
  const auto named = [&] {
    return sentences::Named{walker.number(), plane.name, TextOf(plane.text, value)};
  };
  if (values_after_++ == 0) first_after_ = PlaceOf(plane.input, value);

  // The value and the text behind it go in as they stand, in one piece up to
  // each "};", which goes in as ",". `copied` is where the next piece starts.
  std::size_t copied = value.begin;
  const auto at_in_result = [&](std::size_t pos) { return out_.size() + pos - copied; };
  std::size_t pos = value.end;
  bool comma = false;  // behind the value, outside comments
  Token t = walker.scanner().Next();
  for (; t.kind != Token::kValue && t.kind != Token::kEnd;
       t = walker.scanner().Next()) {
    comma |= CheckPlain(plane, pos, t, at_in_result(pos), named);
    if (t.kind == Token::kCloser) {
      out_.append(plane.text.substr(copied, t.begin - copied)).push_back(',');
      kept_ = out_.size();
      ++closers_;
      values_after_ = 0;
      comma = true;
      // The array ends here: what follows it up to the next value (the head
      // of another array, a comment behind it) is no part of the list.
      do {
        t = walker.scanner().Next();
      } while (t.kind != Token::kValue && t.kind != Token::kEnd);
      copied = pos = t.begin;
      break;
    } else if (!fault_ && t.kind == Token::kLineComment && t.end == plane.end) {
      // No line break ends it here: the next value would be commented out.
      Note(at_in_result(t.begin), sentences::HiddenByLineComment(named()),
           PlaceOf(plane.input, t));
    } else if (!fault_ && t.kind != Token::kBlockComment &&
               t.kind != Token::kLineComment) {
      // Any other token is text here, and no separator.
      Note(at_in_result(t.begin),
           sentences::StandsBehind(TextOf(plane.text, t), named()),
           PlaceOf(plane.input, t));
    }
    pos = t.end;
  }
  comma |= CheckPlain(plane, pos, t, at_in_result(pos), named);
  if (!fault_ && !comma) {
    // No "};" came: the gap runs from the value up to the next value, or
    // up to the plane's end; where it is empty, the value itself is shown.
    const bool at_middle = plane.ends_at_middle && t.kind == Token::kEnd;
    Note(at_in_result(value.end),
         at_middle ? sentences::NoCommaBeforeMiddle(named())
                   : sentences::NoCommaBehind(named()),
         t.begin > value.end ? Place{plane.input, value.end, t.begin}
                             : PlaceOf(plane.input, value));
  }
  out_.append(plane.text.substr(copied, t.begin - copied));
  walker.Reached(t);
}

template <typename Named>
bool Result::CheckPlain(const Plane& plane, std::size_t begin, const Token& next,
                        std::size_t at_in_result, const Named& named) {
  if (begin == next.begin) return false;
  // The usual gap: commas and white space alone, read with the token.
  if (!next.gap.dirty) return next.gap.comma;
  const std::string_view plain = plane.text.substr(begin, next.begin - begin);
  bool comma = false;
  std::size_t from = 0;
  for (; from < plain.size() && text::IsSeparator(plain[from]); ++from) {
    comma |= plain[from] == ',';
  }
  if (from < plain.size() && !fault_) {
    const auto stop = std::find_if(plain.begin() + from, plain.end(), text::IsSeparator);
    const std::size_t to = static_cast<std::size_t>(stop - plain.begin());
    Note(at_in_result + from,
         sentences::StandsBehind(plain.substr(from, to - from), named()),
         {plane.input, begin + from, begin + to});
  }
  // A comma past a fault does not matter: the result is refused.
  return comma;
}

void Result::Finish() {
  if (fault_ && fault_->at < kept_) {
    throw ConversionError(fault_->sentence, fault_->place);
  }
  if (values_after_ > 0) {
    sentences::Refuse(sentences::LostValues(values_after_, closers_), first_after_);
  }
  out_.resize(kept_);
}

bool PieceReader::Fill() {
  next_ = 0;
  count_ = 0;
  while (count_ == 0) {
    const scan::LexedBlock* block = lexer_.Next();
    if (block == nullptr) {
      if (spans_.open()) regular_ = false;  // no "};" behind the last value
      return false;
    }
    if (!Read(*block)) {
      regular_ = false;
      return false;
    }
  }
  return true;
}

bool PieceReader::Read(const scan::LexedBlock& block) {
  const std::uint64_t values = block.values;
  const std::uint64_t closers = block.closers;
  const std::uint64_t bounds = values | closers;  // where pieces end
  if (scan::HasFault(block, empty_carry_)) return false;
  if (one_array_) {
    // Nothing more after the first "};".
    if (closed_ && bounds != 0) return false;
    if (closers != 0) {
      if ((bounds >> std::countr_zero(closers) >> 1) != 0) return false;
      closed_ = true;
    }
  }

  // Each piece runs from its value to the next bound: adding a bit after each
  // value to the bytes that are no bound carries through its run of bytes
  // and sets the bound's bit. `inside` is the run, `ends` the bounds reached.
  const std::uint64_t not_bound = ~bounds;
  std::uint64_t carry = piece_carry_;
  const std::uint64_t sum = scan::AddWithCarry(not_bound, values << 1, carry);
  piece_carry_ = carry | (values >> 63);
  const std::uint64_t inside = not_bound & ~sum;
  std::uint64_t ends = sum & bounds;

  // Every gap within a piece holds only commas and white space, and a piece
  // ends at a "};" or holds a comma.
  const std::uint64_t gaps = inside | ends;
  if ((block.dirty & gaps) != 0) return false;
  std::uint64_t comma = comma_carry_;
  const std::uint64_t with_comma =
      scan::RunEnds(inside, block.comma & inside, comma) | (block.comma & ends) | (closers & ends);
  comma_carry_ = comma;
  if ((ends & ~with_comma) != 0) return false;
  Piece* out = pieces_;
  spans_.Read(block.base, values, ends, [&](std::size_t begin, std::size_t end) {
    *out++ = {begin, end, ((closers >> (end - block.base)) & 1) != 0};
    return true;
  });
  count_ = static_cast<std::size_t>(out - pieces_);
  return true;
}

}  // namespace conversions
