#pragma once
// The CSS tokenizer: CSS text to a flat vector of tokens with their source text, following the
// tokenization algorithm of CSS Syntax Level 3. Never fails: malformed input gives BadString,
// BadUrl or delimiter tokens. The tokenizer does no preprocessing; callers that take CSS from
// outside run css_parser::filter_code_points first (a NUL byte ends unfiltered text).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vellum/css/css_token.h"

namespace vellum {

class CssTokenizer {
 public:
  explicit CssTokenizer(std::string_view text) : in_(text) {}
  // The tokens in source order, without the end-of-file token.
  CssTokens tokenize();

 private:
  uint32_t peek(size_t at) const;
  uint32_t peek_next(size_t at, size_t* after) const;
  bool starts_identifier(size_t at) const;
  bool valid_escape(size_t at) const;
  void skip_comments();
  uint32_t consume_escape();
  void consume_name(CssText& out);
  void consume_numeric(CssToken& t);
  void consume_ident_like(CssToken& t);
  void consume_string(CssToken& t, char quote);
  void consume_url(CssToken& t);
  void consume_bad_url_remnants();

  std::string in_;
  size_t pos_ = 0;
};

namespace css_tokenizer {

CssTokens tokenize(std::string_view text);
// The numeric text of a number token (sign, digits, fraction, exponent) as a number, read with
// correct rounding to single precision; past the f32 range it is infinite.
double convert_string_to_number(std::string_view text);
// The text of `count` tokens from `index` (count -1: to the end); with `insert_spaces` the
// tokens are separated by single spaces.
std::string get_repr(const CssTokens& tokens, size_t index = 0, int64_t count = -1,
                     bool insert_spaces = false);

}  // namespace css_tokenizer
}  // namespace vellum
