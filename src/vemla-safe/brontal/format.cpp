// The padded text forms of magnitudes, signed integers and parse errors, with the padding rules
// of machine integers (sign, radix prefix, zero padding, fill and alignment).

#include <algorithm>

#include "base/utf8.h"
#include "vemla-safe/brontal/convert.h"

namespace brontal {
namespace {

void append_utf8(std::string& out, char32_t c) {
  zw::append_utf8(out, static_cast<uint32_t>(c));
}

// Repeats whole characters, not bytes: a fill outside ASCII takes several bytes but still counts
// as one column.
void append_fill(std::string& out, char32_t fill, size_t count) {
  for (size_t i = 0; i < count; ++i) append_utf8(out, fill);
}

// Writes `body` (of `chars` characters) padded to the width by fill and alignment.
std::string pad_aligned(std::string_view body, size_t chars, const FormatSpec& spec, FormatSpec::Align fallback) {
  std::string out;
  // Besides skipping needless work, this keeps the unsigned subtraction below from wrapping when
  // the body is wider than the field.
  if (spec.width <= chars) {
    out.assign(body);
    return out;
  }
  size_t padding = spec.width - chars;
  // Unknown means the spec asked for no alignment, so the caller's fallback applies: right for
  // numbers, left for error text.
  FormatSpec::Align align = spec.align == FormatSpec::Align::Unknown ? fallback : spec.align;
  size_t before = 0;
  switch (align) {
    case FormatSpec::Align::Left: before = 0; break;
    // An odd remainder goes to the right: a padding of 5 puts 2 before the body and 3 after it.
    case FormatSpec::Align::Center: before = padding / 2; break;
    default: before = padding; break;
  }
  append_fill(out, spec.fill, before);
  out.append(body);
  append_fill(out, spec.fill, padding - before);
  return out;
}

std::string pad_integral(bool non_negative, std::string_view prefix, std::string_view digits, const FormatSpec& spec) {
  std::string head;
  if (!non_negative) head.push_back('-');
  else if (spec.sign_plus) head.push_back('+');
  if (spec.alternate) head.append(prefix);
  // Bytes serve as the character count here because sign, prefix and digits are all ASCII.
  size_t chars = head.size() + digits.size();
  if (spec.width <= chars) return head.append(digits);
  // Zeros go between the prefix and the digits and override fill and alignment: -255 in lower hex,
  // alternate form, width 8, has 5 characters and becomes -0x000ff.
  if (spec.zero_pad) {
    head.append(spec.width - chars, '0');
    return head.append(digits);
  }
  head.append(digits);
  return pad_aligned(head, chars, spec, FormatSpec::Align::Right);
}

struct FormInfo {
  uint32_t radix;
  std::string_view prefix;
};

FormInfo form_info(TextForm form) {
  switch (form) {
    case TextForm::Binary: return {2, "0b"};
    case TextForm::Octal: return {8, "0o"};
    case TextForm::LowerHex:
    case TextForm::UpperHex: return {16, "0x"};
    default: return {10, ""};
  }
}

std::string form_text(const BigUint& m, TextForm form, bool non_negative, const FormatSpec& spec) {
  FormInfo info = form_info(form);
  // form_info yields only 2, 8, 10 or 16, all valid radixes, so the result is dereferenced
  // unchecked.
  std::string digits = *radix_text(m, info.radix);
  // Raised before the prefix is attached, so upper hex still starts with a lower-case 0x.
  if (form == TextForm::UpperHex) {
    std::transform(digits.begin(), digits.end(), digits.begin(),
                   [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c; });
  }
  return pad_integral(non_negative, info.prefix, digits, spec);
}

}  // namespace

std::string format(const BigUint& v, TextForm form, const FormatSpec& spec) {
  return form_text(v, form, true, spec);
}

std::string format(const BigInt& v, TextForm form, const FormatSpec& spec) {
  // Zero counts as non-negative, so it takes a plus sign when one is asked for.
  return form_text(v.magnitude(), form, v.sign() != Sign::Negative, spec);
}

std::string format(const ParseBigIntError& e, const FormatSpec& spec) {
  std::string_view msg = e.message();
  // Precision cuts the text first and the width then pads what is left: precision 6 and width 8
  // keep six characters and add two fills.
  if (spec.precision && *spec.precision < msg.size()) msg = msg.substr(0, *spec.precision);
  return pad_aligned(msg, msg.size(), spec, FormatSpec::Align::Left);
}

}  // namespace brontal
