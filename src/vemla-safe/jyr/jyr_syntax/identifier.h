#pragma once
// Character classification of the script grammar: identifier start and continue characters
// (ASCII, then the Unicode 17.0 ID_Start / ID_Continue properties), ECMAScript white space and
// line terminators.

#include <cstdint>
#include <string_view>

#include "vemla-safe/jyr/jyr_syntax/identifier_tables.h"

namespace jyr_syntax {

inline constexpr uint32_t kZwnj = 0x200C;
inline constexpr uint32_t kZwj = 0x200D;
inline constexpr uint32_t kLs = 0x2028;
inline constexpr uint32_t kPs = 0x2029;

inline bool is_ascii_id_start(uint32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '$' || c == '_';
}
inline bool is_ascii_id_continue(uint32_t c) { return is_ascii_id_start(c) || (c >= '0' && c <= '9'); }

namespace detail {
inline bool table_bit(uint32_t c, unsigned which) {
  if (c >= 0x110000) return false;
  const uint64_t* block = &tables::kIdentifierBlocks[size_t{tables::kIdentifierStage1[c >> 8]} * 8];
  return (block[which * 4 + ((c >> 6) & 3)] >> (c & 63)) & 1;
}
}  // namespace detail

// ID_Start for code points at or above U+0080 (the tables hold no ASCII).
inline bool is_unicode_id_start(uint32_t c) { return detail::table_bit(c, 0); }
inline bool is_unicode_id_continue(uint32_t c) { return detail::table_bit(c, 1); }

// IdentifierStartChar: ASCII start, or ID_Start.
inline bool is_identifier_start(uint32_t c) {
  return c < 0x80 ? is_ascii_id_start(c) : is_unicode_id_start(c);
}
// IdentifierPartChar: ASCII continue, ID_Continue, ZWNJ, ZWJ.
inline bool is_identifier_part(uint32_t c) {
  return c < 0x80 ? is_ascii_id_continue(c) : (is_unicode_id_continue(c) || c == kZwnj || c == kZwj);
}

// ECMAScript WhiteSpace: TAB, VT, FF, SP, NBSP, ZWNBSP and the space separators. Not U+0085.
bool is_white_space(uint32_t c);
inline bool is_line_terminator(uint32_t c) { return c == '\n' || c == '\r' || c == kLs || c == kPs; }
// Irregular white space that the lexer reports: VT, FF, U+0085, NBSP, U+1680, U+2000-U+200B,
// U+202F, U+205F, U+3000, U+FEFF.
bool is_irregular_whitespace(uint32_t c);

// A non-empty IdentifierName: ID_Start, "$" or "_" first, then ID_Continue, "$", ZWNJ, ZWJ.
bool is_identifier_name(std::string_view text);
inline bool is_identifier_name_patched(std::string_view text) { return is_identifier_name(text); }

// Decodes one scalar value of valid UTF-8 at `p` (at least one byte before `end`); returns it and
// its length. Broken or truncated sequences decode as U+FFFD of one byte so no caller can read past
// `end`.
struct Decoded {
  uint32_t c;
  uint32_t len;
};
Decoded decode_utf8(const uint8_t* p, const uint8_t* end);

// True when `text` is well-formed UTF-8 (no surrogates, no overlong forms, nothing past U+10FFFF).
bool is_valid_utf8(std::string_view text);

// The lines of a text, split at LF, CR, CR LF (one break), U+2028 and U+2029, without terminators.
class LineTerminatorSplitter {
 public:
  explicit LineTerminatorSplitter(std::string_view text) : text_(text) {}
  // The next line, or false when the text is used up.
  bool next(std::string_view& line);

 private:
  std::string_view text_;
  size_t pos_ = 0;
  bool done_ = false;
};

}  // namespace jyr_syntax
