// Texts through the conversions, each against a slow reference written from the grammar:
//   StringToNumber   the StringNumericLiteral grammar checked character by character, the value
//                    from the C library's correctly rounded strtod (binary and octal digits
//                    regrouped as hexadecimal), compared bit for bit;
//   StringToBigInt   the StringIntegerLiteral grammar: refusal, radix, sign and significant digits;
//                    the value made from them is inline exactly within -2^55 .. 2^55 - 1, and its
//                    decimal text parses back to an equal BigInt (a decimal literal's text is its
//                    own significant digits);
//   integer keys     a text is an Integer key exactly when it is the decimal form of an integer
//                    within +-(2^53 - 1), and such a key's digits are the text again.
// The first byte picks the alphabet: raw bytes, or a numeric alphabet that reaches the grammar's
// corners more often.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/fatal.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/numeric_text.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/types/bigint.h"

namespace {

// --- The reference -------------------------------------------------------------------------------

bool is_js_space(uint32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0xA0: case 0x1680: case 0x2028:
    case 0x2029: case 0x202F: case 0x205F: case 0x3000: case 0xFEFF: return true;
    default: return c >= 0x2000 && c <= 0x200A;
  }
}

// The code point at `i` and its length; an invalid or overlong sequence is one byte that is no space.
uint32_t decode(std::string_view s, size_t i, size_t& len) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  len = 1;
  if (c < 0x80) return c;
  size_t n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0xFFFFFFFF;
  uint32_t cp = c & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    unsigned char b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0xFFFFFFFF;
    cp = (cp << 6) | (b & 0x3F);
  }
  // An overlong form (C0 8D for a carriage return) is no code point.
  static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n]) return 0xFFFFFFFF;
  len = n;
  return cp;
}

std::string_view slow_trim(std::string_view s) {
  size_t begin = 0;
  while (begin < s.size()) {
    size_t len;
    if (!is_js_space(decode(s, begin, len))) break;
    begin += len;
  }
  // The end: find the last code point that is no space by walking from the start.
  size_t end = begin, i = begin;
  while (i < s.size()) {
    size_t len;
    uint32_t c = decode(s, i, len);
    i += len;
    if (!is_js_space(c)) end = i;
  }
  return s.substr(begin, end - begin);
}

bool all_digits(std::string_view s, int radix) {
  if (s.empty()) return false;
  for (char c : s) {
    int d = c >= '0' && c <= '9' ? c - '0' : (c | 0x20) >= 'a' && (c | 0x20) <= 'z' ? (c | 0x20) - 'a' + 10 : 99;
    if (d >= radix) return false;
  }
  return true;
}

int prefix_radix(std::string_view t) {
  if (t.size() < 2 || t[0] != '0') return 0;
  char p = static_cast<char>(t[1] | 0x20);
  return p == 'x' ? 16 : p == 'o' ? 8 : p == 'b' ? 2 : 0;
}

// Binary or octal digits as hexadecimal ones (value unchanged).
std::string as_hex(std::string_view digits, int radix) {
  if (radix == 16) return std::string(digits);
  const int bits = radix == 2 ? 1 : 3;
  std::string bitstring;
  for (char c : digits) {
    int d = c - '0';
    for (int k = bits - 1; k >= 0; --k) bitstring += ((d >> k) & 1) ? '1' : '0';
  }
  while (bitstring.size() % 4) bitstring.insert(bitstring.begin(), '0');
  std::string hex;
  for (size_t i = 0; i < bitstring.size(); i += 4) {
    int v = (bitstring[i] - '0') * 8 + (bitstring[i + 1] - '0') * 4 + (bitstring[i + 2] - '0') * 2 + (bitstring[i + 3] - '0');
    hex += "0123456789abcdef"[v];
  }
  return hex;
}

// StrUnsignedDecimalLiteral without "Infinity": digits [. digits] | . digits, then an exponent.
bool decimal_literal(std::string_view t) {
  size_t i = 0, int_digits = 0, frac_digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++int_digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++frac_digits;
  }
  if (int_digits + frac_digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == t.size();
}

double reference_number(std::string_view text) {
  std::string_view t = slow_trim(text);
  if (t.empty()) return 0.0;
  if (int radix = prefix_radix(t)) {
    std::string_view digits = t.substr(2);
    if (!all_digits(digits, radix)) return NAN;
    return std::strtod(("0x" + as_hex(digits, radix)).c_str(), nullptr);
  }
  bool negative = false;
  std::string_view u = t;
  if (u[0] == '+' || u[0] == '-') {
    negative = u[0] == '-';
    u.remove_prefix(1);
  }
  double x;
  if (u == "Infinity") {
    x = INFINITY;
  } else if (decimal_literal(u)) {
    x = std::strtod(std::string(u).c_str(), nullptr);
  } else {
    return NAN;
  }
  return negative ? -x : x;
}

void check_number(std::string_view text) {
  double got = vemla::numeric_text::string_to_number(text);
  double want = reference_number(text);
  if (std::isnan(want)) {
    if (!std::isnan(got)) zw::fatal("StringToNumber gave a number for a text that is no numeric literal");
    return;
  }
  uint64_t a, b;
  std::memcpy(&a, &got, 8);
  std::memcpy(&b, &want, 8);
  if (a != b) zw::fatal("StringToNumber differs from the exact reference");
}

// The BigInt of a literal's significant digits, against its decimal text and the inline range.
void check_big_int_value(std::string_view digits, int radix, bool negative) {
  auto magnitude = brontal::BigUint::from_str_radix(digits, static_cast<uint32_t>(radix));
  if (!magnitude) zw::fatal("significant digits that do not parse");
  brontal::Sign sign = negative ? brontal::Sign::Negative : brontal::Sign::Positive;
  brontal::BigInt exact = brontal::BigInt::from_biguint(sign, std::move(*magnitude));
  vemla::Heap heap;
  vemla::BigInt b = vemla::BigInt::from_brontal(heap, exact);
  bool in_range = exact >= brontal::BigInt::from_i64(vemla::kSmallBigIntMin) &&
                  exact <= brontal::BigInt::from_i64(vemla::kSmallBigIntMax);
  if (b.is_small() != in_range) zw::fatal("a BigInt outside its canonical form");
  std::string text = b.to_decimal(heap);
  if (radix == 10 && text != (negative ? "-" : "") + std::string(digits)) zw::fatal("a decimal BigInt prints otherwise");
  std::string_view body = text;
  bool back_negative = !body.empty() && body[0] == '-';
  if (back_negative) body.remove_prefix(1);
  auto back = brontal::BigUint::from_str_radix(body, 10);
  if (!back) zw::fatal("a BigInt's decimal text does not parse");
  vemla::BigInt again = vemla::BigInt::from_brontal(
      heap, brontal::BigInt::from_biguint(back_negative ? brontal::Sign::Negative : brontal::Sign::Positive, std::move(*back)));
  if (!vemla::BigInt::equal(heap, b, again) || vemla::BigInt::less_than(heap, b, again)) {
    zw::fatal("a BigInt's decimal text parses to another value");
  }
}

void check_big_int(std::string_view text) {
  using vemla::numeric_text::BigIntTextError;
  vemla::numeric_text::BigIntText got = vemla::numeric_text::scan_big_int_text(text);
  std::string_view t = slow_trim(text);
  int radix = 10;
  bool negative = false;
  std::string_view digits = t;
  bool valid = true;
  if (t.empty()) {
    digits = {};
  } else if (int r = prefix_radix(t)) {
    radix = r;
    digits = t.substr(2);
    valid = all_digits(digits, radix);
  } else {
    if (t[0] == '+' || t[0] == '-') {
      negative = t[0] == '-';
      digits.remove_prefix(1);
    }
    valid = all_digits(digits, 10);
  }
  if (!valid) {
    if (got.error != BigIntTextError::Syntax) zw::fatal("StringToBigInt accepted a text that is no StringIntegerLiteral");
    return;
  }
  if (got.error == BigIntTextError::Syntax) zw::fatal("StringToBigInt refused a StringIntegerLiteral");
  while (!digits.empty() && digits[0] == '0') digits.remove_prefix(1);
  if (got.error == BigIntTextError::TooLarge) {
    if (digits.size() < 100000) zw::fatal("StringToBigInt refused a short literal as too large");
    return;
  }
  if (got.radix != radix || got.digits != digits || (!digits.empty() && got.negative != negative)) {
    zw::fatal("StringToBigInt split the literal otherwise than the grammar");
  }
  if (!digits.empty() && digits.size() <= 4096) check_big_int_value(digits, radix, negative);
}

void check_key(std::string_view text) {
  auto key = vemla::type_conversion::canonical_index_of_str(text);
  // The grammar: "0", or an optional "-" then a digit 1-9 and digits, within +-(2^53 - 1).
  bool canonical = false;
  if (text == "0") {
    canonical = true;
  } else {
    std::string_view d = text.substr(!text.empty() && text[0] == '-' ? 1 : 0);
    canonical = !d.empty() && d[0] >= '1' && d[0] <= '9' && d.size() <= 16 && all_digits(d, 10) &&
                std::strtoll(std::string(d).c_str(), nullptr, 10) <= 9007199254740991LL;
  }
  if (canonical != key.has_value()) zw::fatal("integer-key rule differs from the grammar");
  if (key && std::to_string(key->integer()) != text) zw::fatal("an Integer key does not print as its text");
}

constexpr std::string_view kAlphabet = "0123456789012345678901234567890.eE+-xXoObBaAfFInity \t\xC2\xA0";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;
  std::string text;
  if (data[0] & 1) {
    for (size_t i = 1; i < size; ++i) text += kAlphabet[data[i] % kAlphabet.size()];
  } else {
    text.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  }
  check_number(text);
  check_big_int(text);
  check_key(text);
  // An integer from the bytes, printed, is an Integer key of the same value.
  if (size >= 9) {
    int64_t n;
    std::memcpy(&n, data + 1, 8);
    n %= 9007199254740992LL;
    auto key = vemla::type_conversion::canonical_index_of_str(std::to_string(n));
    if (!key || key->integer() != n) zw::fatal("the text of a safe integer is no Integer key of it");
  }
  return 0;
}
