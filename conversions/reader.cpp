// FindValues: the one reader of sprite data in any syntax, and the index it
// fills.
//
// A text is read one of two ways, which give the same index:
// - By blocks, for C text of "0x" values: the scanner's blocks give the
//   values by the thousand; only the plain text that holds more than commas
//   and white space (declarations, braces, "#include" lines) is read by
//   hand, a character at a time, to follow the initialisers. At anything
//   else (a decimal number inside an initialiser, a data directive, a
//   fault) this way gives up, and the text is read again:
// - by tokens: the scanner's tokens one at a time, and every byte of plain
//   text in between, by the same rules; and where the text turns out to hold
//   data directives, line by line as assembler.

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "conversions/conversions.h"
#include "numbers.h"
#include "paths.h"
#include "scanner.h"
#include "sentences.h"
#include "survey.h"
#include "text.h"

namespace conversions {

using scan::Token;

// ---------------------------------------------------------------------------
// The index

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
  ~Writer() { Flush(); }

  std::size_t size() const { return index_.size_ + written_; }

  void Append(std::size_t begin, std::size_t end) {
    if (next_ != stop_ && end - begin < kLong && begin < high_limit_) {
      Put(next_, begin, end);
      ++written_;
    } else {
      AppendApart(begin, end);
    }
  }

  // Where `count` more values, each starting before `limit`, go without a
  // check of the room each; null where Append must check them.
  Entry* Room(std::size_t count, std::size_t limit) const {
    return static_cast<std::size_t>(stop_ - next_) >= count && limit <= high_limit_ ? next_
                                                                                     : nullptr;
  }
  // After values have gone to Room(...) up to `end`.
  void Wrote(Entry* end) {
    written_ += static_cast<std::size_t>(end - next_);
    next_ = end;
  }

  // Writes a value where Room gave space. A value that ends in a block may
  // have started blocks before it, so any of them may be long. In the loop
  // over every value of a text, so always inline.
  [[gnu::always_inline]] void Put(Entry*& out, std::size_t begin, std::size_t end) {
    const std::size_t length = end - begin;
    if (length >= kLong) [[unlikely]] {
      index_.long_lengths_.emplace_back(
          index_.size_ + written_ + static_cast<std::size_t>(out - next_), length);
    }
    *out++ = {static_cast<std::uint16_t>(begin), static_cast<std::uint16_t>(begin >> 16),
              static_cast<std::uint16_t>(std::min<std::size_t>(length, kLong))};
  }

  // Drops every value from number `size` (from 0) on.
  void Truncate(std::size_t size) {
    Flush();
    ValueIndex& index = index_;
    if (size >= index.size_) return;
    index.size_ = size;
    const std::size_t chunks = (size + (std::size_t{1} << index.shift_) - 1) >> index.shift_;
    index.chunks_.resize(chunks);
    while (!index.long_lengths_.empty() && index.long_lengths_.back().first >= size) {
      index.long_lengths_.pop_back();
    }
    while (!index.high_starts_.empty() && index.high_starts_.back() >= size) {
      index.high_starts_.pop_back();
    }
    next_ = stop_ = nullptr;
    high_limit_ = 0;
  }

  void Flush() {
    index_.size_ += written_;
    written_ = 0;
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
  Flush();
  const std::size_t chunk = std::size_t{1} << index.shift_;
  const std::size_t at = index.size_ & (chunk - 1);
  if (at == 0) {
    // Left unset, as each entry is written before it is read (the page's
    // standard library has no make_unique_for_overwrite).
    index.chunks_.push_back(std::unique_ptr<Entry[]>(new Entry[chunk]));
    next_ = index.chunks_.back().get();
    stop_ = next_ + chunk;
  } else if (next_ == nullptr) {  // after Truncate
    next_ = index.chunks_.back().get() + at;
    stop_ = index.chunks_.back().get() + chunk;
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

std::uint8_t ValueIndex::WidthCode(std::size_t i) const {
  if (!widths_.empty()) return widths_[i];
  if (width_runs_.empty()) return 0;
  const auto run = std::upper_bound(
      width_runs_.begin(), width_runs_.end(), i,
      [](std::size_t index, const std::pair<std::size_t, std::uint8_t>& r) {
        return index < r.first;
      });
  return run == width_runs_.begin() ? 0 : std::prev(run)->second;
}

int ValueIndex::bits(std::size_t i) const {
  const int width = WidthCode(i) & ~kDeclared;
  if (width != 0) return width;
  // A "0x" value without a width of its own: 4 bits a digit.
  const Value value = (*this)[i];
  const std::size_t digits = value.end - value.begin - 2;
  return static_cast<int>(std::min<std::size_t>(digits, std::size_t{1} << 28) * 4);
}

int ValueIndex::declared_bits(std::size_t i) const {
  const std::uint8_t code = WidthCode(i);
  return (code & kDeclared) != 0 ? code & ~kDeclared : 0;
}

const ValueIndex::DirectiveRun* ValueIndex::DirectiveRunOf(std::size_t i) const {
  const auto run = std::upper_bound(
      directive_runs_.begin(), directive_runs_.end(), i,
      [](std::size_t index, const DirectiveRun& r) { return index < r.first; });
  return run == directive_runs_.begin() ? nullptr : &*std::prev(run);
}

Value ValueIndex::directive(std::size_t i) const {
  const DirectiveRun* run = DirectiveRunOf(i);
  return run == nullptr || run->kind == 0 ? Value{} : Value{run->begin, run->end};
}

bool ValueIndex::declared_alike(std::size_t i, std::size_t j) const {
  if (declared_bits(i) != declared_bits(j)) return false;
  if (directive_runs_.empty()) return true;
  const DirectiveRun* a = DirectiveRunOf(i);
  const DirectiveRun* b = DirectiveRunOf(j);
  return (a == nullptr ? 0 : a->kind) == (b == nullptr ? 0 : b->kind);
}

bool ValueIndex::one_declaration() const {
  if (!widths_.empty()) return false;
  const auto declared = [](std::uint8_t code) { return (code & kDeclared) != 0 ? code : 0; };
  // Values in front of the first run have none.
  std::uint8_t width = width_runs_.empty() || width_runs_.front().first > 0
                           ? 0
                           : declared(width_runs_.front().second);
  for (const auto& run : width_runs_) {
    if (declared(run.second) != width) return false;
  }
  if (directive_runs_.empty()) return true;
  if (directive_runs_.front().first > 0) return false;
  for (const DirectiveRun& run : directive_runs_) {
    if (run.kind != directive_runs_.front().kind) return false;
  }
  return true;
}

bool operator==(const ValueIndex& index, const std::vector<Value>& values) {
  return std::equal(index.begin(), index.end(), values.begin(), values.end());
}

// Fills an index: values, their widths and the arrays.
class Reader {
 public:
  // A width still to be worked out from the largest number of the array.
  static constexpr std::uint8_t kFit = 0x7F;
  static constexpr std::uint8_t kDeclared = ValueIndex::kDeclared;

  explicit Reader(std::size_t text_size) : index_(text_size), writer_(index_) {}
  Reader(const Reader&) = delete;

  std::size_t size() const { return writer_.size(); }
  ValueIndex::Writer& writer() { return writer_; }
  Value At(std::size_t i) {
    writer_.Flush();
    return index_[i];
  }
  std::vector<Array>& arrays() { return index_.arrays_; }

  void Append(std::size_t begin, std::size_t end, std::uint8_t width) {
    SetWidth(size(), width);
    writer_.Append(begin, end);
  }
  // After SetWidth(size(), ...) for it.
  void AppendSameWidth(std::size_t begin, std::size_t end) { writer_.Append(begin, end); }

  // Values from number `first` on have width `code`, until another is set.
  void SetWidth(std::size_t first, std::uint8_t code) {
    auto& runs = index_.width_runs_;
    while (!runs.empty() && runs.back().first >= first) runs.pop_back();
    const std::uint8_t before = runs.empty() ? 0 : runs.back().second;
    if (code != before) runs.emplace_back(first, code);
  }

  void Truncate(std::size_t size) {
    writer_.Truncate(size);
    auto& runs = index_.width_runs_;
    while (!runs.empty() && runs.back().first >= size) runs.pop_back();
    auto& directives = index_.directive_runs_;
    while (!directives.empty() && directives.back().first >= size) directives.pop_back();
  }

  // Values from number `first` on follow the directive `kind` (1 and up),
  // written at [begin, end), until another is set.
  void SetDirective(std::size_t first, std::size_t begin, std::size_t end, std::uint8_t kind) {
    auto& runs = index_.directive_runs_;
    while (!runs.empty() && runs.back().first >= first) runs.pop_back();
    if (runs.empty() || runs.back().kind != kind) runs.push_back({first, begin, end, kind});
  }

  // The values from number `first` on that wait for their array's width
  // get `bits`.
  void Fit(std::size_t first, int bits) {
    auto& runs = index_.width_runs_;
    for (auto run = runs.rbegin(); run != runs.rend() && run->first >= first; ++run) {
      if (run->second == kFit) run->second = static_cast<std::uint8_t>(bits);
    }
    // Neighbours of one width are one run.
    std::vector<std::pair<std::size_t, std::uint8_t>> merged;
    for (const auto& run : runs) {
      const std::uint8_t before = merged.empty() ? 0 : merged.back().second;
      if (run.second != before) merged.push_back(run);
    }
    runs = std::move(merged);
  }

  ValueIndex Finish(Syntax syntax) {
    writer_.Flush();
    index_.syntax_ = syntax;
    auto& runs = index_.width_runs_;
    if (runs.size() > 1 + index_.size_ / 32) {
      // Widths that change every few values: one byte each.
      index_.widths_.resize(index_.size_);
      std::size_t from = 0;
      std::uint8_t code = 0;
      for (const auto& run : runs) {
        std::fill(index_.widths_.begin() + static_cast<std::ptrdiff_t>(from),
                  index_.widths_.begin() + static_cast<std::ptrdiff_t>(run.first), code);
        from = run.first;
        code = run.second;
      }
      std::fill(index_.widths_.begin() + static_cast<std::ptrdiff_t>(from), index_.widths_.end(),
                code);
      runs.clear();
      runs.shrink_to_fit();
    }
    return std::move(index_);
  }

 private:
  ValueIndex index_;
  ValueIndex::Writer writer_;
};

namespace {

// ---------------------------------------------------------------------------
// Characters, words and directives

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
constexpr bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// What a label or a directive is made of: "._bubble", "dc.b", "!8".
constexpr bool IsWordChar(char c) {
  return scan::IsValueChar(c) || c == '.' || c == '!' || c == '@' || c == '?' || c == '$';
}

struct Directive {
  std::string_view name;
  int bits;
  bool z80;  // a Z80 assembler's, after which "#" and "&" mark hex
};

constexpr Directive kDirectives[] = {
    {".byte", 8, false}, {".byt", 8, false},   {".db", 8, false},    {"db", 8, true},
    {"defb", 8, true},   {".defb", 8, false},  {"byte", 8, false},   {"dc.b", 8, false},
    {"!byte", 8, false}, {"!by", 8, false},    {"!8", 8, false},     {"fcb", 8, false},
    {".fcb", 8, false},  {".word", 16, false}, {".dw", 16, false},   {"dw", 16, true},
    {"defw", 16, true},  {"dc.w", 16, false},  {"!word", 16, false}, {".hword", 16, false},
    {"dc.l", 32, false}, {".long", 32, false}, {".dword", 32, false}, {"!32", 32, false},
};

// The data directive `word` is, in any letter case; null where it is none.
const Directive* FindDirective(std::string_view word) {
  if (word.size() < 2 || word.size() > 6) return nullptr;
  char lower[6];
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  const std::string_view folded(lower, word.size());
  for (const Directive& directive : kDirectives) {
    if (directive.name == folded) return &directive;
  }
  return nullptr;
}

// Whether a directive's word that ends at `end` stands apart from what
// follows it: a directive glued to its first operand ("!32%1") is no
// directive, or a value moved in front of it would change the word.
bool StandsApart(std::string_view text, std::size_t end) {
  return end >= text.size() || IsBlank(text[end]) || IsLineBreak(text[end]) || text[end] == ';';
}

// The width a C element type gives, from the words of its declaration in
// front of the array's name; 0 where they give none ("int", a typedef of
// the program's own).
int TypeBits(std::string_view text, const std::vector<std::pair<std::size_t, std::size_t>>& words) {
  static constexpr std::string_view k8[] = {"char",  "uint8_t", "int8_t", "u8",    "s8",
                                            "byte",  "BYTE",    "UBYTE",  "uint8", "int8",
                                            "UINT8", "INT8",    "uchar",  "u_char", "bool"};
  static constexpr std::string_view k16[] = {"short", "uint16_t", "int16_t", "u16",    "s16",
                                             "word",  "WORD",     "UWORD",   "uint16", "int16",
                                             "UINT16", "INT16",   "ushort",  "u_short"};
  static constexpr std::string_view k32[] = {"uint32_t", "int32_t", "u32",    "s32",
                                             "DWORD",    "ULONG",   "uint32", "int32",
                                             "UINT32",   "INT32",   "dword",  "ulong"};
  static constexpr std::string_view k64[] = {"uint64_t", "int64_t", "u64", "s64", "QWORD",
                                             "uint64",   "int64",   "UINT64", "INT64"};
  const auto any_of = [](std::string_view word, const auto& list) {
    return std::find(std::begin(list), std::end(list), word) != std::end(list);
  };
  int longs = 0;
  for (const auto& [begin, end] : words) {
    const std::string_view word = text.substr(begin, end - begin);
    if (any_of(word, k8)) return 8;
    if (any_of(word, k16)) return 16;
    if (any_of(word, k32)) return 32;
    if (any_of(word, k64)) return 64;
    if (word == "long") ++longs;
  }
  return longs == 0 ? 0 : longs == 1 ? 32 : 64;
}

// The fewest of 8, 16, 32 and 64 bits that hold `number`.
int FitBits(std::uint64_t number) {
  return number <= 0xFF ? 8 : number <= 0xFFFF ? 16 : number <= 0xFFFFFFFF ? 32 : 64;
}

bool Fits(std::uint64_t number, int bits) { return bits >= 64 || (number >> bits) == 0; }

struct Fault {
  std::string sentence;
  Place place;
};

// Where something was first seen.
struct Seen {
  bool found = false;
  std::size_t begin = 0;
  std::size_t end = 0;

  void Note(std::size_t b, std::size_t e) {
    if (!found) *this = {true, b, e};
  }
};

std::size_t LineOf(std::string_view text, std::size_t at) {
  return Locate(text, at, at).begin.line;
}

// "array \"hero\"", or "the array on line 4" for one without a name.
std::string ArrayName(std::string_view text, const Array& array) {
  if (array.name_end > array.name_begin) {
    return "array \"" + Excerpt(text.substr(array.name_begin, array.name_end - array.name_begin)) +
           "\"";
  }
  return "the array on line " + std::to_string(LineOf(text, array.begin));
}

// ---------------------------------------------------------------------------
// C text and lists

// Follows C text (or a list) through its plain text, tokens and values, and
// fills a Reader. kFast reads a text a block at a time: values come as
// counts, plain text only where it holds more than commas and white space,
// and anything out of the ordinary throws GiveUp. kFull reads every token
// and every byte, and notes the first fault rather than throwing.
class CText {
 public:
  enum class Mode { kFast, kFull };
  struct GiveUp {};

  // `choice`: the arrays whose values are kept; `listing`, where given, gets
  // every array with its first fault, which then refuses nothing.
  CText(std::string_view text, Input input, Mode mode, Reader& out,
        const ArrayChoice& choice = {}, std::vector<ListedArray>* listing = nullptr)
      : text_(text), input_(input), fast_(mode == Mode::kFast), out_(out), choice_(choice),
        listing_(listing) {}

  // Plain text [begin, end), in kFull whatever it holds; up to a data
  // directive, where the text turns out to be assembler.
  void Plain(std::size_t begin, std::size_t end) {
    for (std::size_t at = begin; at < end && !directive_.found;) at = Step(at, end);
  }

  // kFast: plain text [begin, end) that holds more than commas and white
  // space. Whether a statement may start at `begin` is not known (the
  // token in front of it may be a label: "0x_  dc.l $1"), so it is taken to:
  // a data directive there gives the way by blocks up, as anywhere a
  // statement starts.
  void FastPlain(std::size_t begin, std::size_t end) {
    statement_ = true;
    certain_ = begin == 0;
    column1_ = begin == 0;
    label_taken_ = false;
    Plain(begin, end);
    // A preprocessor line runs on past this plain text, into text not seen.
    if (in_preprocessor_) throw GiveUp{};
  }

  // kFast: `count` "0x" values since the last call.
  void Values(std::size_t count) {
    if (count == 0) return;
    if (depth_ == 0) {
      if (c_mode_) throw GiveUp{};
      list_values_ += count;
      return;
    }
    if (state_ == kInExpression) throw GiveUp{};
    array_count_ += count;
    has_number_ = true;
    if (c_pending_) SettleC(true);
    state_ = kAfterNumber;
  }

  // kFull: a "0x" or "0X" value.
  void Value(const Token& token) {
    Resolve(token.begin, true);
    statement_ = false;
    column1_ = false;
    if (token.end - token.begin == 2) {
      Note(sentences::EmptyValue({out_.size() + 1, {}, TextOf(text_, token)}),
           PlaceOf(input_, token));
    }
    if (depth_ == 0) {
      if (!c_mode_) AppendHex(token, 0);
      return;
    }
    if (c_pending_) SettleC(true);
    if (state_ == kInExpression) {
      numeric_expression_ = true;
      return;
    }
    operand_begin_ = token.begin;
    has_number_ = true;
    state_ = kAfterNumber;
    AppendHex(token, array_.bits);
  }

  // kFull: a "0x" glued to a non-ASCII character.
  void Glued(const Token& token) {
    Resolve(token.begin, false);
    statement_ = false;
    column1_ = false;
    Note(sentences::GluedValue({out_.size() + 1, {}, TextOf(text_, token)},
                               text::Right(text_.substr(0, token.begin), 1)),
         PlaceOf(input_, token));
  }

  void Comment() { column1_ = false; }

  // "};" at `at`.
  void Closer(std::size_t at) {
    if (!fast_) Resolve(at, false);
    statement_ = false;
    column1_ = false;
    Punctuation('}', at);
    Punctuation(';', at + 1);
  }

  // A "/*" never closed swallows the rest of the text: the text's fault,
  // wherever it stands.
  void Unclosed(const Token& token) {
    if (!fault_) fault_ = Fault{sentences::UnclosedComment(), PlaceOf(input_, token)};
  }

  // At the end of the text.
  void Finish() {
    if (depth_ > 0) {
      depth_ = 1;
      Punctuation('}', text_.size());
    }
    if (!c_mode_) {
      const std::size_t count = fast_ ? list_values_ : out_.size();
      if (count > 0) {
        Array list;
        list.count = count;
        list.begin = first_list_value_;
        list.end = fast_ ? list_end_ : out_.At(count - 1).end;
        if (listing_) listing_->push_back({list, {}, {}});
        if (!choice_.Takes(0)) {
          out_.Truncate(0);
          return;
        }
        if (!fast_) out_.Fit(0, FitBits(list_max_));
        out_.arrays().push_back(list);
      }
    }
  }

  void set_list_end(std::size_t end) { list_end_ = end; }

  bool c_mode() const { return c_mode_; }
  const Seen& directive() const { return directive_; }
  const Seen& c_array() const { return c_array_; }
  const std::optional<Fault>& fault() const { return fault_; }
  void set_first_list_value(std::size_t at) { first_list_value_ = at; }

 private:
  enum State { kExpect, kAfterNumber, kInExpression };

  // Reads the plain text at `at`, up to `end` at most; returns where the
  // next step starts.
  std::size_t Step(std::size_t at, std::size_t end) {
    const char c = text_[at];
    if (in_preprocessor_) {
      // A list's values stand anywhere, on a preprocessor's line too.
      if (scan::IsValueChar(c)) {
        std::size_t run_end = at;
        while (run_end < end && scan::IsValueChar(text_[run_end])) ++run_end;
        continued_ = false;
        if (!c_mode_ && numbers::IsListBinary(text_.substr(at, run_end - at))) {
          ListBinary(at, run_end);
        }
        return run_end;
      }
      if (IsLineBreak(c)) {
        if (!continued_) {
          in_preprocessor_ = false;
          NewLine();
        }
        continued_ = continued_ && c == '\r' && at + 1 < end && text_[at + 1] == '\n';
      } else if (!IsBlank(c)) {
        continued_ = c == '\\';
      }
      return at + 1;
    }
    if (IsLineBreak(c)) {
      NewLine();
      if (fast_) certain_ = true;
      if (pending_directive_) pending_directive_ = false;
      return at + 1;
    }
    // Control characters mean nothing in C (a compiler refuses them), and
    // some editors leave them behind.
    if (IsBlank(c) || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      column1_ = false;
      return at + 1;
    }
    if (pending_directive_ && at >= directive_end_) {
      pending_directive_ = false;
      // "byte logo[] = {" is C's; ".byte $3C", "dw `33333333" and "db 'A'"
      // are data.
      if (!(scan::IsValueChar(c) && !IsDigit(c)) && c != '=' && c != '[' && c != '(' &&
          c != '*' && c != ';' && c != ',' && c != ':') {
        directive_.Note(directive_begin_, directive_end_);
      }
    }
    if (statement_ && at >= word_checked_) {
      if (c == '#' && !label_taken_) {
        if (fast_ && (!certain_ || depth_ > 0)) throw GiveUp{};
        StartPreprocessor(at);
        return at + 1;
      }
      if (IsWordChar(c)) {
        const std::size_t begin = at;
        std::size_t word_end = at;
        while (word_end < end && IsWordChar(text_[word_end])) ++word_end;
        word_checked_ = word_end;
        const std::string_view word = text_.substr(begin, word_end - begin);
        const bool colon = word_end < end && text_[word_end] == ':';
        if (!colon && FindDirective(word) != nullptr && StandsApart(text_, word_end)) {
          if (fast_) throw GiveUp{};
          pending_directive_ = true;
          directive_begin_ = begin;
          directive_end_ = word_end;
          statement_ = false;
        } else if ((colon || column1_) && !label_taken_) {
          label_taken_ = true;  // a label: the statement may start after it
        } else {
          statement_ = false;
        }
      } else if (!(c == ':' && label_taken_)) {
        statement_ = false;
      }
    }
    column1_ = false;
    if (scan::IsValueChar(c)) {
      std::size_t run_end = at;
      while (run_end < end && scan::IsValueChar(text_[run_end])) ++run_end;
      Run(at, run_end);
      return run_end;
    }
    Punctuation(c, at);
    return at + 1;
  }

  // A list's "0b" value [begin, end).
  void ListBinary(std::size_t begin, std::size_t end) {
    if (fast_) throw GiveUp{};
    const numbers::Read read = numbers::ReadC(text_.substr(begin, end - begin));
    list_max_ = std::max(list_max_, read.number);
    if (out_.size() == 0) first_list_value_ = begin;
    out_.Append(begin, end, Reader::kFit);
  }

  void NewLine() {
    statement_ = true;
    column1_ = true;
    label_taken_ = false;
  }

  void StartPreprocessor(std::size_t at) {
    in_preprocessor_ = true;
    continued_ = false;
    statement_ = false;
    if (depth_ > 0) {
      std::size_t line_end = at;
      while (line_end < text_.size() && !IsLineBreak(text_[line_end])) ++line_end;
      Note(sentences::PreprocessorAmongValues(text_.substr(at, line_end - at),
                                              ArrayName(text_, array_)),
           {input_, at, line_end});
    } else {
      ResetHead();
    }
  }

  // Settles a directive still waiting for its first operand, at a token.
  void Resolve(std::size_t at, bool numeric) {
    if (pending_directive_ && at >= directive_end_) {
      pending_directive_ = false;
      if (numeric) directive_.Note(directive_begin_, directive_end_);
    }
  }

  // A run of value characters [begin, end).
  void Run(std::size_t begin, std::size_t end) {
    const std::string_view run = text_.substr(begin, end - begin);
    if (depth_ == 0) {
      if (!c_mode_ && numbers::IsListBinary(run)) {
        ListBinary(begin, end);
        return;
      }
      if (!head_started_) {
        head_started_ = true;
        head_begin_ = begin;
      }
      if (bracket_ == 0 && !saw_equals_ && !name_set_) head_words_.emplace_back(begin, end);
      last_word_ = {begin, end};
      return;
    }
    if (fast_) throw GiveUp{};
    if (c_pending_) SettleC(IsDigit(run[0]));
    if (state_ == kInExpression) {
      if (IsDigit(run[0])) numeric_expression_ = true;
      return;
    }
    const numbers::Read read = numbers::ReadC(run);
    if (read.outcome == numbers::Outcome::kName) {
      StartExpression(state_ == kAfterNumber ? operand_begin_ : begin);
      return;
    }
    operand_begin_ = begin;
    has_number_ = true;
    state_ = kAfterNumber;
    const sentences::Named named{out_.size() + 1, {}, run};
    if (read.outcome == numbers::Outcome::kNoNumberOf) {
      Note(sentences::NoNumberOfItsForm(named, read.rule), {input_, begin, end});
      return;
    }
    if (!read.fits) {
      Note(sentences::TooLarge(named, {}, 64), {input_, begin, end});
    } else if (!Fits(read.number, array_.bits == 0 ? 64 : array_.bits)) {
      Note(sentences::TooLarge(named, TypeText(), array_.bits), {input_, begin, end});
    }
    array_max_ = std::max(array_max_, read.number);
    out_.Append(begin, end,
                array_.bits != 0 ? static_cast<std::uint8_t>(array_.bits | Reader::kDeclared)
                                 : Reader::kFit);
  }

  void Punctuation(char c, std::size_t at) {
    if (depth_ == 0) {
      switch (c) {
        case '[':
          if (bracket_++ == 0 && !name_set_) SetName();
          brackets_ = true;
          break;
        case ']':
          if (bracket_ > 0) --bracket_;
          break;
        case '=':
          if (!name_set_) SetName();
          saw_equals_ = true;
          break;
        case '{':
          // An initialiser follows "=", or an array's "[]" (C++), or stands
          // alone ("{0x1,0x2};"); any other "{" opens a block, a function's
          // or an enum's, whose declarations are read as outside.
          if (head_started_ && !saw_equals_ && !brackets_) {
            OpenBlock();
          } else {
            Open(at);
          }
          break;
        case '}':
          if (blocks_ > 0) --blocks_;
          ResetHead();
          break;
        case ';':
          ResetHead();
          break;
        default:
          if (!head_started_ && c != '}' && c != ',') {
            head_started_ = true;
            head_begin_ = at;
          }
          break;
      }
      return;
    }
    if (fast_ && c != ',' && c != '{' && c != '}') throw GiveUp{};
    switch (c) {
      case ',':
        if (state_ == kInExpression && paren_ > 0) return;
        EndOperand(at);
        state_ = kExpect;
        return;
      case '{':
        if (c_pending_) SettleC(true);
        EndOperand(at);
        ++depth_;
        state_ = kExpect;
        return;
      case '}':
        EndOperand(at);
        state_ = kAfterNumber;
        if (--depth_ == 0) Close(at);
        return;
      case '(':
        if (state_ == kInExpression) {
          ++paren_;
        } else {
          StartExpression(state_ == kAfterNumber ? operand_begin_ : at);
          paren_ = 1;
        }
        return;
      case ')':
        if (state_ == kInExpression && paren_ > 0) --paren_;
        return;
      case '.':
      case '[':
        if (state_ == kExpect) designated_ = true;
        [[fallthrough]];
      default:
        if (c_pending_) SettleC(false);
        if (state_ != kInExpression) {
          StartExpression(state_ == kAfterNumber ? operand_begin_ : at);
        }
        return;
    }
  }

  void SetName() {
    name_set_ = true;
    if (last_word_.second > last_word_.first) name_ = last_word_;
  }

  void OpenBlock() {
    if (!c_mode_) EnterC();
    ++blocks_;
    ResetHead();
  }

  void EnterC() {
    c_mode_ = true;
    if (fast_ && list_values_ > 0) throw GiveUp{};
    if (!fast_) out_.Truncate(0);
  }

  void ResetHead() {
    brackets_ = false;
    head_started_ = false;
    head_words_.clear();
    last_word_ = {0, 0};
    name_ = {0, 0};
    name_set_ = false;
    saw_equals_ = false;
    bracket_ = 0;
  }

  // A "{" outside any initialiser: an array begins.
  void Open(std::size_t at) {
    if (!c_mode_) EnterC();
    array_ = Array{};
    array_.begin = head_started_ ? head_begin_ : at;
    array_.first = fast_ ? fast_values_before_ : out_.size();
    if (name_.second > name_.first) {
      array_.name_begin = name_.first;
      array_.name_end = name_.second;
      std::vector<std::pair<std::size_t, std::size_t>> type_words;
      for (const auto& word : head_words_) {
        if (word.first < name_.first) type_words.push_back(word);
      }
      if (!type_words.empty()) {
        array_.type_begin = type_words.front().first;
        array_.type_end = type_words.back().second;
      }
      array_.bits = TypeBits(text_, type_words);
    }
    if (fast_) {
      out_.SetWidth(array_.first, array_.bits != 0
                                      ? static_cast<std::uint8_t>(array_.bits | Reader::kDeclared)
                                      : 0);
    }
    if (saw_equals_) {
      c_array_.Note(at, at + 1);
    } else {
      c_pending_ = true;
      c_open_ = at;
    }
    depth_ = 1;
    state_ = kExpect;
    paren_ = 0;
    has_number_ = false;
    designated_ = false;
    numeric_expression_ = false;
    other_ = Seen{};
    array_max_ = 0;
    array_count_ = 0;
    ResetHead();
  }

  // Whether the "{" without an "=" in front is C's: where a number (or
  // another "{") comes first in it.
  void SettleC(bool number) {
    c_pending_ = false;
    if (number) c_array_.Note(c_open_, c_open_ + 1);
  }

  void StartExpression(std::size_t at) {
    if (fast_) throw GiveUp{};
    if (state_ == kAfterNumber) numeric_expression_ = true;
    state_ = kInExpression;
    expression_begin_ = at;
    paren_ = 0;
  }

  // The operand that ends at `at` (a "," or a brace).
  void EndOperand(std::size_t at) {
    if (state_ != kInExpression) return;
    std::size_t end = at;
    while (end > expression_begin_ && text::IsSpace(text_[end - 1])) --end;
    other_.Note(expression_begin_, end);
    if (numeric_expression_) has_number_ = true;
    numeric_expression_ = false;
    paren_ = 0;
  }

  // The "}" at `at` that closes the array (the end of the text for one
  // never closed).
  void Close(std::size_t at) {
    c_pending_ = false;
    array_.end = std::min(at + 1, text_.size());
    if (fast_) {
      array_.count = array_count_;
      fast_values_before_ += array_count_;
      out_.arrays().push_back(array_);
      return;
    }
    std::optional<Fault> fault = std::move(array_fault_);
    array_fault_.reset();
    if (designated_ || (!has_number_ && other_.found)) {
      // A structure, or names alone: no data.
      out_.Truncate(array_.first);
      return;
    }
    // A fault found on the way says more than that something is no number.
    if (other_.found && !fault) {
      fault = Fault{sentences::NumbersAmongOther(
                        text_.substr(other_.begin, other_.end - other_.begin),
                        ArrayName(text_, array_)),
                    {input_, other_.begin, other_.end}};
    }
    array_.count = out_.size() - array_.first;
    const std::size_t number = numbered_++;
    if (listing_) {
      Array listed = array_;
      listed.first = listed_values_;
      listing_->push_back({listed, fault ? fault->sentence : std::string(),
                           fault ? fault->place : Place{}});
    }
    listed_values_ += array_.count;
    if (!choice_.Takes(number)) {
      out_.Truncate(array_.first);
      return;
    }
    if (fault && !listing_ && !fault_) fault_ = std::move(fault);
    out_.Fit(array_.first, FitBits(array_max_));
    out_.arrays().push_back(array_);
  }

  std::string TypeText() const {
    if (array_.type_end > array_.type_begin) {
      return std::string(text_.substr(array_.type_begin, array_.type_end - array_.type_begin));
    }
    return "a value";
  }

  void AppendHex(const Token& token, int bits) {
    std::uint64_t number = 0;
    const bool parsed = NumberOf(TextOf(text_, token), number);
    if (depth_ == 0) {
      if (out_.size() == 0) first_list_value_ = token.begin;
      if (parsed) list_max_ = std::max(list_max_, number);
      out_.Append(token.begin, token.end, 0);
      return;
    }
    if (parsed) array_max_ = std::max(array_max_, number);
    if (bits != 0 && parsed && !Fits(number, bits)) {
      Note(sentences::TooLarge({out_.size() + 1, {}, TextOf(text_, token)}, TypeText(), bits),
           PlaceOf(input_, token));
    }
    out_.Append(token.begin, token.end,
                bits != 0 ? static_cast<std::uint8_t>(bits | Reader::kDeclared) : 0);
  }

  // A fault: the array's where one is open, which refuses the text only
  // where the array is read; else the text's.
  void Note(std::string sentence, Place place) {
    if (fast_) throw GiveUp{};
    std::optional<Fault>& fault = depth_ > 0 ? array_fault_ : fault_;
    if (!fault) fault = Fault{std::move(sentence), place};
  }

  std::string_view text_;
  Input input_;
  bool fast_;
  Reader& out_;
  const ArrayChoice choice_;
  std::vector<ListedArray>* listing_;
  std::size_t numbered_ = 0;       // arrays closed so far
  std::size_t listed_values_ = 0;  // values of the arrays closed so far
  std::optional<Fault> array_fault_;

  // Where a line stands.
  bool statement_ = true;  // only blanks, comments and a label in front
  bool certain_ = true;    // kFast: statement_ is known, not a guess
  bool column1_ = true;
  bool label_taken_ = false;
  std::size_t word_checked_ = 0;
  bool in_preprocessor_ = false;
  bool continued_ = false;  // a preprocessor line's "\" before its break
  bool pending_directive_ = false;
  std::size_t directive_begin_ = 0;
  std::size_t directive_end_ = 0;

  // The declaration in front of an initialiser.
  bool head_started_ = false;
  std::size_t head_begin_ = 0;
  std::vector<std::pair<std::size_t, std::size_t>> head_words_;
  std::pair<std::size_t, std::size_t> last_word_ = {0, 0};
  std::pair<std::size_t, std::size_t> name_ = {0, 0};
  bool name_set_ = false;
  bool saw_equals_ = false;
  int bracket_ = 0;
  bool brackets_ = false;  // a "[" in the declaration
  int blocks_ = 0;         // blocks open around it

  // The initialiser.
  bool c_mode_ = false;
  int depth_ = 0;
  State state_ = kExpect;
  int paren_ = 0;
  std::size_t operand_begin_ = 0;
  std::size_t expression_begin_ = 0;
  bool has_number_ = false;
  bool designated_ = false;
  bool numeric_expression_ = false;
  Seen other_;  // the first operand that is no number
  Array array_;
  std::uint64_t array_max_ = 0;
  std::size_t array_count_ = 0;   // kFast
  std::size_t fast_values_before_ = 0;  // kFast: values of the arrays so far
  bool c_pending_ = false;  // a "{" not yet known for C's
  std::size_t c_open_ = 0;

  // A list.
  std::size_t list_values_ = 0;  // kFast
  std::uint64_t list_max_ = 0;
  std::size_t first_list_value_ = 0;
  std::size_t list_end_ = 0;  // kFast

  Seen directive_;  // a data directive followed by a number
  Seen c_array_;    // an initialiser of C's
  std::optional<Fault> fault_;
};

// Hands a CText in kFast what a block holds besides its values: its plain
// text of more than commas and white space, and its "};", in order, each
// with the count of values in front of it. Apart from the loop over the
// blocks, as few blocks have any.
class BlockEvents {
 public:
  BlockEvents(std::string_view text, CText& c) : text_(text), c_(c) {}

  static bool Any(const scan::LexedBlock& block) {
    return (block.dirty & block.starts) != 0 || block.closers != 0 || block.last;
  }

  // `started` values started before the block's end. False where the text
  // needs the reading by tokens.
  [[gnu::noinline]] bool Read(const scan::LexedBlock& block, std::size_t started) {
    try {
      ReadEvents(block, started);
      return true;
    } catch (const CText::GiveUp&) {
      return false;
    }
  }

  void ReadEvents(const scan::LexedBlock& block, std::size_t started) {
    const std::uint64_t dirty = block.dirty & block.starts;
    std::uint64_t events = dirty | block.closers;
    const std::size_t starts_before =
        started - static_cast<std::size_t>(std::popcount(block.values));
    while (events != 0) {
      const int bit = std::countr_zero(events);
      events &= events - 1;
      const std::size_t at = block.base + static_cast<std::size_t>(bit);
      CountUpTo(starts_before + static_cast<std::size_t>(std::popcount(
                                    block.values & ((std::uint64_t{1} << bit) - 1))));
      if ((dirty >> bit) & 1) c_.FastPlain(TokenEndBefore(block, bit), at);
      if ((block.closers >> bit) & 1) c_.Closer(at);
    }
    if (block.last && block.end_gap.dirty) {
      CountUpTo(started);
      const std::size_t from = TokenEndBefore(block, 64);
      if (from < text_.size()) c_.FastPlain(from, text_.size());
    }
  }

  // Blocks follow each other 64 bytes apart: the ends of the one before
  // are all that is kept.
  void Remember(const scan::LexedBlock& block) { ends_before_ = block.ends; }

  // After the last block, with `count` values in all.
  void Finish(std::size_t count) { CountUpTo(count); }

 private:
  void CountUpTo(std::size_t before) {
    if (before > counted_) {
      c_.Values(before - counted_);
      counted_ = before;
    }
  }

  static std::size_t LastEnd(std::uint64_t ends, std::size_t base) {
    return base + static_cast<std::size_t>(63 - std::countl_zero(ends));
  }

  // The end of the token in front of bit `bit` of `block`. Where none ends
  // in this block or the one before, the plain text started further back
  // (after a long comment): rare enough to leave to the reading by tokens.
  std::size_t TokenEndBefore(const scan::LexedBlock& block, int bit) const {
    const std::uint64_t below = bit >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bit) - 1;
    if (const std::uint64_t ends = block.ends & below; ends != 0) {
      return LastEnd(ends, block.base);
    }
    if (ends_before_ != 0) return LastEnd(ends_before_, block.base - 64);
    if (block.base == 0) return 0;
    throw CText::GiveUp{};
  }

  std::string_view text_;
  CText& c_;
  std::size_t counted_ = 0;  // values handed to c_
  std::uint64_t ends_before_ = 0;  // the token ends of the block before
};

// Reads C text of "0x" values a block at a time; false where the text needs
// reading by tokens.
bool ReadByBlocks(std::string_view text, Input input, Reader& out, Syntax& syntax) {
  CText c(text, input, CText::Mode::kFast, out);
  BlockEvents events(text, c);
  auto& writer = out.writer();
  scan::Lexer lexer(text, 0, text.size());
  std::uint64_t empty_carry = 0;  // for scan::HasFault
  scan::Spans values;
  while (const scan::LexedBlock* block = lexer.Next()) {
    if (scan::HasFault(*block, empty_carry)) return false;
    // Each value goes in where the chunk has room for the most values a
    // block can end, without a check of the room each.
    if (auto* room = writer.Room(scan::kMaxValuesInBlock + 1, block->base + 64)) {
      values.ReadValues(*block, [&room, &writer](std::size_t begin, std::size_t end) {
        writer.Put(room, begin, end);
        return true;
      });
      writer.Wrote(room);
    } else {
      values.ReadValues(*block, [&writer](std::size_t begin, std::size_t end) {
        writer.Append(begin, end);
        return true;
      });
    }
    if (BlockEvents::Any(*block)) [[unlikely]] {
      // A copy: the lexer's own blocks stay out of the call, so that the
      // loop keeps its state in registers.
      const scan::LexedBlock copy = *block;
      if (!events.Read(copy, writer.size() + (values.open() ? 1 : 0))) return false;
    }
    events.Remember(*block);
  }
  try {
    // A value that runs to the end, whose end no block holds when the text
    // ends with a block.
    const bool whole = values.Finish(text.size(), [&](std::size_t begin, std::size_t end) {
      if (end - begin == kMarker.size()) return false;
      writer.Append(begin, end);
      return true;
    });
    if (!whole) return false;
    writer.Flush();
    events.Finish(out.size());
    if (!c.c_mode() && out.size() > 0) {
      c.set_first_list_value(out.At(0).begin);
      c.set_list_end(out.At(out.size() - 1).end);
    }
    c.Finish();
  } catch (const CText::GiveUp&) {
    return false;
  }
  syntax = c.c_mode() ? Syntax::kC : Syntax::kList;
  // A number too large for its array's type: only a value with more digits
  // than the type holds can be one, and the reading by tokens names it.
  for (const Array& array : out.arrays()) {
    if (array.bits == 0 || array.bits >= 64) continue;
    const std::size_t most = kMarker.size() + static_cast<std::size_t>(array.bits) / 4;
    for (std::size_t i = array.first; i < array.first + array.count; ++i) {
      const Value value = out.At(i);
      if (value.end - value.begin > most) return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Assembler

// Reads assembler text line by line into `out`. Throws ConversionError at
// the first fault of an array it reads (`choice`), or of the whole text;
// with a `listing`, every array goes into it with its first fault, which
// refuses nothing. `data` tells whether any data directive was seen.
class AssemblerText {
 public:
  AssemblerText(std::string_view text, Input input, Reader& out, const ArrayChoice& choice = {},
                std::vector<ListedArray>* listing = nullptr)
      : text_(text), input_(input), out_(out), choice_(choice), listing_(listing) {}

  void Read() {
    std::size_t at = 0;
    while (at < text_.size()) at = Line(at);
    CloseArray();
    if (data_.found && c_array_.found) {
      const bool c_first = c_array_.begin < data_.begin;
      const Seen& later = c_first ? data_ : c_array_;
      sentences::Refuse(
          sentences::MixedSyntax(LineOf(text_, c_array_.begin),
                                 text_.substr(data_.begin, data_.end - data_.begin),
                                 LineOf(text_, data_.begin)),
          {input_, later.begin, later.end});
    }
  }

  bool data() const { return data_.found; }

 private:
  std::size_t size() const { return text_.size(); }
  bool AtLineEnd(std::size_t at) const { return at >= size() || IsLineBreak(text_[at]); }
  bool AtComment(std::size_t at) const {
    if (at >= size()) return false;
    if (text_[at] == ';') return true;
    return text_[at] == '/' && at + 1 < size() && (text_[at + 1] == '/' || text_[at + 1] == '*');
  }

  // Past the line break at `at` (if any).
  std::size_t NextLine(std::size_t at) const {
    if (at < size() && text_[at] == '\r') ++at;
    if (at < size() && text_[at] == '\n') ++at;
    return at;
  }

  // The end of the line that holds `at`: its CR or LF, or the text's end.
  std::size_t LineEnd(std::size_t at) const {
    if (at >= size()) return size();
    const char* const from = text_.data() + at;
    const std::size_t rest = size() - at;
    const auto* lf = static_cast<const char*>(std::memchr(from, '\n', rest));
    const std::size_t before_lf = lf != nullptr ? static_cast<std::size_t>(lf - from) : rest;
    const auto* cr = static_cast<const char*>(std::memchr(from, '\r', before_lf));
    return at + (cr != nullptr ? static_cast<std::size_t>(cr - from) : before_lf);
  }

  // Past blanks and "/* */" comments on the line; `crossed` is set where a
  // comment ran past the line's end.
  std::size_t SkipBlanks(std::size_t at, bool& crossed) {
    crossed = false;
    if (at < size() && !IsBlank(text_[at]) && text_[at] != '/') return at;
    while (at < size()) {
      if (IsBlank(text_[at])) {
        ++at;
      } else if (text_[at] == '/' && at + 1 < size() && text_[at + 1] == '*') {
        const std::size_t close = text_.find("*/", at + 2);
        if (close == std::string_view::npos) {
          sentences::Refuse(sentences::UnclosedComment(), {input_, at, at + 2});
        }
        if (text_.substr(at, close - at).find_first_of("\r\n") != std::string_view::npos) {
          crossed = true;
        }
        at = close + 2;
        if (crossed) return at;
      } else {
        break;
      }
    }
    return at;
  }

  std::size_t Word(std::size_t at) const {
    while (at < size() && IsWordChar(text_[at])) ++at;
    return at;
  }

  // Reads the line at `at`; returns where the next starts.
  std::size_t Line(std::size_t line) {
    if (text_[line] == '*') return NextLine(LineEnd(line));  // a comment line
    const bool column1 = !IsBlank(text_[line]) && !IsLineBreak(text_[line]);
    bool crossed = false;
    std::size_t at = SkipBlanks(line, crossed);
    if (crossed) return at;
    if (AtLineEnd(at) || AtComment(at)) return Other(at);
    std::size_t word_end = Word(at);
    if (word_end == at) return Other(at);
    const Directive* directive = StandsApart(text_, word_end)
                                     ? FindDirective(text_.substr(at, word_end - at))
                                     : nullptr;
    const bool colon = word_end < size() && text_[word_end] == ':';
    if (directive == nullptr || colon) {
      // A name in column 1 is a label where a data directive or nothing
      // follows it ("BOX  BYTE 170"); "SECTION code", "PUBLIC _x" and
      // "W = 16" are statements of their own.
      if (!colon && !(column1 && LabelAlone(word_end))) return Other(at);
      StartLabel(at, word_end);
      at = word_end;
      while (at < size() && text_[at] == ':') ++at;
      at = SkipBlanks(at, crossed);
      if (crossed) return at;
      word_end = Word(at);
      directive = word_end > at && StandsApart(text_, word_end)
                      ? FindDirective(text_.substr(at, word_end - at))
                      : nullptr;
      if (directive == nullptr) return Other(at);
    }
    const std::size_t next = Data(*directive, at, word_end);
    // The array ends with the last of its lines of data.
    std::size_t end = next;
    if (end > at && text_[end - 1] == '\n') --end;
    if (end > at && text_[end - 1] == '\r') --end;
    array_.end = end;
    return next;
  }

  // Whether the name in column 1 that ends at `at` stands alone on its
  // line, or before a data directive.
  bool LabelAlone(std::size_t at) const {
    while (at < size() && IsBlank(text_[at])) ++at;
    if (AtLineEnd(at) || AtComment(at)) return true;
    const std::size_t end = Word(at);
    return end > at && StandsApart(text_, end) &&
           FindDirective(text_.substr(at, end - at)) != nullptr;
  }

  void StartLabel(std::size_t begin, std::size_t end) {
    CloseArray();
    array_ = Array{};
    array_.begin = begin;
    array_.name_begin = begin;
    array_.name_end = end;
    array_.first = out_.size();
    array_open_ = true;
  }

  // An array stands for the data of its label, or before the first label:
  // one without any is none.
  void CloseArray() {
    if (!array_open_ || !operands_) {
      array_open_ = false;
      return;
    }
    array_open_ = false;
    operands_ = false;
    std::optional<conversions::Fault> fault = std::move(array_fault_);
    array_fault_.reset();
    array_.count = out_.size() - array_.first;
    const std::size_t number = numbered_++;
    if (listing_) {
      Array listed = array_;
      listed.first = listed_values_;
      listing_->push_back({listed, fault ? fault->sentence : std::string(),
                           fault ? fault->place : Place{}});
    }
    listed_values_ += array_.count;
    if (!choice_.Takes(number)) {
      out_.Truncate(array_.first);
      return;
    }
    if (fault && !listing_) sentences::Refuse(fault->sentence, fault->place);
    out_.arrays().push_back(array_);
  }

  // A fault of an operand at `place`: the array's, which refuses the text
  // only where the array is read. Returns where the next line starts: the
  // rest of this one is not read.
  std::size_t Fault(std::string sentence, Place place) {
    if (!array_fault_) array_fault_ = conversions::Fault{std::move(sentence), place};
    return NextLine(LineEnd(place.end));
  }

  // The rest of a line that holds no data, from `at`: strings and comments
  // are skipped, and a C initialiser is noted.
  std::size_t Other(std::size_t at) {
    bool crossed = false;
    while (!AtLineEnd(at)) {
      const char c = text_[at];
      if (c == ';' || (c == '/' && at + 1 < size() && text_[at + 1] == '/')) {
        return NextLine(LineEnd(at));
      }
      if (c == '/' && at + 1 < size() && text_[at + 1] == '*') {
        at = SkipBlanks(at, crossed);
        if (crossed) return at;
        continue;
      }
      if (c == '"' || c == '\'') {
        ++at;
        while (!AtLineEnd(at) && text_[at] != c) ++at;
        if (!AtLineEnd(at)) ++at;
        continue;
      }
      if (c == '{') NoteInitialiser(at);
      ++at;
    }
    return NextLine(at);
  }

  // A "{" of a C initialiser: "= {", or "{" and a number.
  void NoteInitialiser(std::size_t at) {
    std::size_t before = at;
    while (before > 0 && IsBlank(text_[before - 1])) --before;
    std::size_t after = at + 1;
    while (after < size() && text::IsSpace(text_[after])) ++after;
    if ((before > 0 && text_[before - 1] == '=') || (after < size() && IsDigit(text_[after]))) {
      c_array_.Note(at, at + 1);
    }
  }

  // The operands of `directive`, the word [begin, end).
  std::size_t Data(const Directive& directive, std::size_t begin, std::size_t end) {
    data_.Note(begin, end);
    if (!array_open_) {
      array_ = Array{};
      array_.begin = begin;
      array_.first = out_.size();
      array_open_ = true;
    }
    operands_ = true;
    if (array_.type_end == array_.type_begin) {
      array_.type_begin = begin;
      array_.type_end = end;
      array_.bits = directive.bits;
    }
    const std::string_view name = text_.substr(begin, end - begin);
    // Every operand of the line has the directive's width, and the
    // directive.
    out_.SetWidth(out_.size(), static_cast<std::uint8_t>(directive.bits | Reader::kDeclared));
    out_.SetDirective(out_.size(), begin, end,
                      static_cast<std::uint8_t>(&directive - kDirectives + 1));
    bool crossed = false;
    std::size_t at = SkipBlanks(end, crossed);
    if (crossed) return at;
    if (AtLineEnd(at) || AtComment(at)) return Other(at);
    std::optional<Value> last;
    const std::size_t n = size();
    const char* const text = text_.data();
    while (true) {
      if (text[at] == ',') return EmptyOperand(name, last, at);
      const std::size_t token_begin = at;
      // The most common operand first: "$" and hex digits few enough for
      // the directive, which needs no more reading.
      bool checked = false;
      if (text[at] == '$') {
        ++at;
        while (at < n && kHexDigits[static_cast<unsigned char>(text[at])]) ++at;
        const std::size_t digits = at - token_begin - 1;
        checked = digits > 0 && digits * 4 <= static_cast<std::size_t>(directive.bits) &&
                  (at == n || (kOperandEnds[static_cast<unsigned char>(text[at])] &&
                               (text[at] != '/' || AtComment(at))));
      }
      if (!checked) {
        if (at < n && (text[at] == '"' || text[at] == '\'')) {
          const char quote = text[at++];
          while (!AtLineEnd(at) && text[at] != quote) ++at;
          if (!AtLineEnd(at)) ++at;
        }
        // Up to a blank, a comma, a line end or a comment.
        while (at < n && !kOperandEnds[static_cast<unsigned char>(text[at])]) ++at;
        while (at < n && text[at] == '/' && !AtComment(at)) {
          ++at;
          while (at < n && !kOperandEnds[static_cast<unsigned char>(text[at])]) ++at;
        }
        if (const std::optional<std::size_t> next =
                CheckOperand(directive, name, {token_begin, at})) {
          return *next;
        }
      }
      const Value value{token_begin, at};
      out_.AppendSameWidth(token_begin, at);
      last = value;
      if (at < n && text[at] == ',' ) {
        // The usual case, a comma right behind the value, and the next value
        // right behind it.
        const std::size_t comma = at;
        ++at;
        if (at < n && !kOperandEnds[static_cast<unsigned char>(text[at])]) continue;
        at = SkipBlanks(at, crossed);
        if (crossed || AtLineEnd(at) || AtComment(at)) return EmptyOperand(name, value, comma);
        continue;
      }
      at = SkipBlanks(at, crossed);
      if (crossed) return at;
      if (AtLineEnd(at) || AtComment(at)) return Other(at);
      if (text[at] != ',') {
        std::size_t next_end = at;
        while (!AtLineEnd(next_end) && !IsBlank(text[next_end]) && text[next_end] != ',' &&
               !AtComment(next_end)) {
          ++next_end;
        }
        return Fault(sentences::NoCommaBetween(Named(out_.size(), value),
                                               text_.substr(at, next_end - at)),
                     {input_, at, next_end});
      }
      const std::size_t comma = at;
      at = SkipBlanks(at + 1, crossed);
      if (crossed || AtLineEnd(at) || AtComment(at)) return EmptyOperand(name, value, comma);
    }
  }

  // The bytes that end an operand: blanks, a comma, a line end, the ";" of a
  // comment, and "/", which may open one.
  static constexpr auto kOperandEnds = [] {
    std::array<bool, 256> ends{};
    for (const char c : {' ', '\t', '\v', '\f', ',', '\r', '\n', ';', '/'}) {
      ends[static_cast<unsigned char>(c)] = true;
    }
    return ends;
  }();

  static constexpr auto kHexDigits = [] {
    std::array<bool, 256> hex{};
    for (const char c : std::string_view("0123456789abcdefABCDEF")) {
      hex[static_cast<unsigned char>(c)] = true;
    }
    return hex;
  }();

  // Value number `number` (from 1), [value.begin, value.end), as a sentence
  // names it.
  sentences::Named Named(std::size_t number, Value value) const {
    return {number, {}, text_.substr(value.begin, value.end - value.begin)};
  }

  // An empty operand at the comma at `comma`, after `last` (none where it
  // is the first of the line).
  std::size_t EmptyOperand(std::string_view name, std::optional<Value> last, std::size_t comma) {
    const sentences::Named before = last ? Named(out_.size(), *last) : sentences::Named{};
    return Fault(sentences::EmptyOperand(name, last ? &before : nullptr),
                 {input_, comma, comma + 1});
  }

  // Reads `value`, an operand of `directive` (named `name` as written), as a
  // number; where it is none that the directive holds, the fault, and where
  // the next line starts.
  std::optional<std::size_t> CheckOperand(const Directive& directive, std::string_view name,
                                          Value value) {
    const std::string_view token = text_.substr(value.begin, value.end - value.begin);
    const sentences::Named here = Named(out_.size() + 1, value);
    const Place place{input_, value.begin, value.end};
    const numbers::Read read = numbers::ReadAssembler(token, directive.z80);
    switch (read.outcome) {
      case numbers::Outcome::kNumber:
        if (!read.fits || !Fits(read.number, directive.bits)) {
          return Fault(sentences::TooLarge(here, name, directive.bits), place);
        }
        return std::nullopt;
      case numbers::Outcome::kNoNumberOf:
        return Fault(sentences::NoNumberOfItsForm(here, read.rule), place);
      case numbers::Outcome::kName:
        return Fault(sentences::NoNumber(here), place);
      case numbers::Outcome::kHash:
      case numbers::Outcome::kAmpersand: {
        const bool hash = read.outcome == numbers::Outcome::kHash;
        std::string with_dollar(1, '$');
        with_dollar.append(token.substr(1));
        std::string why(hash ? "\"#\" after \"" : "\"&\" after \"");
        why.append(Excerpt(name));
        why.append(hash ? "\" is ignored by dasm and sdas and read as hex by others"
                        : "\" is octal to xa and hex to others");
        why.append("; write it with \"$\" (\"").append(Excerpt(with_dollar)).append("\")");
        return Fault(sentences::ReadDifferently(here, why), place);
      }
      case numbers::Outcome::kLeadingZero:
        return Fault(
            sentences::ReadDifferently(
                here,
                "a leading zero makes it octal to dasm, z80asm and gas and decimal to the "
                "others; write it without the zero, or in hex with \"$\""),
            place);
      case numbers::Outcome::kAt:
        return Fault(
            sentences::ReadDifferently(
                here,
                "\"@\" is binary to z88dk only where 0 and 1 alone follow, and octal to "
                "others; write it in hex with \"$\" or in binary with \"%\""),
            place);
    }
    return std::nullopt;
  }

  std::string_view text_;
  Input input_;
  Reader& out_;
  const ArrayChoice choice_;
  std::vector<ListedArray>* listing_;
  std::size_t numbered_ = 0;       // arrays closed so far
  std::size_t listed_values_ = 0;  // values of the arrays closed so far
  Array array_;
  bool array_open_ = false;
  bool operands_ = false;  // the array has a line of data
  std::optional<conversions::Fault> array_fault_;
  Seen data_;     // the first data directive
  Seen c_array_;  // the first C initialiser
};

}  // namespace

namespace {

// Whether one of the first lines of `text` is a line of data of assembler,
// as the reading of C text by tokens would find it: a data directive at the
// start of a line, or after a label in column 1 or with a colon, followed by
// an operand that starts with a digit or "$", "%", "#", "&" or "@"; outside
// "/* */" and "//" comments, with no "{" in front. The reading by tokens
// would then read the text as assembler, and so is the text read at once:
// its blocks, or its tokens, would otherwise be read to its end before a
// line of it told. Where this can't be told for sure, it says no, and the
// text is read the usual way.
bool StartsAsAssembler(std::string_view text) {
  constexpr std::size_t kLook = 4096;
  const std::string_view head = text.substr(0, kLook);
  const std::size_t n = head.size();
  std::size_t at = 0;
  bool line_start = true;
  while (at < n) {
    const char c = head[at];
    if (c == '/' && at + 1 < n && head[at + 1] == '*') {
      const std::size_t close = head.find("*/", at + 2);
      if (close == std::string_view::npos) return false;
      at = close + 2;
      continue;
    }
    if (c == '/' && at + 1 < n && head[at + 1] == '/') {
      while (at < n && !IsLineBreak(head[at])) ++at;
      continue;
    }
    if (c == '{') return false;
    if (IsLineBreak(c)) {
      line_start = true;
      ++at;
      continue;
    }
    if (!line_start) {
      ++at;
      continue;
    }
    line_start = false;
    // The start of a line: blanks, a label, a directive.
    std::size_t word = at;
    while (word < n && IsBlank(head[word])) ++word;
    const bool column1 = word == at;
    for (int k = 0; k < 2 && word < n; ++k) {
      std::size_t end = word;
      while (end < n && IsWordChar(head[end])) ++end;
      if (end == word) break;
      const bool colon = end < n && head[end] == ':';
      if (!colon && FindDirective(head.substr(word, end - word)) != nullptr) {
        std::size_t operand = end;
        while (operand < n && IsBlank(head[operand])) ++operand;
        if (operand == end || operand == n) break;
        const char o = head[operand];
        if (IsDigit(o) || o == '$' || o == '%' || o == '#' || o == '&' || o == '@') return true;
        break;
      }
      if (k > 0 || !(colon || column1)) break;
      word = end;
      while (word < n && (head[word] == ':' || IsBlank(head[word]))) ++word;
    }
    at = word > at ? word : at + 1;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Reading a text

namespace paths {

std::optional<ValueIndex> FindValuesByBlocks(std::string_view text, Input input) {
  Reader out(text.size());
  Syntax syntax = Syntax::kList;
  if (!ReadByBlocks(text, input, out, syntax)) return std::nullopt;
  return out.Finish(syntax);
}

ValueIndex FindValuesByTokens(std::string_view text, Input input, const ArrayChoice& arrays,
                              std::vector<ListedArray>* listing) {
  const auto read_assembler = [&]() {
    Reader assembler(text.size());
    std::vector<ListedArray> assembler_listing;
    AssemblerText reader(text, input, assembler, arrays,
                         listing ? &assembler_listing : nullptr);
    reader.Read();
    if (listing && reader.data()) *listing = std::move(assembler_listing);
    return std::pair{reader.data(), assembler.Finish(Syntax::kAssembler)};
  };
  if (StartsAsAssembler(text)) {
    try {
      auto [data, index] = read_assembler();
      if (data) return std::move(index);
    } catch (const ConversionError&) {
      // Read again as below, which tells whether that is the text's fault.
    }
  }
  // Token by token, as C or a list, unless a data directive turns up.
  Reader out(text.size());
  std::vector<ListedArray> c_listing;
  CText c(text, input, CText::Mode::kFull, out, arrays, listing ? &c_listing : nullptr);
  scan::Scanner scanner(text);
  std::size_t plain = 0;  // where the plain text in front of the next token starts
  bool unclosed = false;
  for (Token token = scanner.Next();; token = scanner.Next()) {
    if (token.begin > plain) c.Plain(plain, token.begin);
    if (c.directive().found) break;
    if (token.kind == Token::kEnd) break;
    switch (token.kind) {
      case Token::kValue:
      case Token::kUpperValue:
        c.Value(token);
        break;
      case Token::kGluedValue:
        c.Glued(token);
        break;
      case Token::kCloser:
        c.Closer(token.begin);
        break;
      case Token::kBlockComment:
      case Token::kLineComment:
        c.Comment();
        break;
      case Token::kUnclosedComment:
        c.Unclosed(token);
        unclosed = true;
        break;
      case Token::kEnd:
        break;
    }
    plain = token.end;
    if (unclosed || c.directive().found) break;
  }
  if (c.directive().found) {
    if (c.c_array().found) {
      const Seen& c_array = c.c_array();
      const Seen& directive = c.directive();
      sentences::Refuse(
          sentences::MixedSyntax(LineOf(text, c_array.begin),
                                 text.substr(directive.begin, directive.end - directive.begin),
                                 LineOf(text, directive.begin)),
          {input, directive.begin, directive.end});
    }
    return read_assembler().second;
  }
  if (unclosed) {
    // A "/*" in a ";" comment of assembler opens nothing.
    try {
      auto [data, index] = read_assembler();
      if (data) return std::move(index);
    } catch (const ConversionError&) {
    }
  }
  c.Finish();
  if (c.fault()) sentences::Refuse(c.fault()->sentence, c.fault()->place);
  if (listing) *listing = std::move(c_listing);
  return out.Finish(c.c_mode() ? Syntax::kC : Syntax::kList);
}

}  // namespace paths

bool ArrayChoice::Takes(std::size_t number) const {
  return all || std::binary_search(numbers.begin(), numbers.end(), number);
}

ValueIndex FindValues(std::string_view text, Input input, const ArrayChoice& arrays) {
  if (arrays.all && !StartsAsAssembler(text)) {
    if (std::optional<ValueIndex> values = paths::FindValuesByBlocks(text, input)) {
      return std::move(*values);
    }
  }
  return paths::FindValuesByTokens(text, input, arrays);
}

std::vector<ListedArray> ListArrays(std::string_view text, Input input) {
  std::vector<ListedArray> listing;
  paths::FindValuesByTokens(text, input, {}, &listing);
  return listing;
}

}  // namespace conversions
