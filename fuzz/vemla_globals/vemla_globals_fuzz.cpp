// Texts through the global functions' text halves, each against a slow reference written from
// the language's algorithms over UTF-16 code units:
//   decodeURI(Component)  Decode unit by unit: the same refusals (the message may differ where the
//                         two orders of checks differ) and the same code units;
//   encodeURI(Component)  decoding the result gives the text back; only kept bytes and "%XX"
//                         with upper-case digits appear; a lone surrogate is refused;
//   unescape              B.2.1.2 unit by unit; escape's result unescapes to the text again;
//   parseInt, parseFloat  radix 10 and the power-of-two radices against the C library's correctly
//                         rounded strtod on the digits (regrouped as hexadecimal), bit for bit.
// The first byte picks the alphabet: raw bytes (with lone surrogates put in), or an alphabet of
// escapes and digits that reaches the algorithms' corners more often; the second byte is a radix.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fatal.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/global_object/escape.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/global_object/number_parsing.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/global_object/uri.h"
#include "vemla-safe/wtf8/wtf8.h"

namespace {

using namespace vemla;
using namespace vemla::global_object;
using Units = std::vector<uint16_t>;

Units units_of(std::string_view wtf8) {
  Units out;
  for (size_t i = 0; i < wtf8.size();) {
    size_t len = 0;
    CodePoint c = wtf8::decode(reinterpret_cast<const uint8_t*>(wtf8.data() + i), &len);
    i += len;
    if (c >= 0x10000) {
      out.push_back(static_cast<uint16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<uint16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<uint16_t>(c));
    }
  }
  return out;
}

int hex(uint16_t u) {
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// ECMAScript Decode ( string, preserveEscapeSet ) over code units; none for a URIError.
std::optional<Units> slow_decode(const Units& s, std::string_view reserved) {
  Units r;
  const size_t len = s.size();
  for (size_t k = 0; k < len; ++k) {
    uint16_t c = s[k];
    if (c != '%') {
      r.push_back(c);
      continue;
    }
    if (k + 3 > len) return std::nullopt;
    int h1 = hex(s[k + 1]), h2 = hex(s[k + 2]);
    if (h1 < 0 || h2 < 0) return std::nullopt;
    const unsigned b = unsigned(h1 << 4 | h2);
    const size_t start = k;
    k += 2;
    if (b < 0x80) {
      if (reserved.find(char(b)) != std::string_view::npos) r.insert(r.end(), s.begin() + start, s.begin() + k + 1);
      else r.push_back(uint16_t(b));
      continue;
    }
    int n = 0;
    while (n < 8 && (b & (0x80u >> n))) ++n;
    if (n == 1 || n > 4) return std::nullopt;
    std::string octets(1, char(b));
    if (k + 3 * size_t(n - 1) >= len) return std::nullopt;
    for (int j = 1; j < n; ++j) {
      ++k;
      if (s[k] != '%') return std::nullopt;
      int a1 = hex(s[k + 1]), a2 = hex(s[k + 2]);
      if (a1 < 0 || a2 < 0) return std::nullopt;
      octets.push_back(char(a1 << 4 | a2));
      k += 2;
    }
    if (!wtf8::is_utf8(octets)) return std::nullopt;
    Units u = units_of(octets);
    r.insert(r.end(), u.begin(), u.end());
  }
  return r;
}

// ECMAScript unescape ( string ) over code units.
Units slow_unescape(const Units& s) {
  Units r;
  const size_t len = s.size();
  for (size_t k = 0; k < len; ++k) {
    uint16_t c = s[k];
    if (c == '%') {
      if (k + 6 <= len && s[k + 1] == 'u' && hex(s[k + 2]) >= 0 && hex(s[k + 3]) >= 0 && hex(s[k + 4]) >= 0 &&
          hex(s[k + 5]) >= 0) {
        c = uint16_t(hex(s[k + 2]) << 12 | hex(s[k + 3]) << 8 | hex(s[k + 4]) << 4 | hex(s[k + 5]));
        k += 5;
      } else if (k + 3 <= len && hex(s[k + 1]) >= 0 && hex(s[k + 2]) >= 0) {
        c = uint16_t(hex(s[k + 1]) << 4 | hex(s[k + 2]));
        k += 2;
      }
    }
    r.push_back(c);
  }
  return r;
}

void check(bool ok, const char* what) {
  if (!ok) zw::fatal(what);
}

void check_uri(std::string_view text) {
  const Units units = units_of(text);
  struct Pair {
    UriSet unescaped, reserved;
    std::string_view reserved_marks;
  };
  const Pair pairs[] = {{UriSet::EncodeUriUnescaped, UriSet::DecodeUriReserved, "#$&+,/:;=?@"},
                        {UriSet::EncodeUriComponentUnescaped, UriSet::DecodeUriComponentReserved, ""}};
  for (const Pair& p : pairs) {
    // Decoding agrees with the slow Decode.
    UriOutcome d = decode_text(text, p.reserved);
    std::optional<Units> slow = slow_decode(units, p.reserved_marks);
    check((d.kind == UriOutcome::Kind::Error) == !slow.has_value(), "decode refuses what Decode accepts, or the reverse");
    if (slow) {
      Units got = d.kind == UriOutcome::Kind::Unchanged ? units : units_of(d.text);
      check(got == *slow, "decode's code units differ from Decode's");
    }
    // Encoding gives back the text through decodeURIComponent.
    auto e = encode_text(text, p.unescaped, UINT64_MAX);
    check(e.has_value(), "encode refused a length");
    check((e->kind == UriOutcome::Kind::Error) == !wtf8::is_utf8(text), "encode's refusal is not the lone surrogate");
    if (e->kind == UriOutcome::Kind::Text) {
      check(e->text.size() == encoded_len(text, p.unescaped), "encoded_len is not the result's length");
      for (size_t i = 0; i < e->text.size(); ++i) {
        const auto b = static_cast<uint8_t>(e->text[i]);
        if (b == '%') {
          check(i + 2 < e->text.size() && hex(uint8_t(e->text[i + 1])) >= 0 && hex(uint8_t(e->text[i + 2])) >= 0 &&
                    !(e->text[i + 1] >= 'a') && !(e->text[i + 2] >= 'a'),
                "an escape without two upper-case digits");
          i += 2;
        } else {
          check(in_uri_set(p.unescaped, b), "an unescaped byte outside the set");
        }
      }
      UriOutcome back = decode_text(e->text, UriSet::DecodeUriComponentReserved);
      check(back.kind == UriOutcome::Kind::Text && back.text == text, "encode then decode is not the text");
    }
  }
  // unescape agrees with B.2.1.2, and unescape(escape(s)) is s.
  std::optional<std::string> u = unescape_text(text);
  check((u ? units_of(*u) : units) == slow_unescape(units), "unescape differs from B.2.1.2");
  std::optional<std::string> esc = escape_text(text);
  if (esc) {
    check(esc->size() == escaped_len(text), "escaped_len is not the result's length");
    std::optional<std::string> back = unescape_text(*esc);
    check(units_of(back ? *back : *esc) == units, "unescape of escape is not the text");
  }
}

// The digits of a run regrouped as a hexadecimal strtod literal, for the power-of-two radices.
std::string hex_literal(std::string_view digits, int bits) {
  std::string binary;
  for (char c : digits) {
    int d = radix_digit_value(static_cast<unsigned char>(c));
    for (int k = bits - 1; k >= 0; --k) binary.push_back(char('0' + ((d >> k) & 1)));
  }
  while (binary.size() % 4) binary.insert(binary.begin(), '0');
  std::string out = "0x";
  for (size_t i = 0; i < binary.size(); i += 4) {
    int v = (binary[i] - '0') * 8 + (binary[i + 1] - '0') * 4 + (binary[i + 2] - '0') * 2 + (binary[i + 3] - '0');
    out.push_back("0123456789abcdef"[v]);
  }
  return out + "p0";
}

bool same(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

void check_numbers(std::string_view text, int radix) {
  // parseInt of a text that is a plain run of digits after an optional sign.
  double got = parse_int_text(text, radix).value;
  std::string_view t = text;
  bool negative = false;
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  const bool prefixed = t.size() >= 2 && t[0] == '0' && (t[1] | 0x20) == 'x';
  if (!prefixed && !t.empty() && (t[0] > ' ' && static_cast<unsigned char>(t[0]) < 0x80)) {
    std::string_view run = t.substr(0, radix_digit_run_len(t, radix));
    int bits = radix == 2 ? 1 : radix == 4 ? 2 : radix == 8 ? 3 : radix == 16 ? 4 : radix == 32 ? 5 : 0;
    std::optional<double> want;
    if (run.empty() && radix >= 2) want = NAN;
    else if (radix == 10) want = std::strtod(std::string(run).c_str(), nullptr);
    else if (bits) want = std::strtod(hex_literal(run, bits).c_str(), nullptr);
    if (want && !run.empty() && negative) *want = -*want;
    if (want) check(same(*want, got), "parseInt differs from the correctly rounded value");
  }
  // parseFloat of a text without white space: strtod on the same prefix (after the words).
  // strtod also reads "inf" in any case, where parseFloat reads only "Infinity": texts with
  // "nf" in any case are left out.
  double f = parse_float_text(text).value;
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  if (!text.empty() && text[0] > ' ' && static_cast<unsigned char>(text[0]) < 0x80 && lower.find("nf") == std::string::npos &&
      text.find_first_of("xXpP") == std::string_view::npos) {
    std::string copy(text);
    char* end = nullptr;
    double want = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str()) want = NAN;
    check(same(want, f), "parseFloat differs from strtod");
  }
}

const char kAlphabet[] = "%%%%uU0123456789aAbBcCdDeEfF8Fx+-.eE \x80\xC3\xA9\xE4\xBD\xED\xA0\xF0\x9F";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 4096) return 0;
  const int radix = data[1] % 40;
  std::string raw;
  if (data[0] & 1) {
    for (size_t i = 2; i < size; ++i) raw.push_back(kAlphabet[data[i] % (sizeof(kAlphabet) - 1)]);
  } else {
    raw.assign(reinterpret_cast<const char*>(data + 2), size - 2);
  }
  Wtf8Buf text = Wtf8Buf::from_bytes_lossy(raw);
  // Put in a lone surrogate now and then.
  if (data[0] & 2) text.push_code_point(0xD800 + (data[0] >> 2));
  if (data[0] & 4) text.push_code_point(0xDC00 + data[1]);
  check_uri(text.as_str().bytes());
  check_numbers(text.as_str().bytes(), radix);
  return 0;
}
