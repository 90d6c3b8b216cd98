#include "json/print.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "base/utf8.h"
#include "json/json.h"
#include "json/parse.h"
#include "json/shortest.h"

namespace zwidget_json {

namespace {

// Room for any general-format text of at most 17 digits ("-1.2345678901234567e-308",
// "-0.00012345678901234567") and for the shortest exponent form.
constexpr size_t kNumberRoom = 48;

size_t format_g_into(double x, int digits, char* buf, size_t room) {
  auto r = std::to_chars(buf, buf + room, x, std::chars_format::general, digits < 1 ? 1 : digits);
  return static_cast<size_t>(r.ptr - buf);
}

// Writes the shortest of the 15-, 16- and 17-digit texts that reads back to x into buf; returns
// its length. The shortest round-trip digits d (k of them) decide it without a second conversion:
// a general-format text with p >= k digits is the decimal of p digits nearest to x, so it is at
// least as close as d and reads back too; one with p < k digits cannot read back, or k would not
// be the shortest. So the answer is the text with P = max(k, 15) digits, and that text is d
// itself: for k >= 16 the shortest digits are the nearest k-digit decimal (shortest_decimal breaks
// ties by closeness), and for k <= 15 a normal x lies within half an ulp of d (2^-53 of x), less than
// half a unit in the fifteenth digit (at least 5e-16 of x), so the nearest 15-digit decimal is d
// with zeros that the general format drops. Subnormals have coarser ulps and take a second
// conversion. Only the layout is left: "%g" with precision P places the point, or uses an
// exponent when it is below -4 or at least P.
size_t shortest_into(double x, char* buf) {
  if (x == 0 || !std::isfinite(x)) return format_g_into(x, 17, buf, kNumberRoom);
  if (std::fabs(x) < DBL_MIN) {
    char sci[kNumberRoom];
    auto r = std::to_chars(sci, sci + sizeof sci, x, std::chars_format::scientific);
    int count = 0;
    for (const char* c = sci; c != r.ptr && *c != 'e'; ++c) count += *c >= '0' && *c <= '9';
    return format_g_into(x, count < 15 ? 15 : count, buf, kNumberRoom);
  }
  char* w = buf;
  if (x < 0) *w++ = '-';
  // The digits, and the exponent of the first one.
  const Decimal d = shortest_decimal(x);
  char digits[24];
  const int k = write_u64_digits(d.digits, digits);
  const int exponent = d.exponent + k - 1;
  const int precision = k < 15 ? 15 : k;
  if (exponent < -4 || exponent >= precision) {
    // d.ddde±XX, at least two exponent digits.
    *w++ = digits[0];
    if (k > 1) {
      *w++ = '.';
      std::memcpy(w, digits + 1, static_cast<size_t>(k - 1));
      w += k - 1;
    }
    *w++ = 'e';
    *w++ = exponent < 0 ? '-' : '+';
    int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude >= 100) *w++ = static_cast<char>('0' + magnitude / 100);
    *w++ = static_cast<char>('0' + magnitude / 10 % 10);
    *w++ = static_cast<char>('0' + magnitude % 10);
  } else if (exponent < 0) {
    // Below one: 0.000ddd.
    *w++ = '0';
    *w++ = '.';
    for (int z = -1; z > exponent; --z) *w++ = '0';
    std::memcpy(w, digits, static_cast<size_t>(k));
    w += k;
  } else if (exponent + 1 >= k) {
    // ddd000: an integer (zeros up to the point, which the general format leaves out).
    std::memcpy(w, digits, static_cast<size_t>(k));
    w += k;
    for (int z = k; z <= exponent; ++z) *w++ = '0';
  } else {
    // ddd.ddd
    std::memcpy(w, digits, static_cast<size_t>(exponent + 1));
    w += exponent + 1;
    *w++ = '.';
    std::memcpy(w, digits + exponent + 1, static_cast<size_t>(k - exponent - 1));
    w += k - exponent - 1;
  }
  return static_cast<size_t>(w - buf);
}

// The printer's output cursor: room is made in the string once per piece, then bytes are stored
// without further checks; the destructor cuts the string to what was written.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(out), pos_(out.size()) {}
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer() { out_.resize(pos_); }

  // Room for n more bytes at the cursor; advance() then says how many were written.
  char* room(size_t n) {
    if (out_.size() - pos_ < n) [[unlikely]] grow(n);
    return out_.data() + pos_;
  }
  void advance(size_t n) { pos_ += n; }
  void put(char c) {
    *room(1) = c;
    ++pos_;
  }
  void put(const char* bytes, size_t n) {
    std::memcpy(room(n), bytes, n);
    pos_ += n;
  }

 private:
  void grow(size_t n) {
    size_t want = pos_ + n;
    size_t doubled = out_.size() * 2;
    out_.resize(want < doubled ? doubled : want + 256);
  }

  std::string& out_;
  size_t pos_;
};

// What quote_to writes for each byte: 0 the byte itself, 'u' the \u00XX form, else the letter
// after a backslash.
struct QuoteTable {
  char escape[256] = {};
  constexpr QuoteTable() {
    for (int c = 0; c < 0x20; ++c) escape[c] = 'u';
    escape[0x08] = 'b';
    escape[0x09] = 't';
    escape[0x0A] = 'n';
    escape[0x0C] = 'f';
    escape[0x0D] = 'r';
    escape[static_cast<unsigned char>('"')] = '"';
    escape[static_cast<unsigned char>('\\')] = '\\';
  }
};
constexpr QuoteTable kQuote;

// Whether any of the eight bytes of v needs an escape: a control byte, '"' or '\\'. The byte
// tests are exact for "is there one" (a borrow can only flag bytes above a real match).
inline bool has_escape_byte(uint64_t v) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighs = 0x8080808080808080u;
  const uint64_t quote = v ^ (kOnes * '"');
  const uint64_t backslash = v ^ (kOnes * '\\');
  return (((v - kOnes * 0x20) & ~v) | ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash)) & kHighs;
}

}  // namespace

namespace {

void number_to(double x, Writer& out) {
  if (!std::isfinite(x)) {
    out.put("null", 4);
    return;
  }
  char* buf = out.room(kNumberRoom);
  if (x == std::floor(x) && std::fabs(x) < 1e15) {
    // Exact as a 64-bit integer; negative zero becomes 0.
    auto r = std::to_chars(buf, buf + kNumberRoom, static_cast<int64_t>(x));
    out.advance(static_cast<size_t>(r.ptr - buf));
    return;
  }
  out.advance(shortest_into(x, buf));
}

void quote_to(std::string_view bytes, Writer& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.put('"');
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p < end) {
    const char* run = p;
    // Eight bytes at a time while none needs an escape, then byte by byte.
    while (end - p >= 8) {
      uint64_t v;
      std::memcpy(&v, p, 8);
      if (has_escape_byte(v)) break;
      p += 8;
    }
    while (p < end && kQuote.escape[static_cast<unsigned char>(*p)] == 0) ++p;
    out.put(run, static_cast<size_t>(p - run));
    if (p == end) break;
    unsigned char c = static_cast<unsigned char>(*p++);
    char e = kQuote.escape[c];
    if (e == 'u') {
      char u[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      out.put(u, 6);
    } else {
      char s[2] = {'\\', e};
      out.put(s, 2);
    }
  }
  out.put('"');
}

}  // namespace

void number_to(double x, std::string& out) {
  Writer w(out);
  number_to(x, w);
}

std::string number(double x) {
  std::string out;
  number_to(x, out);
  return out;
}

std::string shortest_of_15_to_17(double x) {
  char buf[kNumberRoom];
  return std::string(buf, shortest_into(x, buf));
}

std::string format_g(double x, int digits) {
  if (digits <= 17) {
    char buf[kNumberRoom];
    return std::string(buf, format_g_into(x, digits, buf, sizeof buf));
  }
  // Longer than any caller needs, but still exact.
  size_t room = static_cast<size_t>(digits) + kNumberRoom;
  std::unique_ptr<char[]> buf(new char[room]);
  return std::string(buf.get(), format_g_into(x, digits, buf.get(), room));
}

std::string to_chars_shortest(double x) {
  char sci[kNumberRoom];
  auto r = std::to_chars(sci, sci + sizeof sci, x, std::chars_format::scientific);
  std::string_view text(sci, static_cast<size_t>(r.ptr - sci));
  if (!std::isfinite(x)) return std::string(text);
  // Digits d1..dn, the exponent X of d1, and the sign.
  bool negative = text[0] == '-';
  std::string digits;
  size_t i = negative ? 1 : 0;
  for (; i < text.size() && text[i] != 'e'; ++i)
    if (text[i] != '.') digits.push_back(text[i]);
  int exponent = 0;
  std::from_chars(text.data() + i + 1 + (text[i + 1] == '+' ? 1 : 0), text.data() + text.size(),
                  exponent);
  const std::string sign = negative ? "-" : "";
  const int n = static_cast<int>(digits.size());
  // The exponent form.
  std::string a = sign + digits[0];
  if (n > 1) a += "." + digits.substr(1);
  int magnitude = exponent < 0 ? -exponent : exponent;
  a += exponent < 0 ? "e-" : "e+";
  if (magnitude < 10) a += '0';
  a += std::to_string(magnitude);
  // The positional form.
  std::string b;
  if (exponent < 0) {
    b = sign + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  } else if (exponent + 1 < n) {
    b = sign + digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
        digits.substr(static_cast<size_t>(exponent + 1));
  } else {
    char fixed[400];  // the largest double has 309 integer digits
    auto f = std::to_chars(fixed, fixed + sizeof fixed, x, std::chars_format::fixed, 0);
    b.assign(fixed, static_cast<size_t>(f.ptr - fixed));
  }
  // The shorter; a tie goes to the positional form.
  return a.size() < b.size() ? a : b;
}

void quote_to(std::string_view bytes, std::string& out) {
  Writer w(out);
  quote_to(bytes, w);
}

std::string to_valid_utf8(std::string_view text) { return zw::replace_ill_formed_utf8(text); }

// ---- Json::dump -----------------------------------------------------------------------------

void Json::dump_to(std::string& text) const {
  // The containers being written, innermost last; a container's cells are looked up once.
  struct Open {
    const Json* items;    // an Array's elements
    const Member* pairs;  // an Object's pairs
    size_t count;
    size_t next;
    bool object;
  };
  std::vector<Open> open;
  open.reserve(16);
  Writer out(text);
  // A small string whose bytes need no escape is written with two fixed-size copies: its 14
  // bytes of room are tested eight at a time, the unused ones made plain letters first.
  auto put_string = [&out](const Json& s) {
    if (s.tag_ == kSmallString) {
      const size_t len = s.raw_[kSmallCapacity];
      const auto* cell = reinterpret_cast<const unsigned char*>(&s);
      uint64_t a, b;
      std::memcpy(&a, cell, 8);
      std::memcpy(&b, cell + 8, 8);
      constexpr uint64_t kLetters = 0x6161616161616161u;
      const uint64_t keep_a = len >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * len)) - 1;
      const uint64_t keep_b = len <= 8 ? 0 : (uint64_t{1} << (8 * (len - 8))) - 1;
      if (!has_escape_byte((a & keep_a) | (kLetters & ~keep_a)) &&
          !has_escape_byte((b & keep_b) | (kLetters & ~keep_b))) {
        char* w = out.room(sizeof(Json) + 2);
        w[0] = '"';
        std::memcpy(w + 1, cell, sizeof(Json));
        w[1 + len] = '"';
        out.advance(len + 2);
        return;
      }
    }
    quote_to(s.as_string(), out);
  };
  const Json* v = this;
  for (;;) {
    switch (v->kind()) {
      case Kind::Null:
        out.put("null", 4);
        break;
      case Kind::Bool:
        if (v->as_bool())
          out.put("true", 4);
        else
          out.put("false", 5);
        break;
      case Kind::Number:
        number_to(v->as_number(), out);
        break;
      case Kind::String:
        put_string(*v);
        break;
      case Kind::Array: {
        out.put('[');
        std::span<const Json> items = v->items();
        open.push_back({items.data(), nullptr, items.size(), 0, false});
        break;
      }
      case Kind::Object: {
        out.put('{');
        std::span<const Member> pairs = v->members();
        open.push_back({nullptr, pairs.data(), pairs.size(), 0, true});
        break;
      }
    }
    // Find the next value to write, closing the containers that are done.
    for (;;) {
      if (open.empty()) return;
      Open& top = open.back();
      if (top.next == top.count) {
        out.put(top.object ? '}' : ']');
        open.pop_back();
        continue;
      }
      if (top.next > 0) out.put(',');
      if (!top.object) {
        v = &top.items[top.next++];
      } else {
        const Member& m = top.pairs[top.next++];
        put_string(m.key_);
        out.put(':');
        v = &m.value;
      }
      break;
    }
  }
}

std::string Json::dump() const {
  std::string out;
  dump_to(out);
  return out;
}

std::string Json::dump_lossy() const {
  return zw::make_valid_utf8(dump());
}

}  // namespace zwidget_json
