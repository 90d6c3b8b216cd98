#pragma once
// One CSS token or component value. The tokenizer makes tokens, the syntax parser folds
// functions and simple blocks into component values of the same record, and every consumer of
// CSS (selectors, values, media queries, the document) reads this one type.
//
// Kinds: a positive kind is a delimiter token whose value is that character ("," ":" ";" "("
// ")" "[" "]" "{" "}" and every single character that starts no other token); Whitespace is
// 32; the named kinds are negative, and every kind below -99 is a component value whose content
// is in `value`. A simple block's kind is -100 minus its opening character.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vellum/css/css_text.h"

namespace vellum {

#define VELLUM_CSS_TOKEN_TYPES(X) \
  X(Whitespace, 32)               \
  X(Eof, -1)                      \
  X(Cdc, -8)                      \
  X(Cdo, -9)                      \
  X(Dimension, -10)               \
  X(Percentage, -11)              \
  X(Number, -12)                  \
  X(BadUrl, -13)                  \
  X(Url, -14)                     \
  X(BadString, -15)               \
  X(String, -16)                  \
  X(Hash, -17)                    \
  X(AtKeyword, -18)               \
  X(Function, -19)                \
  X(Ident, -20)                   \
  X(CvFunction, -100)             \
  X(CvRoundBlock, -140)           \
  X(CvSquareBlock, -191)          \
  X(CvCurlyBlock, -223)

struct CssTokenType {
#define VELLUM_CSS_TOKEN_CONST(name, value) static constexpr int32_t name = value;
  VELLUM_CSS_TOKEN_TYPES(VELLUM_CSS_TOKEN_CONST)
#undef VELLUM_CSS_TOKEN_CONST
};

// The name of a named kind ("Ident", ...); "Delim" for a positive kind other than Whitespace,
// "None" for kind 0 and anything unknown.
std::string_view css_token_type_name(int32_t type);

inline constexpr bool is_component_value(int32_t type) { return type < -99; }
inline constexpr bool is_simple_block(int32_t type) {
  return type == CssTokenType::CvRoundBlock || type == CssTokenType::CvSquareBlock ||
         type == CssTokenType::CvCurlyBlock;
}
// The kind of the simple block that `open` ("(", "[" or "{") opens.
inline constexpr int32_t block_type_for(char open) { return -100 - static_cast<int32_t>(open); }
// The closing character of a simple block kind.
inline constexpr char block_closer(int32_t type) {
  return type == CssTokenType::CvRoundBlock ? ')' : type == CssTokenType::CvSquareBlock ? ']' : '}';
}
inline constexpr char block_opener(int32_t type) { return static_cast<char>(-100 - type); }

// 104 bytes: both texts hold up to 31 bytes inside the record, so a token of a usual style sheet
// owns no heap block and a token vector is one allocation.
struct CssToken {
  int32_t type = 0;
  // Name of an identifier, function, at-keyword or hash; value of a string or URL; unit of a
  // dimension; name of a function component value. Escapes resolved.
  CssText str;
  float n = 0;
  uint8_t number_type = 0;  // 1 when the numeric text had a fraction or an exponent
  uint8_t hash_type = 0;    // 1 (id) when the name after "#" would start an identifier
  std::vector<CssToken> value;  // content of a function or simple block
  CssText repr;                 // the exact source text; empty for built tokens

  CssToken() = default;
  explicit CssToken(int32_t t) : type(t) {}
  static CssToken with_str(int32_t type, std::string_view text) {
    CssToken t(type);
    t.str = text;
    return t;
  }

  bool is(int32_t t) const { return type == t; }
  bool is_delim(char c) const { return type == static_cast<uint8_t>(c); }
  // The identifier's text: empty for other kinds; a custom property name ("--" first) as
  // written; any other name with ASCII letters lower-cased.
  std::string ident() const;
  // Whether this is an identifier whose text equals `lower` ASCII case-insensitively (`lower`
  // is given in lower case); no copy is made.
  bool ident_is(std::string_view lower) const;
  // The token as CSS text: component values are rebuilt from their content, every other token
  // prints its source text.
  std::string get_repr(bool insert_spaces = false) const;
  void append_repr(std::string& out, bool insert_spaces) const;
};

using CssTokens = std::vector<CssToken>;

}  // namespace vellum
