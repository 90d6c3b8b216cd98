#pragma once
// 256-entry byte tables of the lexer's scanners (1 marks a byte that stops the scan).
#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vemla-safe/jyr/jyr_syntax/kind.h"

namespace jyr_parser::tables {

template <typename F>
constexpr std::array<bool, 256> make_table(F marks) {
  std::array<bool, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = marks(b);
  return t;
}

constexpr bool ascii_id_continue(int b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '$' || b == '_';
}

inline constexpr auto kNotAsciiIdContinue = make_table([](int b) { return !ascii_id_continue(b); });
// How many of the eight bytes at `p` (all of them readable) continue an ASCII name before the
// first that does not; 8 when every one does. Unrolled: the name scans run it per token.
[[gnu::always_inline]] inline unsigned ascii_id_continue_run8(const uint8_t* p) {
  if (kNotAsciiIdContinue[p[0]]) return 0;
  if (kNotAsciiIdContinue[p[1]]) return 1;
  if (kNotAsciiIdContinue[p[2]]) return 2;
  if (kNotAsciiIdContinue[p[3]]) return 3;
  if (kNotAsciiIdContinue[p[4]]) return 4;
  if (kNotAsciiIdContinue[p[5]]) return 5;
  if (kNotAsciiIdContinue[p[6]]) return 6;
  if (kNotAsciiIdContinue[p[7]]) return 7;
  return 8;
}
// The same for the sixteen bytes at `p` (all of them readable): 16 when every one continues a
// name. Where the target has SSE2 the bytes are classed side by side, with no branch per byte: a
// letter is a byte whose value with bit 5 set lies in 'a'..'z', and each range test moves its
// range to the bottom of the signed bytes and compares once.
[[gnu::always_inline]] inline unsigned ascii_id_continue_run16(const uint8_t* p) {
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));
  const __m128i letter = _mm_cmplt_epi8(_mm_add_epi8(folded, _mm_set1_epi8(static_cast<char>(0x80 - 'a'))),
                                        _mm_set1_epi8(static_cast<char>(-128 + 26)));
  const __m128i digit = _mm_cmplt_epi8(_mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(0x80 - '0'))),
                                       _mm_set1_epi8(static_cast<char>(-128 + 10)));
  const __m128i sign = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('$')), _mm_cmpeq_epi8(v, _mm_set1_epi8('_')));
  const unsigned continues =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digit), sign)));
  // Bits 16 and up of the complement are set: a run of all sixteen counts 16.
  return static_cast<unsigned>(__builtin_ctz(~continues));
#else
  const unsigned n = ascii_id_continue_run8(p);
  return n < 8 ? n : 8 + ascii_id_continue_run8(p + 8);
#endif
}

inline constexpr auto kDoubleQuoteEscapedMatch =
    make_table([](int b) { return b == '\n' || b == '\r' || b == '"' || b == '\\' || b == 0xEF; });
inline constexpr auto kSingleQuoteEscapedMatch =
    make_table([](int b) { return b == '\n' || b == '\r' || b == '\'' || b == '\\' || b == 0xEF; });
inline constexpr auto kTemplateLiteralEscapedMatch =
    make_table([](int b) { return b == '\r' || b == '$' || b == '\\' || b == '`' || b == 0xEF; });

// What the first byte of a token says before any handler runs. The token loop tests these classes
// in straight-line code (names and one-byte punctuators are most tokens); every other byte goes to
// the handler switch.
enum class Lead : uint8_t {
  Other,              // the handler switch decides
  Punctuator,         // a token of this one byte whatever follows (kind in kPunctuatorKind)
  Operator,           // an operator of one to three bytes, its forms in kOperatorForms
  Name,               // starts a name that is never a keyword
  NameOrKeyword,      // starts a name that may be a keyword (a lowercase letter some keyword starts with)
};

constexpr bool keyword_initial(int b) {
  return b >= 'a' && b <= 'z' && b != 'h' && b != 'j' && b != 'q' && b != 'x' && b != 'z';
}

constexpr jyr_syntax::Kind punctuator_kind(int b) {
  using jyr_syntax::Kind;
  switch (b) {
    case '(': return Kind::LParen;
    case ')': return Kind::RParen;
    case ',': return Kind::Comma;
    case ':': return Kind::Colon;
    case ';': return Kind::Semicolon;
    case '>': return Kind::RAngle;
    case '@': return Kind::At;
    case '[': return Kind::LBrack;
    case ']': return Kind::RBrack;
    case '{': return Kind::LCurly;
    case '}': return Kind::RCurly;
    case '~': return Kind::Tilde;
    default: return Kind::Undetermined;
  }
}

// The operators a byte starts, as the handler switch reads them: the byte alone, followed by "="
// (and by "==" for "!=="), and doubled (and doubled with "="). Undetermined marks a form that byte
// lacks; a doubled "-" may start "-->" and is left to the handler.
struct OperatorForms {
  jyr_syntax::Kind one = jyr_syntax::Kind::Undetermined;
  jyr_syntax::Kind eq = jyr_syntax::Kind::Undetermined;
  jyr_syntax::Kind eq_eq = jyr_syntax::Kind::Undetermined;
  jyr_syntax::Kind two = jyr_syntax::Kind::Undetermined;
  jyr_syntax::Kind two_eq = jyr_syntax::Kind::Undetermined;
};

constexpr OperatorForms operator_forms(int b) {
  using jyr_syntax::Kind;
  constexpr Kind none = Kind::Undetermined;
  switch (b) {
    case '!': return {Kind::Bang, Kind::Neq, Kind::Neq2, none, none};
    case '%': return {Kind::Percent, Kind::PercentEq, none, none, none};
    case '&': return {Kind::Amp, Kind::AmpEq, none, Kind::Amp2, Kind::Amp2Eq};
    case '*': return {Kind::Star, Kind::StarEq, none, Kind::Star2, Kind::Star2Eq};
    case '+': return {Kind::Plus, Kind::PlusEq, none, Kind::Plus2, none};
    case '-': return {Kind::Minus, Kind::MinusEq, none, none, none};
    case '^': return {Kind::Caret, Kind::CaretEq, none, none, none};
    case '|': return {Kind::Pipe, Kind::PipeEq, none, Kind::Pipe2, Kind::Pipe2Eq};
    default: return {};
  }
}

inline constexpr auto kOperatorForms = [] {
  std::array<OperatorForms, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = operator_forms(b);
  return t;
}();

inline constexpr auto kLead = [] {
  std::array<Lead, 256> t{};
  for (int b = 0; b < 256; ++b) {
    if (punctuator_kind(b) != jyr_syntax::Kind::Undetermined) t[b] = Lead::Punctuator;
    else if (operator_forms(b).one != jyr_syntax::Kind::Undetermined) t[b] = Lead::Operator;
    else if (keyword_initial(b)) t[b] = Lead::NameOrKeyword;
    else if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '$' || b == '_') t[b] = Lead::Name;
  }
  return t;
}();

inline constexpr auto kPunctuatorKind = [] {
  std::array<jyr_syntax::Kind, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = punctuator_kind(b);
  return t;
}();

inline int hex_value(uint8_t b) {
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  return -1;
}

// Advances `p` to the first byte marked in `table`, or to `end`; eight bytes per step while
// eight remain.
[[gnu::always_inline]] inline const uint8_t* scan_until(const uint8_t* p, const uint8_t* end, const std::array<bool, 256>& table) {
  while (end - p >= 8) {
    if (table[p[0]]) return p;
    if (table[p[1]]) return p + 1;
    if (table[p[2]]) return p + 2;
    if (table[p[3]]) return p + 3;
    if (table[p[4]]) return p + 4;
    if (table[p[5]]) return p + 5;
    if (table[p[6]]) return p + 6;
    if (table[p[7]]) return p + 7;
    p += 8;
  }
  while (p < end && !table[*p]) ++p;
  return p;
}

// The table that marks exactly the bytes `Stops`.
template <uint8_t... Stops>
inline constexpr auto kStopTable = make_table([](int b) { return ((b == Stops) || ...); });

#if defined(__SSE2__)
// The lanes of `v` that hold one of the bytes `Stops` (0xFF in such a lane, else 0).
template <uint8_t First, uint8_t... Rest>
[[gnu::always_inline]] inline __m128i lanes_equal_to_any(__m128i v) {
  __m128i m = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(First)));
  if constexpr (sizeof...(Rest) > 0) m = _mm_or_si128(m, lanes_equal_to_any<Rest...>(v));
  return m;
}
#endif

// Advances `p` to the first of the bytes `Stops`, or to `end`: sixteen bytes a step while sixteen
// remain (where the target has SSE2), then one at a time. Comment and string bodies run for tens
// of bytes, which a byte table walks at several instructions a byte.
template <uint8_t... Stops>
[[gnu::always_inline]] inline const uint8_t* scan_to_any(const uint8_t* p, const uint8_t* end) {
#if defined(__SSE2__)
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(lanes_equal_to_any<Stops...>(v)));
    if (mask != 0) return p + __builtin_ctz(mask);
    p += 16;
  }
#endif
  return scan_until(p, end, kStopTable<Stops...>);
}

// Advances `p` past the bytes `Skipped` to the first other byte, or to `end`. The first byte is
// tested alone: most runs (the indentation after a line break) are empty or short.
template <uint8_t... Skipped>
[[gnu::always_inline]] inline const uint8_t* scan_past_all(const uint8_t* p, const uint8_t* end) {
  static constexpr auto stop = make_table([](int b) { return !((b == Skipped) || ...); });
  if (p == end || stop[*p]) return p;
  ++p;
#if defined(__SSE2__)
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned mask = ~static_cast<unsigned>(_mm_movemask_epi8(lanes_equal_to_any<Skipped...>(v))) & 0xFFFFu;
    if (mask != 0) return p + __builtin_ctz(mask);
    p += 16;
  }
#endif
  return scan_until(p, end, stop);
}

// The scans of the lexer's bodies: a line comment to its line break, a block comment's first line
// to a line break or "*", a string or template without escapes to its end or first escape, and
// the white space and line breaks after a line break.
[[gnu::always_inline]] inline const uint8_t* scan_line_comment(const uint8_t* p, const uint8_t* end) {
  return scan_to_any<'\n', '\r', 0xE2>(p, end);
}
[[gnu::always_inline]] inline const uint8_t* scan_block_comment_line(const uint8_t* p, const uint8_t* end) {
  return scan_to_any<'\n', '\r', '*', 0xE2>(p, end);
}
[[gnu::always_inline]] inline const uint8_t* scan_plain_string(const uint8_t* p, const uint8_t* end, uint8_t quote) {
  return quote == '"' ? scan_to_any<'\n', '\r', '"', '\\'>(p, end) : scan_to_any<'\n', '\r', '\'', '\\'>(p, end);
}
[[gnu::always_inline]] inline const uint8_t* scan_plain_template(const uint8_t* p, const uint8_t* end) {
  return scan_to_any<'\r', '$', '\\', '`'>(p, end);
}
[[gnu::always_inline]] inline const uint8_t* scan_regular_whitespace_or_line_break(const uint8_t* p, const uint8_t* end) {
  return scan_past_all<'\t', '\n', '\r', ' '>(p, end);
}
// Tabs and spaces (the indentation before a token that the token loop's direct paths leave).
[[gnu::always_inline]] inline const uint8_t* scan_tabs_and_spaces(const uint8_t* p, const uint8_t* end) {
  return scan_past_all<'\t', ' '>(p, end);
}

}  // namespace jyr_parser::tables
