#pragma once
// The CSS syntax parser: tokens to component values (functions and simple blocks), rules and
// declarations, following the consume algorithms of CSS Syntax Level 3, plus the entry points
// the rest of the engine uses (style sheets from bytes, value normalisation, whitespace
// handling, comma splitting, the any-value and declaration-value tests). Nothing fails: what
// does not parse is dropped. Blocks and functions nest at most 128 deep per token stream;
// deeper ones are skipped iteratively, so hostile nesting costs no stack.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vellum/css/css_token.h"

namespace vellum {

inline constexpr int32_t kCssMaxNesting = 128;

// Tokens consumed from the front, each moved out; past the end it yields Eof.
class CssTokenStream {
 public:
  explicit CssTokenStream(CssTokens tokens) : tokens_(std::move(tokens)) {}
  bool at_end() const { return pos_ >= tokens_.size(); }
  const CssToken& peek() const;
  CssToken next();
  int32_t depth = 0;  // shared by every block and function consumed from this stream

 private:
  CssTokens tokens_;
  size_t pos_ = 0;
};

struct CssRule {
  enum class Kind : uint8_t { Qualified, At };
  Kind kind = Kind::Qualified;
  CssText name;  // the at-keyword's name as written; empty for a qualified rule
  CssTokens prelude;
  CssToken block;  // a CvCurlyBlock, or kind 0 when the rule has none
  bool has_block() const { return block.type == CssTokenType::CvCurlyBlock; }
};

struct CssDeclaration {
  CssText name;  // as written; empty: no declaration
  CssTokens value;
  bool important = false;
};

namespace CssParser {

std::vector<CssRule> consume_list_of_rules(CssTokenStream& s, bool top_level);
CssRule consume_at_rule(CssTokenStream& s);
std::optional<CssRule> consume_qualified_rule(CssTokenStream& s);
void consume_style_block_contents(CssTokenStream& s, std::vector<CssDeclaration>& declarations,
                                  std::vector<CssRule>& rules);
// Stops before a token of kind `stop` (0: none), which stays in the stream.
CssDeclaration consume_declaration(CssTokenStream& s, int32_t stop = 0);
CssToken consume_component_value(CssTokenStream& s);
CssToken consume_simple_block(CssTokenStream& s, char open);
CssToken consume_function(CssTokenStream& s, CssText name);

}  // namespace CssParser

namespace css_parser {

// Whether the whitespace between two neighbours stays; a missing neighbour is a kind-0 token.
using KeepWhitespace = std::function<bool(const CssToken& prev, const CssToken& next)>;

inline constexpr int kComponentize = 1;
inline constexpr int kRemoveWhitespace = 2;

// Form feeds and carriage returns (a CR LF pair too) become line feeds, NUL bytes U+FFFD.
std::string filter_code_points(std::string_view text);
// Bytes (UTF-8 unless a byte order mark says otherwise) to rules.
std::vector<CssRule> parse_stylesheet(std::string_view bytes, bool top_level);
std::vector<CssRule> parse_stylesheet_tokens(const CssTokens& tokens, bool top_level);
void componentize(CssTokens& tokens);
CssTokens normalize(std::string_view text, int options, const KeepWhitespace& keep = nullptr);
CssTokens normalize_tokens(CssTokens tokens, int options, const KeepWhitespace& keep = nullptr);
void remove_whitespace(CssTokens& tokens, const KeepWhitespace& keep = nullptr);
void trim_whitespace(CssTokens& tokens);
std::vector<CssTokens> parse_comma_separated_list(const CssTokens& tokens);
bool is_any_value(const CssTokens& tokens);
bool is_declaration_value(const CssTokens& tokens, size_t start = 0);

}  // namespace css_parser
}  // namespace vellum
