#include "vellum/css/css_tokenizer.h"

#include <array>

#include "base/utf8.h"
#include "cstd/cstd.h"
#include "vellum/css/utf8_strings.h"

namespace vellum {
namespace {

// Appends the UTF-8 form of a code point to a token text.
inline void append_utf8(CssText& out, uint32_t c) {
  uint8_t bytes[4];
  out.append(reinterpret_cast<const char*>(bytes), zw::encode_utf8(c, bytes));
}

constexpr uint32_t kReplacement = zw::kReplacementCharacter;

// Byte classes of the ASCII range; every byte of 0x80 and above is a name code point.
enum ByteClass : uint8_t {
  kLetter = 1,
  kDigit = 2,
  kHex = 4,
  kNameStart = 8,  // letter, "_"
  kName = 16,      // name start, digit, "-"
  kSpace = 32,     // tab, line feed, space
};

constexpr std::array<uint8_t, 128> make_classes() {
  std::array<uint8_t, 128> t{};
  for (int c = 'a'; c <= 'z'; ++c) t[c] |= kLetter | kNameStart | kName;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] |= kLetter | kNameStart | kName;
  for (int c = '0'; c <= '9'; ++c) t[c] |= kDigit | kHex | kName;
  for (int c = 'a'; c <= 'f'; ++c) t[c] |= kHex;
  for (int c = 'A'; c <= 'F'; ++c) t[c] |= kHex;
  t['_'] |= kNameStart | kName;
  t['-'] |= kName;
  t['\t'] |= kSpace;
  t['\n'] |= kSpace;
  t[' '] |= kSpace;
  return t;
}
constexpr std::array<uint8_t, 128> kClasses = make_classes();

inline bool has_class(uint32_t c, uint8_t cls) { return c < 0x80 && (kClasses[c] & cls) != 0; }
inline bool is_name_start(uint32_t c) { return c >= 0x80 || has_class(c, kNameStart); }
inline bool is_name(uint32_t c) { return c >= 0x80 || has_class(c, kName); }
inline bool is_digit(uint32_t c) { return has_class(c, kDigit); }
inline bool is_hex(uint32_t c) { return has_class(c, kHex); }
inline bool is_space(uint32_t c) { return has_class(c, kSpace); }
inline uint32_t hex_value(uint32_t c) {
  return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}
// The length of an overlong form of an ASCII character at `pos` (C0 B4 for "4", its trailing
// bytes taken unchecked, as a lead byte was always read here), or 0. Such a form reads as one
// U+FFFD over all its bytes, where the base decoder would give one U+FFFD per byte.
[[gnu::noinline]] size_t overlong_ascii_length(std::string_view text, size_t pos) {
  size_t p = pos;
  const uint32_t c = utf8_strings::read_utf8_unchecked(text, p);
  return c < 0x80 ? p - pos : 0;
}

// A code point as the tokenizer sees it: 0 at the end or at a NUL byte; ASCII bytes as they are
// (the fast path); longer sequences through the base decoder, a maximal ill-formed subpart or an
// overlong form of an ASCII character read as U+FFFD. A multi-byte read thus never gives an
// ASCII code point, so deciding on code points agrees with consuming ASCII runs byte by byte.
inline uint32_t read_cp(std::string_view text, size_t& pos) {
  if (pos >= text.size()) return 0;
  const uint8_t b = static_cast<uint8_t>(text[pos]);
  if (b < 0x80) [[likely]] {
    if (b == 0) return 0;
    ++pos;
    return b;
  }
  const zw::Utf8Sequence seq =
      zw::decode_utf8(reinterpret_cast<const uint8_t*>(text.data()) + pos, text.size() - pos);
  if (!seq.valid()) [[unlikely]] {
    if (const size_t overlong = overlong_ascii_length(text, pos)) {
      pos += overlong;
      return kReplacement;
    }
  }
  pos += seq.length;
  return seq.code_point;
}

inline bool is_non_printable(uint32_t c) {
  return c <= 0x08 || c == 0x0B || (c >= 0x0E && c <= 0x1F) || c == 0x7F;
}

}  // namespace

uint32_t CssTokenizer::peek(size_t at) const {
  size_t p = at;
  return read_cp(in_, p);
}

uint32_t CssTokenizer::peek_next(size_t at, size_t* after) const {
  size_t p = at;
  const uint32_t c = read_cp(in_, p);
  *after = p;
  return c;
}

// A backslash not followed by a line feed.
bool CssTokenizer::valid_escape(size_t at) const {
  size_t p;
  if (peek_next(at, &p) != '\\') return false;
  return peek(p) != '\n';
}

// Whether the three code points at `at` would start an identifier.
bool CssTokenizer::starts_identifier(size_t at) const {
  size_t p1, p2;
  const uint32_t c1 = peek_next(at, &p1);
  if (c1 == '-') {
    const uint32_t c2 = peek_next(p1, &p2);
    if (c2 == '-' || is_name_start(c2)) return true;
    return c2 == '\\' && peek(p2) != '\n';
  }
  if (is_name_start(c1)) return true;
  return c1 == '\\' && peek(p1) != '\n';
}

void CssTokenizer::skip_comments() {
  while (pos_ + 1 < in_.size() && in_[pos_] == '/' && in_[pos_ + 1] == '*') {
    const size_t end = in_.find("*/", pos_ + 2);
    pos_ = end == std::string::npos ? in_.size() : end + 2;
  }
}

// Consume an escaped code point (after the backslash).
uint32_t CssTokenizer::consume_escape() {
  const uint32_t c = read_cp(in_, pos_);
  if (c == 0) return kReplacement;
  if (!is_hex(c)) return c;
  uint32_t value = hex_value(c);
  for (int i = 0; i < 5 && is_hex(peek(pos_)); ++i) value = value * 16 + hex_value(in_[pos_++]);
  if (is_space(peek(pos_))) ++pos_;
  if (value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return kReplacement;
  return value;
}

// Consume a name: name code points and escapes; anything else is left in place.
void CssTokenizer::consume_name(CssText& out) {
  for (;;) {
    if (pos_ < in_.size()) {
      const uint8_t b = static_cast<uint8_t>(in_[pos_]);
      if (b < 0x80 && (kClasses[b] & kName)) {  // the ASCII fast path
        out.push_back(static_cast<char>(b));
        ++pos_;
        continue;
      }
    }
    size_t after;
    const uint32_t c = peek_next(pos_, &after);
    if (c >= 0x80) {
      pos_ = after;
      append_utf8(out, c);
    } else if (c == '\\' && peek(after) != '\n') {
      pos_ = after;
      append_utf8(out, consume_escape());
    } else {
      return;
    }
  }
}

void CssTokenizer::consume_numeric(CssToken& t) {
  // 1. Collect the number's text and its type.
  const size_t start = pos_;
  if (in_[pos_] == '+' || in_[pos_] == '-') ++pos_;
  while (pos_ < in_.size() && is_digit(static_cast<uint8_t>(in_[pos_]))) ++pos_;
  uint8_t number_type = 0;
  if (pos_ + 1 < in_.size() && in_[pos_] == '.' && is_digit(static_cast<uint8_t>(in_[pos_ + 1]))) {
    pos_ += 2;
    while (pos_ < in_.size() && is_digit(static_cast<uint8_t>(in_[pos_]))) ++pos_;
    number_type = 1;
  }
  if (pos_ + 1 < in_.size() && (in_[pos_] == 'e' || in_[pos_] == 'E')) {
    size_t p = pos_ + 1;
    if (in_[p] == '+' || in_[p] == '-') ++p;
    if (p < in_.size() && is_digit(static_cast<uint8_t>(in_[p]))) {
      pos_ = p;
      while (pos_ < in_.size() && is_digit(static_cast<uint8_t>(in_[pos_]))) ++pos_;
      number_type = 1;
    }
  }
  // 2. Convert it.
  t.n = static_cast<float>(
      css_tokenizer::convert_string_to_number(std::string_view(in_).substr(start, pos_ - start)));
  // 3. A unit, a percent sign, or a plain number.
  if (starts_identifier(pos_)) {
    t.type = CssTokenType::Dimension;
    t.number_type = number_type;
    consume_name(t.str);
  } else if (pos_ < in_.size() && in_[pos_] == '%') {
    ++pos_;
    t.type = CssTokenType::Percentage;
  } else {
    t.type = CssTokenType::Number;
    t.number_type = number_type;
  }
}

void CssTokenizer::consume_ident_like(CssToken& t) {
  consume_name(t.str);
  if (pos_ >= in_.size() || in_[pos_] != '(') {
    t.type = CssTokenType::Ident;
    return;
  }
  ++pos_;
  const CssText& s = t.str;
  const bool url = s.size() == 3 && (s[0] | 0x20) == 'u' && (s[1] | 0x20) == 'r' &&
                   (s[2] | 0x20) == 'l';
  if (!url) {
    t.type = CssTokenType::Function;
    return;
  }
  while (pos_ < in_.size() && is_space(static_cast<uint8_t>(in_[pos_]))) ++pos_;
  if (pos_ < in_.size() && (in_[pos_] == '"' || in_[pos_] == '\'')) {
    // A quoted URL is a function whose argument is a string; one whitespace stays before it.
    if (is_space(static_cast<uint8_t>(in_[pos_ - 1]))) --pos_;
    t.type = CssTokenType::Function;
    return;
  }
  t.str.clear();
  consume_url(t);
}

void CssTokenizer::consume_bad_url_remnants() {
  for (;;) {
    size_t after;
    const uint32_t c = peek_next(pos_, &after);
    if (c == 0) return;
    if (c == ')') {
      pos_ = after;
      return;
    }
    if (c == '\\' && peek(after) != '\n') {
      pos_ = after;
      consume_escape();
      continue;
    }
    pos_ = after;
  }
}

void CssTokenizer::consume_url(CssToken& t) {
  t.type = CssTokenType::Url;
  for (;;) {
    size_t after;
    const uint32_t c = peek_next(pos_, &after);
    if (c == 0) return;
    if (c == ')') {
      pos_ = after;
      return;
    }
    if (is_space(c)) {
      while (pos_ < in_.size() && is_space(static_cast<uint8_t>(in_[pos_]))) ++pos_;
      const uint32_t d = peek(pos_);
      if (d == 0) return;
      if (d == ')') {
        ++pos_;
        return;
      }
      consume_bad_url_remnants();
      t.type = CssTokenType::BadUrl;
      t.str.clear();
      return;
    }
    if (c == '"' || c == '\'' || c == '(' || is_non_printable(c) ||
        (c == '\\' && peek(after) == '\n')) {
      consume_bad_url_remnants();
      t.type = CssTokenType::BadUrl;
      t.str.clear();
      return;
    }
    pos_ = after;
    if (c == '\\') {
      append_utf8(t.str, consume_escape());
    } else {
      append_utf8(t.str, c);
    }
  }
}

void CssTokenizer::consume_string(CssToken& t, char quote) {
  t.type = CssTokenType::String;
  for (;;) {
    // The fast path: plain ASCII bytes other than the quote, a backslash and a line feed.
    while (pos_ < in_.size()) {
      const char b = in_[pos_];
      if (b == quote || b == '\\' || b == '\n' || b == 0 || static_cast<uint8_t>(b) >= 0x80) break;
      t.str.push_back(b);
      ++pos_;
    }
    size_t after;
    const uint32_t c = peek_next(pos_, &after);
    if (c == 0) return;
    if (c == static_cast<uint32_t>(quote)) {
      pos_ = after;
      return;
    }
    if (c == '\n') {
      t.type = CssTokenType::BadString;
      t.str.clear();
      return;
    }
    pos_ = after;
    if (c == '\\') {
      size_t after2;
      const uint32_t d = peek_next(pos_, &after2);
      if (d == 0) continue;  // a backslash at the end is dropped
      if (d == '\n') {
        pos_ = after2;  // a line continuation
        continue;
      }
      append_utf8(t.str, consume_escape());
      continue;
    }
    append_utf8(t.str, c);
  }
}

CssTokens CssTokenizer::tokenize() {
  CssTokens out;
  // Style sheets average about one token per three to four bytes; starting near that saves the
  // early reallocations, each of which touches the whole vector again.
  out.reserve(in_.size() / 4 + 4);
  for (;;) {
    // 1. Skip comments.
    skip_comments();
    // 2. Read one code point and dispatch on it.
    const size_t start = pos_;
    size_t after;
    const uint32_t c = peek_next(pos_, &after);
    if (c == 0) return out;
    CssToken t;
    if (is_space(c)) {
      pos_ = after;
      while (pos_ < in_.size() && is_space(static_cast<uint8_t>(in_[pos_]))) ++pos_;
      t.type = CssTokenType::Whitespace;
    } else if (c == '"' || c == '\'') {
      pos_ = after;
      consume_string(t, static_cast<char>(c));
    } else if (c == '#') {
      pos_ = after;
      if (is_name(peek(pos_)) || valid_escape(pos_)) {
        t.type = CssTokenType::Hash;
        t.hash_type = starts_identifier(pos_) ? 1 : 0;
        consume_name(t.str);
      } else {
        t.type = '#';
      }
    } else if (c == '+' || c == '-' || c == '.') {
      size_t p2;
      const uint32_t c2 = peek_next(after, &p2);
      const bool numeric = is_digit(c2) || (c != '.' && c2 == '.' && is_digit(peek(p2)));
      if (numeric) {
        consume_numeric(t);
      } else if (c == '-' && c2 == '-' && peek(p2) == '>') {
        pos_ = p2 + 1;
        t.type = CssTokenType::Cdc;
      } else if (c == '-' && starts_identifier(pos_)) {
        consume_ident_like(t);
      } else {
        pos_ = after;
        t.type = static_cast<int32_t>(c);
      }
    } else if (c == '<') {
      pos_ = after;
      if (in_.compare(pos_, 3, "!--") == 0) {
        pos_ += 3;
        t.type = CssTokenType::Cdo;
      } else {
        t.type = '<';
      }
    } else if (c == '@') {
      pos_ = after;
      if (starts_identifier(pos_)) {
        t.type = CssTokenType::AtKeyword;
        consume_name(t.str);
      } else {
        t.type = '@';
      }
    } else if (c == '\\') {
      if (peek(after) == '\n') {
        pos_ = after;
        t.type = '\\';
      } else {
        consume_ident_like(t);
      }
    } else if (is_digit(c)) {
      consume_numeric(t);
    } else if (is_name_start(c)) {
      consume_ident_like(t);
    } else {
      pos_ = after;
      t.type = static_cast<int32_t>(c);
    }
    // Every token consumes input; should a branch ever fail to, the code point becomes a
    // delimiter so that tokenizing still ends.
    if (pos_ == start) {
      pos_ = after;
      t = CssToken(static_cast<int32_t>(c < 0x80 ? c : kReplacement));
    }
    // 3. Keep the source text.
    t.repr.assign(in_, start, pos_ - start);
    out.push_back(std::move(t));
  }
}

namespace css_tokenizer {

CssTokens tokenize(std::string_view text) { return CssTokenizer(text).tokenize(); }

double convert_string_to_number(std::string_view text) {
  return static_cast<double>(zwidget_cstd::strtof(text).value);
}

std::string get_repr(const CssTokens& tokens, size_t index, int64_t count, bool insert_spaces) {
  std::string out;
  size_t end = tokens.size();
  if (count >= 0 && index + static_cast<uint64_t>(count) < end) end = index + static_cast<size_t>(count);
  for (size_t i = index; i < end; ++i) {
    tokens[i].append_repr(out, insert_spaces);
    if (insert_spaces) out.push_back(' ');
  }
  if (insert_spaces && !out.empty()) out.pop_back();
  return out;
}

}  // namespace css_tokenizer

std::string_view css_token_type_name(int32_t type) {
  switch (type) {
#define VELLUM_CSS_TOKEN_NAME(name, value) \
  case value:                              \
    return #name;
    VELLUM_CSS_TOKEN_TYPES(VELLUM_CSS_TOKEN_NAME)
#undef VELLUM_CSS_TOKEN_NAME
    default:
      return type > 0 ? "Delim" : "None";
  }
}

std::string CssToken::ident() const {
  if (type != CssTokenType::Ident) return {};
  if (str.size() >= 2 && str[0] == '-' && str[1] == '-') return str.str();
  std::string out = str.str();
  for (char& ch : out)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
  return out;
}

bool CssToken::ident_is(std::string_view lower) const {
  if (type != CssTokenType::Ident || str.size() != lower.size()) return false;
  if (str.size() >= 2 && str[0] == '-' && str[1] == '-') return str == lower;
  for (size_t i = 0; i < str.size(); ++i) {
    char ch = str[i];
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
    if (ch != lower[i]) return false;
  }
  return true;
}

void CssToken::append_repr(std::string& out, bool insert_spaces) const {
  if (type == CssTokenType::CvFunction) {
    out += str;
    out.push_back('(');
    out += css_tokenizer::get_repr(value, 0, -1, insert_spaces);
    out.push_back(')');
  } else if (is_simple_block(type)) {
    out.push_back(block_opener(type));
    out += css_tokenizer::get_repr(value, 0, -1, insert_spaces);
    out.push_back(block_closer(type));
  } else {
    out += repr;
  }
}

std::string CssToken::get_repr(bool insert_spaces) const {
  std::string out;
  append_repr(out, insert_spaces);
  return out;
}

}  // namespace vellum
