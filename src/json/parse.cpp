#include "json/parse.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "base/utf8.h"
#include "json/string_scan.h"
#include "json/tree_arena.h"

namespace zwidget_json {

namespace {

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads four hexadecimal digits at text[i]; false when fewer remain or one is not a digit.
bool read_hex4(std::string_view text, size_t i, uint32_t& unit) {
  if (text.size() - i < 4) return false;
  uint32_t u = 0;
  for (size_t k = 0; k < 4; ++k) {
    int h = hex_value(static_cast<unsigned char>(text[i + k]));
    if (h < 0) return false;
    u = (u << 4) | static_cast<uint32_t>(h);
  }
  unit = u;
  return true;
}

// The byte that a one-letter escape stands for, or 0 when the letter is not one.
char short_escape(char letter) {
  switch (letter) {
    case '"':
      return '"';
    case '\\':
      return '\\';
    case '/':
      return '/';
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    default:
      return 0;
  }
}

void append_utf8(std::string& out, uint32_t cp) {
  zw::append_utf8(out, cp);
}

// The value of a decimal number whose conversion fell outside the double range: infinity when
// its first significant digit stands at a positive power of ten, zero otherwise (the range ends
// near 1e308 and 1e-324, so nothing in between overflows or underflows).
double out_of_range_value(std::string_view num) {
  size_t i = 0;
  bool negative = false;
  if (i < num.size() && num[i] == '-') {
    negative = true;
    ++i;
  }
  int64_t lead = 0;  // power of ten of the first nonzero digit, before the exponent
  bool found = false;
  int64_t int_digits = 0;
  size_t int_start = i;
  while (i < num.size() && is_digit(num[i])) ++i;
  int_digits = static_cast<int64_t>(i - int_start);
  for (size_t k = int_start; k < i; ++k) {
    if (num[k] != '0') {
      lead = int_digits - 1 - static_cast<int64_t>(k - int_start);
      found = true;
      break;
    }
  }
  if (i < num.size() && num[i] == '.') {
    ++i;
    size_t frac_start = i;
    while (i < num.size() && is_digit(num[i])) {
      if (!found && num[i] != '0') {
        lead = -1 - static_cast<int64_t>(i - frac_start);
        found = true;
      }
      ++i;
    }
  }
  int64_t exponent = 0;
  if (i < num.size() && (num[i] == 'e' || num[i] == 'E')) {
    ++i;
    bool exp_negative = false;
    if (i < num.size() && (num[i] == '+' || num[i] == '-')) exp_negative = num[i++] == '-';
    while (i < num.size() && is_digit(num[i])) {
      if (exponent < 1000000000) exponent = exponent * 10 + (num[i] - '0');
      ++i;
    }
    if (exp_negative) exponent = -exponent;
  }
  double magnitude = found && lead + exponent > 0 ? HUGE_VAL : 0.0;
  return negative ? -magnitude : magnitude;
}

// Converts an already-matched decimal number (optional minus, digits, optional fraction and
// exponent) with correct rounding.
bool convert_number(std::string_view num, double& out) {
  double x = 0.0;
  auto r = std::from_chars(num.data(), num.data() + num.size(), x, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    x = out_of_range_value(std::string_view(num.data(), static_cast<size_t>(r.ptr - num.data())));
  } else if (r.ec != std::errc()) {
    return false;
  }
  if (r.ptr != num.data() + num.size()) return false;
  out = x;
  return true;
}

}  // namespace

namespace {

struct OpenContainer {
  size_t base;  // index in the cell stack of the container's first cell
  bool object;  // cells are key, value, key, value, ...
};

// The cells of the containers still open. Cells are relocatable, so growth copies bytes, and the
// cells a finished container took over are forgotten, not dropped.
class CellStack {
 public:
  CellStack() = default;
  CellStack(const CellStack&) = delete;
  CellStack& operator=(const CellStack&) = delete;
  ~CellStack() { free_storage(); }

  Json& emplace_back() {
    if (size_ == capacity_) grow();
    return *new (data_ + size_++) Json();
  }
  Json* data() { return data_; }
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  // The cells from `n` on were relocated into a container (or are kept track of by the parse
  // that pushes them): forget them.
  void forget_from(size_t n) { size_ = n; }
  // Drops every cell (those a failed parse left behind).
  void clear() {
    for (size_t i = 0; i < size_; ++i) data_[i].~Json();
    size_ = 0;
  }
  void free_storage() {
    clear();
    give_back(data_, capacity_);
    data_ = nullptr;
    capacity_ = 0;
  }

  // Doubles the room, keeping the first size() cells.
  __attribute__((noinline)) void grow() {
    size_t want = capacity_ < 256 ? 256 : capacity_ * 2;
    Json* bigger;
    if (want * sizeof(Json) >= kMappedBlock) {
      bigger = static_cast<Json*>(map_block(want * sizeof(Json)));
      if (bigger == nullptr) throw std::bad_alloc();
    } else {
      bigger = static_cast<Json*>(::operator new(want * sizeof(Json)));
    }
    if (size_ != 0) std::memcpy(static_cast<void*>(bigger), static_cast<const void*>(data_), size_ * sizeof(Json));
    give_back(data_, capacity_);
    data_ = bigger;
    capacity_ = want;
  }

 private:
  static void give_back(Json* cells, size_t capacity) {
    if (capacity * sizeof(Json) >= kMappedBlock)
      unmap_block(cells, capacity * sizeof(Json));
    else
      ::operator delete(cells);
  }

 public:

 private:
  Json* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

// The stacks of a parse. Each thread keeps one set for its parses, so a thread that parses one
// message after another grows them once; a stack that grew past kKeptCells is given back after
// the parse that grew it.
struct ParseStacks {
  static constexpr size_t kKeptCells = size_t{1} << 16;

  std::vector<OpenContainer> open;
  CellStack values;
  std::string scratch;
  bool busy = false;

  void done() {
    values.clear();  // cells a failed parse left behind
    open.clear();
    if (values.capacity() > kKeptCells) values.free_storage();
    if (open.capacity() > kKeptCells) std::vector<OpenContainer>().swap(open);
    if (scratch.capacity() > kKeptCells) std::string().swap(scratch);
    busy = false;
  }
};

thread_local ParseStacks t_stacks;

}  // namespace

// The parse in progress: the parser's state plus the values of the containers still open. The
// read position lives in a local of value() while it runs: the cells it writes may alias any
// byte, so a position kept in memory would be stored and loaded again around every write.
class Parser::Run {
 public:
  explicit Run(Parser& p)
      : p_(p),
        s_(p.text.data()),
        n_(p.text.size()),
        stacks_(t_stacks.busy ? own_ : t_stacks),
        open_(stacks_.open),
        values_(stacks_.values),
        scratch_(stacks_.scratch),
        arena_(p.text.size() >= TreeArena::kMinText ? &arena_store_ : nullptr) {
    stacks_.busy = true;
  }
  ~Run() { stacks_.done(); }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  zw::Result<Json, ParseFailure> value(int32_t depth);

 private:
  using Open = OpenContainer;
  // The position returned by a reader that failed.
  static constexpr size_t kFailed = SIZE_MAX;

  // The position of the first byte at or after i that is not whitespace.
  __attribute__((always_inline)) size_t skip_space(size_t i) const {
    if (i >= n_ || static_cast<unsigned char>(s_[i]) > ' ') return i;  // the usual case: none
    return i + first_non_space(s_ + i, n_ - i);
  }
  // The readers build into `out`, a null cell, from the value at i, and return the position just
  // past it or kFailed.
  size_t string(size_t i, Json& out);
  size_t escaped_string(size_t start, size_t i, Json& out);
  size_t number(size_t i, Json& out);
  // A member key at i, the colon and the space around it: the position of the member's value.
  size_t key(size_t i, Json& out);
  void append_unit(uint32_t unit);

  Parser& p_;
  const char* s_;
  size_t n_;
  ParseStacks own_;  // used only when this thread's stacks are taken
  ParseStacks& stacks_;
  std::vector<Open>& open_;
  CellStack& values_;
  std::string& scratch_;
  TreeArena arena_store_;
  TreeArena* arena_;  // null for a short text
};

zw::Result<Json, ParseFailure> Parser::Run::value(int32_t depth) {
  // Every value is built in its final cell: `result` for the outermost one, else a cell pushed on
  // the cell stack (a container's own cell sits just below its first element). Building in place
  // keeps a freshly written cell from being copied while its bytes are still in flight.
  Json result;
  const char* const s = s_;
  const size_t n = n_;
  size_t i = p_.pos;
  // Values deeper than this many open containers fail.
  const int64_t room = static_cast<int64_t>(p_.max_depth) - depth;
  // The tops of both stacks are kept in locals too and written back when the parse ends.
  Json* cells = values_.data();
  size_t cell_count = values_.size();
  size_t cell_capacity = values_.capacity();
  auto push_cell = [&]() -> Json& {
    if (cell_count == cell_capacity) {
      values_.forget_from(cell_count);
      values_.grow();
      cells = values_.data();
      cell_capacity = values_.capacity();
    }
    return *new (cells + cell_count++) Json();
  };
  Open* opens = open_.data();
  size_t open_count = 0;
  auto push_open = [&](bool object) {
    if (open_count == open_.size()) {
      open_.resize(open_count < 16 ? 16 : open_count * 2);
      opens = open_.data();
    }
    opens[open_count++] = Open{cell_count, object};
  };
  auto fail = [&] {
    values_.forget_from(cell_count);  // the cells left behind are dropped when the parse ends
    p_.pos = i == kFailed ? n : i;
    return zw::Err(ParseFailure{});
  };
  for (;;) {
    // A value starts at i, at depth `depth` plus the containers still open.
    if (static_cast<int64_t>(open_count) > room || i >= n) return fail();
    Json* slot = open_count == 0 ? &result : &push_cell();
    switch (s[i]) {
      case '[':
        i = skip_space(i + 1);
        if (i < n && s[i] == ']') {
          ++i;
          new (slot) Json(Json::array());
          break;
        }
        push_open(false);
        continue;
      case '{':
        i = skip_space(i + 1);
        if (i < n && s[i] == '}') {
          ++i;
          new (slot) Json(Json::object());
          break;
        }
        push_open(true);
        i = key(i, push_cell());
        if (i == kFailed) return fail();
        continue;
      case '"':
        i = string(i, *slot);
        if (i == kFailed) return fail();
        break;
      case 't':
        if (n - i < 4 || std::memcmp(s + i, "true", 4) != 0) return fail();
        i += 4;
        new (slot) Json(true);
        break;
      case 'f':
        if (n - i < 5 || std::memcmp(s + i, "false", 5) != 0) return fail();
        i += 5;
        new (slot) Json(false);
        break;
      case 'n':
        if (n - i < 4 || std::memcmp(s + i, "null", 4) != 0) return fail();
        i += 4;
        break;  // the cell is null already
      default:
        i = number(i, *slot);
        if (i == kFailed) return fail();
        break;
    }
    // A value is complete: go on in the innermost open container, closing those that end.
    for (;;) {
      if (open_count == 0) {
        values_.forget_from(cell_count);
        p_.pos = i;
        return result;
      }
      i = skip_space(i);
      if (i >= n) return fail();
      const char c = s[i];
      const Open top = opens[open_count - 1];
      if (c == ',') {
        i = skip_space(i + 1);
        if (top.object) {
          i = key(i, push_cell());
          if (i == kFailed) return fail();
        }
        break;  // the next element or member value follows
      }
      if (c != (top.object ? '}' : ']')) return fail();
      ++i;
      Json* cell = open_count == 1 ? &result : &cells[top.base - 1];
      const size_t count = cell_count - top.base;
      if (top.object)
        new (cell) Json(Json::adopt_object(cells + top.base, count / 2, arena_));
      else
        new (cell) Json(Json::adopt_array(cells + top.base, count, arena_));
      cell_count = top.base;  // the container took the cells over: forget them
      --open_count;
    }
  }
}

size_t Parser::Run::key(size_t i, Json& out) {
  if (i >= n_ || s_[i] != '"') return kFailed;
  i = string(i, out);
  if (i == kFailed) return kFailed;
  i = skip_space(i);
  if (i >= n_ || s_[i] != ':') return kFailed;
  return skip_space(i + 1);
}

void Parser::Run::append_unit(uint32_t unit) {
  if (unit >= 0xD800 && unit <= 0xDFFF && !p_.keep_lone_surrogates) unit = 0xFFFD;
  append_utf8(scratch_, unit);
}

// A string; i is at its opening quote.
size_t Parser::Run::string(size_t i, Json& out) {
  const size_t start = i + 1;
  // Fast path: no escapes, the bytes are taken as they stand.
  i = start + first_stop(s_ + start, n_ - start, false);
  if (i < n_ && s_[i] == '"') {
    size_t len = i - start;
    if (len <= Json::kSmallCapacity && n_ - start >= Json::kSmallCapacity)
      out.init_small_string(s_ + start, len);
    else
      new (&out) Json(Json::adopt_string(std::string_view(s_ + start, len), arena_));
    return i + 1;
  }
  return escaped_string(start, i, out);
}

// The rest of a string from its first stop byte at i that is not the closing quote; its bytes
// begin at start.
size_t Parser::Run::escaped_string(size_t start, size_t i, Json& out) {
  scratch_.assign(s_ + start, i - start);
  for (;;) {
    if (i >= n_) return kFailed;
    unsigned char c = static_cast<unsigned char>(s_[i]);
    if (c == '"') break;
    if (c < 0x20) return kFailed;  // raw control bytes are not allowed
    if (c != '\\') {
      size_t run = i;
      i += first_stop(s_ + i, n_ - i, false);
      scratch_.append(s_ + run, i - run);
      continue;
    }
    if (++i >= n_) return kFailed;
    if (s_[i] != 'u') {
      char decoded = short_escape(s_[i]);
      if (decoded == 0) return kFailed;
      scratch_.push_back(decoded);
      ++i;
      continue;
    }
    uint32_t unit;
    if (!read_hex4(p_.text, ++i, unit)) return kFailed;
    i += 4;
    if (unit >= 0xD800 && unit <= 0xDBFF && n_ - i >= 2 && s_[i] == '\\' && s_[i + 1] == 'u') {
      uint32_t low;
      if (!read_hex4(p_.text, i + 2, low)) return kFailed;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        append_utf8(scratch_, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        i += 6;
        continue;
      }
      // Not a low surrogate: the high one stands alone and the second escape is read again.
    }
    append_unit(unit);
  }
  new (&out) Json(Json::adopt_string(scratch_, arena_));
  return i + 1;
}

// A number: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
size_t Parser::Run::number(size_t i, Json& out) {
  const char* const s = s_;
  const size_t n = n_;
  const size_t start = i;
  const bool negative = i < n && s[i] == '-';
  if (negative) ++i;
  if (i >= n || !is_digit(s[i])) return kFailed;
  // The digits of the integer and fraction parts as one integer. It is only used while there are
  // at most 19 of them (exact_decimal), so it may wrap on longer runs.
  uint64_t mantissa = 0;
  // Appends the run of digits at i to the mantissa. Digit by digit: the runs of the usual
  // documents are short, and on them this beats converting eight-byte words (whose lane
  // arithmetic sits on the path to every number's value).
  auto digit_run = [&] {
    while (i < n && is_digit(s[i])) mantissa = mantissa * 10 + static_cast<uint64_t>(s[i++] - '0');
  };
  size_t digits;
  if (s[i] == '0') {
    ++i;  // a leading zero ends the integer part and adds nothing to the mantissa
    digits = 0;
  } else {
    const size_t first = i;
    digit_run();
    digits = i - first;
  }
  // The usual case: an integer of at most 15 digits, exact as a double.
  if ((i >= n || (s[i] != '.' && s[i] != 'e' && s[i] != 'E')) && digits <= 15) {
    const double x = static_cast<double>(mantissa);
    new (&out) Json(negative ? -x : x);
    return i;
  }
  int64_t fraction_digits = 0;
  if (i < n && s[i] == '.') {
    ++i;
    if (i >= n || !is_digit(s[i])) return kFailed;
    const size_t first = i;
    digit_run();
    fraction_digits = static_cast<int64_t>(i - first);
    digits += i - first;
  }
  int64_t exponent = 0;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool exponent_negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) exponent_negative = s[i++] == '-';
    if (i >= n || !is_digit(s[i])) return kFailed;
    while (i < n && is_digit(s[i])) {
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
      ++i;
    }
    if (exponent_negative) exponent = -exponent;
  }
  // Fast path: one multiplication or division rounds correctly (the result is exact for
  // integers).
  if (auto x = exact_decimal(mantissa, digits, exponent - fraction_digits)) {
    new (&out) Json(negative ? -*x : *x);
    return i;
  }
  double x;
  if (!convert_number(std::string_view(s + start, i - start), x)) return kFailed;
  new (&out) Json(x);
  return i;
}

zw::Result<Json, ParseFailure> Parser::value(int32_t depth) {
  Run run(*this);
  return run.value(depth);
}

zw::Result<Json, ParseFailure> parse(std::string_view text, int32_t max_depth,
                                     bool keep_lone_surrogates) {
  Parser p(text, max_depth, keep_lone_surrogates);
  while (p.pos < text.size() && is_json_space(static_cast<unsigned char>(text[p.pos]))) ++p.pos;
  auto v = p.value(0);
  if (!v) return v;
  while (p.pos < text.size() && is_json_space(static_cast<unsigned char>(text[p.pos]))) ++p.pos;
  if (p.pos != text.size()) return zw::Err(ParseFailure{});
  return v;
}

double parse_double(std::string_view text) {
  double x = 0.0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), x, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range)
    return out_of_range_value(
        std::string_view(text.data(), static_cast<size_t>(r.ptr - text.data())));
  if (r.ec != std::errc()) return 0.0;
  return x;
}

}  // namespace zwidget_json
