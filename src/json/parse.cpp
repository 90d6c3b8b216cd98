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

namespace zwidget_json {

namespace {

bool is_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// Bytes that end the plain run of a string: the quote, the backslash and control bytes.
struct StringStops {
  bool stop[256] = {};
  constexpr StringStops() {
    for (int c = 0; c < 0x20; ++c) stop[c] = true;
    stop[static_cast<unsigned char>('"')] = true;
    stop[static_cast<unsigned char>('\\')] = true;
  }
};
constexpr StringStops kStops;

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
  Json& operator[](size_t i) { return data_[i]; }
  // The cells from `n` on were relocated into a container: forget them.
  void forget_from(size_t n) { size_ = n; }
  // Drops every cell (those a failed parse left behind).
  void clear() {
    for (size_t i = 0; i < size_; ++i) data_[i].~Json();
    size_ = 0;
  }
  void free_storage() {
    clear();
    ::operator delete(data_);
    data_ = nullptr;
    capacity_ = 0;
  }

 private:
  void grow() {
    size_t want = capacity_ < 256 ? 256 : capacity_ * 2;
    auto* bigger = static_cast<Json*>(::operator new(want * sizeof(Json)));
    if (size_ != 0) std::memcpy(static_cast<void*>(bigger), static_cast<const void*>(data_), size_ * sizeof(Json));
    ::operator delete(data_);
    data_ = bigger;
    capacity_ = want;
  }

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

// The parse in progress: the parser's state plus the values of the containers still open.
class Parser::Run {
 public:
  explicit Run(Parser& p)
      : p_(p),
        s_(p.text.data()),
        n_(p.text.size()),
        stacks_(t_stacks.busy ? own_ : t_stacks),
        open_(stacks_.open),
        values_(stacks_.values),
        scratch_(stacks_.scratch) {
    stacks_.busy = true;
  }
  ~Run() { stacks_.done(); }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  zw::Result<Json, ParseFailure> value(int32_t depth);

 private:
  using Open = OpenContainer;

  void skip_space() {
    while (p_.pos < n_ && is_space(static_cast<unsigned char>(s_[p_.pos]))) ++p_.pos;
  }
  bool literal(const char* word, size_t len) {
    if (n_ - p_.pos < len || std::memcmp(s_ + p_.pos, word, len) != 0) return false;
    p_.pos += len;
    return true;
  }
  // These build into `out`, a null cell.
  bool string(Json& out);
  bool key();
  bool number(Json& out);
  void append_unit(uint32_t unit);

  Parser& p_;
  const char* s_;
  size_t n_;
  ParseStacks own_;  // used only when this thread's stacks are taken
  ParseStacks& stacks_;
  std::vector<Open>& open_;
  CellStack& values_;
  std::string& scratch_;
};

zw::Result<Json, ParseFailure> Parser::Run::value(int32_t depth) {
  // Every value is built in its final cell: `result` for the outermost one, else a cell pushed on
  // values_ (a container's own cell sits just below its first element). Building in place keeps
  // a freshly written cell from being copied while its bytes are still in flight.
  Json result;
  for (;;) {
    // A value starts at pos, at depth `depth` plus the containers still open.
    if (static_cast<int64_t>(depth) + static_cast<int64_t>(open_.size()) > p_.max_depth ||
        p_.pos >= n_)
      return zw::Err(ParseFailure{});
    Json* slot = open_.empty() ? &result : &values_.emplace_back();
    switch (s_[p_.pos]) {
      case '[':
        ++p_.pos;
        skip_space();
        if (p_.pos < n_ && s_[p_.pos] == ']') {
          ++p_.pos;
          new (slot) Json(Json::array());
          break;
        }
        open_.push_back({values_.size(), false});
        continue;
      case '{':
        ++p_.pos;
        skip_space();
        if (p_.pos < n_ && s_[p_.pos] == '}') {
          ++p_.pos;
          new (slot) Json(Json::object());
          break;
        }
        open_.push_back({values_.size(), true});
        if (!key()) return zw::Err(ParseFailure{});
        continue;
      case '"':
        if (!string(*slot)) return zw::Err(ParseFailure{});
        break;
      case 't':
        if (!literal("true", 4)) return zw::Err(ParseFailure{});
        new (slot) Json(true);
        break;
      case 'f':
        if (!literal("false", 5)) return zw::Err(ParseFailure{});
        new (slot) Json(false);
        break;
      case 'n':
        if (!literal("null", 4)) return zw::Err(ParseFailure{});
        break;  // the cell is null already
      default:
        if (!number(*slot)) return zw::Err(ParseFailure{});
        break;
    }
    // A value is complete: go on in the innermost open container, closing those that end.
    for (;;) {
      if (open_.empty()) return result;
      skip_space();
      if (p_.pos >= n_) return zw::Err(ParseFailure{});
      char c = s_[p_.pos];
      const Open top = open_.back();
      if (c == ',') {
        ++p_.pos;
        skip_space();
        if (top.object && !key()) return zw::Err(ParseFailure{});
        break;  // the next element or member value follows
      }
      if (c != (top.object ? '}' : ']')) return zw::Err(ParseFailure{});
      ++p_.pos;
      Json* cell = open_.size() == 1 ? &result : &values_[top.base - 1];
      Json* first = values_.data() + top.base;
      size_t count = values_.size() - top.base;
      if (top.object)
        new (cell) Json(Json::adopt_object(first, count / 2));
      else
        new (cell) Json(Json::adopt_array(first, count));
      values_.forget_from(top.base);  // the container took the cells over
      open_.pop_back();
    }
  }
}

// A member key must begin exactly at pos; then optional space, a colon and optional space.
bool Parser::Run::key() {
  if (p_.pos >= n_ || s_[p_.pos] != '"') return false;
  if (!string(values_.emplace_back())) return false;
  skip_space();
  if (p_.pos >= n_ || s_[p_.pos] != ':') return false;
  ++p_.pos;
  skip_space();
  return true;
}

void Parser::Run::append_unit(uint32_t unit) {
  if (unit >= 0xD800 && unit <= 0xDFFF && !p_.keep_lone_surrogates) unit = 0xFFFD;
  append_utf8(scratch_, unit);
}

// A string; pos is at its opening quote.
bool Parser::Run::string(Json& out) {
  size_t i = p_.pos + 1;
  size_t start = i;
  // Fast path: no escapes, the bytes are taken as they stand.
  while (i < n_ && !kStops.stop[static_cast<unsigned char>(s_[i])]) ++i;
  if (i < n_ && s_[i] == '"') {
    size_t len = i - start;
    if (len <= Json::kSmallCapacity && n_ - start >= Json::kSmallCapacity)
      out.init_small_string(s_ + start, len);
    else
      new (&out) Json(std::string_view(s_ + start, len));
    p_.pos = i + 1;
    return true;
  }
  scratch_.assign(s_ + start, i - start);
  for (;;) {
    if (i >= n_) return false;
    unsigned char c = static_cast<unsigned char>(s_[i]);
    if (c == '"') break;
    if (c < 0x20) return false;  // raw control bytes are not allowed
    if (c != '\\') {
      size_t run = i;
      while (i < n_ && !kStops.stop[static_cast<unsigned char>(s_[i])]) ++i;
      scratch_.append(s_ + run, i - run);
      continue;
    }
    if (++i >= n_) return false;
    if (s_[i] != 'u') {
      char decoded = short_escape(s_[i]);
      if (decoded == 0) return false;
      scratch_.push_back(decoded);
      ++i;
      continue;
    }
    uint32_t unit;
    if (!read_hex4(p_.text, ++i, unit)) return false;
    i += 4;
    if (unit >= 0xD800 && unit <= 0xDBFF && n_ - i >= 2 && s_[i] == '\\' && s_[i + 1] == 'u') {
      uint32_t low;
      if (!read_hex4(p_.text, i + 2, low)) return false;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        append_utf8(scratch_, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        i += 6;
        continue;
      }
      // Not a low surrogate: the high one stands alone and the second escape is read again.
    }
    append_unit(unit);
  }
  new (&out) Json(std::string_view(scratch_));
  p_.pos = i + 1;
  return true;
}

// A number: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
bool Parser::Run::number(Json& out) {
  size_t start = p_.pos;
  size_t i = start;
  bool negative = false;
  if (i < n_ && s_[i] == '-') {
    negative = true;
    ++i;
  }
  if (i >= n_ || !is_digit(s_[i])) return false;
  // The digits of the integer and fraction parts as one integer, while it stays exact.
  uint64_t mantissa = 0;
  size_t digits = 0;
  auto take_digit = [&](char c) {
    if (digits < 19) mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
    ++digits;
  };
  if (s_[i] == '0') {
    ++i;  // a leading zero ends the integer part
  } else {
    while (i < n_ && is_digit(s_[i])) take_digit(s_[i++]);
  }
  int64_t fraction_digits = 0;
  if (i < n_ && s_[i] == '.') {
    ++i;
    if (i >= n_ || !is_digit(s_[i])) return false;
    size_t first = i;
    while (i < n_ && is_digit(s_[i])) take_digit(s_[i++]);
    fraction_digits = static_cast<int64_t>(i - first);
  }
  int64_t exponent = 0;
  if (i < n_ && (s_[i] == 'e' || s_[i] == 'E')) {
    ++i;
    bool exponent_negative = false;
    if (i < n_ && (s_[i] == '+' || s_[i] == '-')) exponent_negative = s_[i++] == '-';
    if (i >= n_ || !is_digit(s_[i])) return false;
    while (i < n_ && is_digit(s_[i])) {
      if (exponent < 100000) exponent = exponent * 10 + (s_[i] - '0');
      ++i;
    }
    if (exponent_negative) exponent = -exponent;
  }
  p_.pos = i;
  // Fast path: one multiplication or division rounds correctly (the result is exact for
  // integers).
  if (auto x = exact_decimal(mantissa, digits, exponent - fraction_digits)) {
    new (&out) Json(negative ? -*x : *x);
    return true;
  }
  double x;
  if (!convert_number(std::string_view(s_ + start, i - start), x)) return false;
  new (&out) Json(x);
  return true;
}

zw::Result<Json, ParseFailure> Parser::value(int32_t depth) {
  Run run(*this);
  return run.value(depth);
}

zw::Result<Json, ParseFailure> parse(std::string_view text, int32_t max_depth,
                                     bool keep_lone_surrogates) {
  Parser p(text, max_depth, keep_lone_surrogates);
  while (p.pos < text.size() && is_space(static_cast<unsigned char>(text[p.pos]))) ++p.pos;
  auto v = p.value(0);
  if (!v) return v;
  while (p.pos < text.size() && is_space(static_cast<unsigned char>(text[p.pos]))) ++p.pos;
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
