#include "vellum/html5/char_ref.h"

#include <algorithm>

#include "vellum/html5/char_ref_table.h"

namespace vellum::html5 {
namespace {

struct Replacement {
  int32_t from;
  int32_t to;
};

// Numeric references that the standard maps elsewhere (Windows-1252 for 0x80 to 0x9F).
constexpr Replacement CHAR_REPLACEMENTS[] = {
    {0x00, 0xFFFD}, {0x0D, 0x000D}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A},
    {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026}, {0x86, 0x2020}, {0x87, 0x2021},
    {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0160}, {0x8B, 0x2039}, {0x8C, 0x0152},
    {0x8D, 0x008D}, {0x8E, 0x017D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018},
    {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013},
    {0x97, 0x2014}, {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A},
    {0x9C, 0x0153}, {0x9D, 0x009D}, {0x9E, 0x017E}, {0x9F, 0x0178}, {-1, -1},
};

bool is_alnum(int32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

void record(Errors& errors, HtmlErrorKind kind, const Utf8Iterator& it, HtmlErrorDetail detail) {
  if (!errors.accepts()) return;
  errors.add(HtmlError{1, it.mark, std::move(detail), kind, it.mark_pos});
}

}  // namespace

int32_t match_named_char_ref(std::string_view text) {
  const CharRefEntry* lo = CHAR_REF_ENTRIES;
  const CharRefEntry* hi = CHAR_REF_ENTRIES + kCharRefCount;
  int32_t best = -1;
  for (size_t k = 0; k < text.size() && lo < hi; ++k) {
    char c = text[k];
    // Entries of [lo, hi) share the first k bytes; those of length k sort first.
    lo = std::lower_bound(lo, hi, c, [k](const CharRefEntry& e, char ch) {
      return e.name.size() <= k || static_cast<uint8_t>(e.name[k]) < static_cast<uint8_t>(ch);
    });
    hi = std::upper_bound(lo, hi, c, [k](char ch, const CharRefEntry& e) {
      return static_cast<uint8_t>(ch) < static_cast<uint8_t>(e.name[k]);
    });
    if (lo < hi && lo->name.size() == k + 1) best = static_cast<int32_t>(lo - CHAR_REF_ENTRIES);
  }
  return best;
}

bool consume_char_ref(Utf8Iterator& it, Errors& errors, int32_t additional_allowed,
                      bool in_attribute, CharRefResult& result) {
  // Consume a character reference: mark the "&" and look at the character after it.
  it.set_mark();
  it.next();
  result = CharRefResult{};
  int32_t c = it.current;
  // Not a character reference: white space, "<", "&", the end of input or the additional allowed
  // character. Nothing is consumed and no error is recorded.
  if (c == additional_allowed || c == '\t' || c == '\n' || c == '\f' || c == ' ' || c == '<' ||
      c == '&' || c == -1) {
    it.reset();
    return true;
  }
  // Numeric character reference: "#", an optional "x", then decimal or hexadecimal digits.
  if (c == '#') {
    it.next();
    bool hex = false;
    if (it.current == 'x' || it.current == 'X') {
      hex = true;
      it.next();
    }
    uint64_t value = 0;
    bool any = false;
    for (;;) {
      int32_t d = it.current;
      int digit;
      if (d >= '0' && d <= '9') digit = d - '0';
      else if (hex && d >= 'a' && d <= 'f') digit = d - 'a' + 10;
      else if (hex && d >= 'A' && d <= 'F') digit = d - 'A' + 10;
      else break;
      any = true;
      if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
      it.next();
    }
    if (!any) {
      record(errors, html_error::AbsenceOfDigitsInNumericReference, it, std::monostate{});
      it.reset();
      return false;
    }
    bool ok = true;
    if (it.current == ';') {
      it.next();
    } else {
      record(errors, html_error::MissingSemicolonAfterNumericReference, it, CodePointDetail{value});
      ok = false;
    }
    for (const Replacement* r = CHAR_REPLACEMENTS; r->from >= 0; ++r) {
      if (static_cast<uint64_t>(r->from) == value) {
        record(errors, html_error::InvalidNumericReference, it, CodePointDetail{value});
        result.first = r->to;
        return false;
      }
    }
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      record(errors, html_error::InvalidNumericReference, it, CodePointDetail{value});
      result.first = 0xFFFD;
      return false;
    }
    if ((value >= 0x01 && value <= 0x08) || value == 0x0B || (value >= 0x0E && value <= 0x1F) ||
        (value >= 0x7F && value <= 0x9F) || (value >= 0xFDD0 && value <= 0xFDEF) ||
        (value & 0xFFFF) == 0xFFFE || (value & 0xFFFF) == 0xFFFF) {
      record(errors, html_error::InvalidNumericReference, it, CodePointDetail{value});
      result.first = static_cast<int32_t>(value);
      return false;
    }
    result.first = static_cast<int32_t>(value);
    return ok;
  }
  // Named character reference: the longest entity name that prefixes the rest of the input.
  int32_t match = match_named_char_ref(it.rest());
  if (match < 0) {
    // No name matches: when alphanumerics and ";" follow, the name is unknown (an error);
    // either way nothing is consumed.
    uint64_t n = 0;
    std::string_view rest = it.rest();
    while (n < rest.size() && is_alnum(static_cast<uint8_t>(rest[n]))) ++n;
    bool ok = true;
    if (n < rest.size() && rest[n] == ';') {
      record(errors, html_error::UnknownNamedReference, it, Html5StringPiece::of(it.start, n));
      ok = false;
    }
    it.reset();
    return ok;
  }
  const CharRefEntry& e = CHAR_REF_ENTRIES[match];
  if (e.name.back() == ';') {
    // A name ending in ";": the whole reference is consumed without error.
    it.consume(e.name.size());
    result.first = e.first;
    result.second = e.second;
    return true;
  }
  // Historical reason: inside an attribute value, a name without ";" followed by "=" or an
  // alphanumeric is not a reference, so URLs like "?a=1&copy=2" keep their text.
  std::string_view rest = it.rest();
  if (in_attribute && rest.size() > e.name.size()) {
    uint8_t after = static_cast<uint8_t>(rest[e.name.size()]);
    if (after == '=' || is_alnum(after)) {
      it.reset();
      return true;
    }
  }
  // A name without ";" elsewhere: consumed, with the missing-semicolon error.
  record(errors, html_error::MissingSemicolonAfterNamedReference, it,
         Html5StringPiece::of(it.start, e.name.size()));
  it.consume(e.name.size());
  result.first = e.first;
  result.second = e.second;
  return false;
}

}  // namespace vellum::html5
