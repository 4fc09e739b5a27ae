#include "survey.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <vector>

#include "sentences.h"
#include "text.h"

namespace conversions {

using scan::Scanner;
using scan::Token;

void RefuseValueFault(std::string_view text, const Token& token,
                      std::size_t number, Input input, std::string_view plane) {
  const sentences::Named named{number, plane, TextOf(text, token)};
  switch (token.kind) {
    case Token::kUpperValue:
      sentences::Refuse(sentences::UpperCaseValue(named), PlaceOf(input, token));
    case Token::kGluedValue:
      sentences::Refuse(
          sentences::GluedValue(named, text::Right(text.substr(0, token.begin), 1)),
          PlaceOf(input, token));
    default:
      sentences::Refuse(sentences::EmptyValue(named), PlaceOf(input, token));
  }
}

void CheckSurvey(std::string_view text, const Survey& survey, Input input,
                 std::string_view plane) {
  if (survey.first_fault) {
    RefuseValueFault(text, *survey.first_fault, survey.first_fault_number,
                     input, plane);
  }
  if (survey.unclosed) {
    sentences::Refuse(sentences::UnclosedComment(), PlaceOf(input, *survey.unclosed));
  }
}

Token NthValue(std::string_view text, std::size_t begin, std::size_t end,
               std::size_t number) {
  Scanner scanner(text, begin, end);
  for (Token t = scanner.Next(); t.kind != Token::kEnd; t = scanner.Next()) {
    if (t.kind == Token::kValue && --number == 0) return t;
  }
  return {Token::kEnd, end, end};
}

ValueIndex::ValueIndex(std::size_t text_size) {
  // Chunks of about a 64th of the text's bytes in entries, from 16 to 4096:
  // at most that much is left over, and a text has a few dozen chunks.
  shift_ = static_cast<unsigned>(std::clamp<std::size_t>(std::bit_width(text_size / 64), 4, 12));
  // A value and what stands between it and the next take 4 bytes or more.
  chunks_.reserve(((text_size / 4 + 1) >> shift_) + 1);
}

// Appends values to an index, a chunk at a time.
class ValueIndex::Writer {
 public:
  explicit Writer(ValueIndex& index) : index_(index) {}
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer() { index_.size_ += written_; }

  void Append(std::size_t begin, std::size_t end) {
    if (next_ != stop_ && end - begin < kLong && begin < high_limit_) {
      Put(next_, begin, end);
      ++written_;
    } else {
      AppendApart(begin, end);
    }
  }

  // Where `count` more values, each shorter than kLong and starting before
  // `limit`, go without a check each; null where Append must check them.
  Entry* Room(std::size_t count, std::size_t limit) const {
    return static_cast<std::size_t>(stop_ - next_) >= count && limit <= high_limit_ ? next_
                                                                                     : nullptr;
  }
  // After values have gone to Room(...) up to `end`.
  void Wrote(Entry* end) {
    written_ += static_cast<std::size_t>(end - next_);
    next_ = end;
  }

  // Writes a value where Room gave space. A value that ends in the block
  // may have started blocks before it, so any of them may be long.
  void Put(Entry*& out, std::size_t begin, std::size_t end) {
    const std::size_t length = end - begin;
    if (length >= kLong) [[unlikely]] {
      index_.long_lengths_.emplace_back(index_.size_ + written_ + static_cast<std::size_t>(out - next_),
                                        length);
    }
    *out++ = {static_cast<std::uint16_t>(begin), static_cast<std::uint16_t>(begin >> 16),
              static_cast<std::uint16_t>(std::min<std::size_t>(length, kLong))};
  }

 private:
  // Starts a chunk, a further 4 GiB, or a long value.
  void AppendApart(std::size_t begin, std::size_t end);

  ValueIndex& index_;
  Entry* next_ = nullptr;  // in the last chunk, up to stop_
  Entry* stop_ = nullptr;
  std::size_t written_ = 0;  // by Append, not yet counted in index_.size_
  std::size_t high_limit_ = 0;
};

void ValueIndex::Writer::AppendApart(std::size_t begin, std::size_t end) {
  ValueIndex& index = index_;
  index.size_ += written_;
  written_ = 0;
  const std::size_t chunk = std::size_t{1} << index.shift_;
  const std::size_t at = index.size_ & (chunk - 1);
  if (at == 0) {
    // Left unset, as each entry is written before it is read (the page's
    // standard library has no make_unique_for_overwrite).
    index.chunks_.push_back(std::unique_ptr<Entry[]>(new Entry[chunk]));
    next_ = index.chunks_.back().get();
    stop_ = next_ + chunk;
  }
  if constexpr (sizeof(std::size_t) > 4) {
    while ((begin >> 32) > index.high_starts_.size()) index.high_starts_.push_back(index.size_);
    high_limit_ = (index.high_starts_.size() + 1) << 32;
  } else {
    high_limit_ = SIZE_MAX;
  }
  const std::size_t length = end - begin;
  if (length >= kLong) index.long_lengths_.emplace_back(index.size_, length);
  *next_++ = {static_cast<std::uint16_t>(begin), static_cast<std::uint16_t>(begin >> 16),
              static_cast<std::uint16_t>(std::min<std::size_t>(length, kLong))};
  ++index.size_;
}

std::size_t ValueIndex::HighBits(std::size_t i) const {
  // The number of 4 GiB steps at or before value i.
  const auto steps = static_cast<std::size_t>(
      std::upper_bound(high_starts_.begin(), high_starts_.end(), i) - high_starts_.begin());
  if constexpr (sizeof(std::size_t) > 4) return steps << 32;
  return 0;
}

std::size_t ValueIndex::LongLength(std::size_t i) const {
  return std::lower_bound(long_lengths_.begin(), long_lengths_.end(),
                          std::pair<std::size_t, std::size_t>{i, 0})->second;
}

bool operator==(const ValueIndex& index, const std::vector<Value>& values) {
  return std::equal(index.begin(), index.end(), values.begin(), values.end());
}

ValueIndex FindValues(std::string_view text, Input input) {
  // A text with a fault, token by token: the refusal names the first.
  const auto refuse = [text, input] {
    ValueIndex values(text.size());
    {
      ValueIndex::Writer writer(values);
      const Survey survey = Walk(text, 0, text.size(), [&](const Token& t) {
        if (t.kind == Token::kValue) writer.Append(t.begin, t.end);
      });
      CheckSurvey(text, survey, input);
    }
    return values;
  };

  ValueIndex index(text.size());
  {
    ValueIndex::Writer writer(index);
    scan::Lexer lexer(text, 0, text.size());
    std::uint64_t empty_carry = 0;  // for scan::HasFault
    scan::Spans values;
    while (const scan::LexedBlock* block = lexer.Next()) {
      if (scan::HasFault(*block, empty_carry)) {
        return refuse();
      }
      // Where the chunk has room for the most values a block can end, they
      // go in without a check of the room each.
      if (ValueIndex::Entry* out = writer.Room(scan::kMaxValuesInBlock + 1, block->base + 64)) {
        values.ReadValues(*block, [&out, &writer](std::size_t begin, std::size_t end) {
          writer.Put(out, begin, end);
          return true;
        });
        writer.Wrote(out);
      } else {
        values.ReadValues(*block, [&writer](std::size_t begin, std::size_t end) {
          writer.Append(begin, end);
          return true;
        });
      }
    }
    // A value that runs to the end, whose end no block holds when the text
    // ends with a block: EmptyValue has not seen it.
    const bool whole = values.Finish(text.size(), [&writer](std::size_t begin, std::size_t end) {
      if (end - begin == kMarker.size()) return false;
      writer.Append(begin, end);
      return true;
    });
    if (!whole) return refuse();
  }
  return index;
}

}  // namespace conversions
