/*
 * Groups CSS tokens into rules, declarations and component values, and offers helpers to clean,
 * split and check token lists. Text is filtered and tokenized, then a CssTokenStream is consumed
 * from front to back with one token of lookahead. Rules and declarations call down to component
 * values, and blocks and functions nest through consume_block_contents, with the depth counted on
 * the stream. Lists that are already grouped can go through the same functions, because a finished
 * block or function is taken as a single token.
 */
#include "vellum/css/css_parser.h"

#include "vellum/css/css_tokenizer.h"
#include "vellum/css/encodings.h"

namespace vellum {
namespace {

// A static token outlives the streams, so peek can return a reference even past the end.
const CssToken& eof_token() {
  static const CssToken eof(CssTokenType::Eof);
  return eof;
}

bool is_open(const CssToken& t) { return t.is_delim('(') || t.is_delim('[') || t.is_delim('{'); }

// Consume the rest of a block or function past the nesting limit without building anything:
// a stack of expected closers replaces recursion.
void skip_block(CssTokenStream& s, char closer) {
  std::vector<char> expected{closer};
  while (!expected.empty()) {
    const CssToken t = s.next();
    if (t.is(CssTokenType::Eof)) return;
    if (t.is_delim(expected.back())) {
      expected.pop_back();
    } else if (t.is_delim('(') || t.is(CssTokenType::Function)) {
      expected.push_back(')');
    } else if (t.is_delim('[')) {
      expected.push_back(']');
    } else if (t.is_delim('{')) {
      expected.push_back('}');
    }
  }
}

// Consume the contents of a block or function up to `closer` into `out`.
void consume_block_contents(CssTokenStream& s, char closer, CssTokens& out) {
  for (;;) {
    CssToken t = s.next();
    // The end of input closes an open block just as its closer would. A closer of another kind
    // falls to the last branch and is kept as a plain token.
    if (t.is(CssTokenType::Eof) || t.is_delim(closer)) return;
    if (is_open(t)) {
      out.push_back(CssParser::consume_simple_block(s, static_cast<char>(t.type)));
    } else if (t.is(CssTokenType::Function)) {
      out.push_back(CssParser::consume_function(s, std::move(t.str)));
    } else {
      out.push_back(std::move(t));
    }
  }
}

// One step of a rule: a "{" or a curly block becomes the block (true: the rule is complete);
// anything else is a component value of the prelude.
bool take_block_or_prelude_value(CssTokenStream& s, CssRule& rule) {
  // Callers have to rule out the end of input first: consume_component_value would return an Eof
  // token there, and their loops would add it to the prelude without end.
  const CssToken& t = s.peek();
  if (t.is_delim('{')) {
    s.next();
    rule.block = CssParser::consume_simple_block(s, '{');
    return true;
  }
  if (t.is(CssTokenType::CvCurlyBlock)) {
    rule.block = s.next();
    return true;
  }
  rule.prelude.push_back(CssParser::consume_component_value(s));
  return false;
}

// Stops in front of the semicolon, which the caller's loop then skips. It moves by component
// values, so a semicolon inside a block or function does not end the search.
void drop_until_semicolon(CssTokenStream& s) {
  while (!s.peek().is_delim(';') && !s.peek().is(CssTokenType::Eof))
    CssParser::consume_component_value(s);
}

}  // namespace

const CssToken& CssTokenStream::peek() const {
  return pos_ < tokens_.size() ? tokens_[pos_] : eof_token();
}

// Moves the token out, so a reference obtained from peek must not be read after this call. At the
// end it returns a fresh Eof and the position stays.
CssToken CssTokenStream::next() {
  if (pos_ >= tokens_.size()) return CssToken(CssTokenType::Eof);
  return std::move(tokens_[pos_++]);
}

namespace CssParser {

std::vector<CssRule> consume_list_of_rules(CssTokenStream& s, bool top_level) {
  std::vector<CssRule> rules;
  for (;;) {
    const CssToken& t = s.peek();
    if (t.is(CssTokenType::Whitespace)) {
      s.next();
    } else if (t.is(CssTokenType::Eof)) {
      s.next();
      return rules;
    } else if (t.is(CssTokenType::AtKeyword)) {
      rules.push_back(consume_at_rule(s));
    } else if (top_level && (t.is(CssTokenType::Cdo) || t.is(CssTokenType::Cdc))) {
      // Below the top level these tokens get no special treatment and begin the prelude of a
      // qualified rule.
      s.next();
    } else if (auto rule = consume_qualified_rule(s)) {
      rules.push_back(std::move(*rule));
    }
  }
}

CssRule consume_at_rule(CssTokenStream& s) {
  CssRule rule;
  rule.kind = CssRule::Kind::At;
  rule.name = std::move(s.next().str);
  for (;;) {
    const CssToken& t = s.peek();
    // The end of input keeps an at-rule without a block, whereas consume_qualified_rule drops its
    // unfinished rule.
    if (t.is_delim(';') || t.is(CssTokenType::Eof)) {
      s.next();
      return rule;
    }
    if (take_block_or_prelude_value(s, rule)) return rule;
  }
}

// A semicolon does not stop this rule but goes into the prelude. The result is empty only at the
// end of input, so the callers' loops finish next.
std::optional<CssRule> consume_qualified_rule(CssTokenStream& s) {
  CssRule rule;
  for (;;) {
    if (s.peek().is(CssTokenType::Eof)) {
      s.next();
      return std::nullopt;
    }
    if (take_block_or_prelude_value(s, rule)) return rule;
  }
}

void consume_style_block_contents(CssTokenStream& s, std::vector<CssDeclaration>& declarations,
                                  std::vector<CssRule>& rules) {
  for (;;) {
    const CssToken& t = s.peek();
    if (t.is(CssTokenType::Whitespace) || t.is_delim(';')) {
      s.next();
    } else if (t.is(CssTokenType::Eof)) {
      s.next();
      return;
    } else if (t.is(CssTokenType::AtKeyword)) {
      rules.push_back(consume_at_rule(s));
    } else if (t.is_delim('&')) {
      if (auto rule = consume_qualified_rule(s)) rules.push_back(std::move(*rule));
    } else if (t.is(CssTokenType::Ident)) {
      CssDeclaration d = consume_declaration(s, ';');
      // An empty name reports a missing colon; dropping the rest up to the semicolon lets the
      // following declaration be read afresh.
      if (!d.name.empty()) {
        declarations.push_back(std::move(d));
      } else {
        drop_until_semicolon(s);
      }
    } else {
      drop_until_semicolon(s);
    }
  }
}

// stop is a token kind, or 0 for none, and is left unread in the stream. The name is set only once
// the colon is found.
CssDeclaration consume_declaration(CssTokenStream& s, int32_t stop) {
  CssDeclaration d;
  // 1. The first token names the declaration.
  CssText name = std::move(s.next().str);
  // 2. Whitespace, then a colon, or no declaration.
  while (s.peek().is(CssTokenType::Whitespace)) s.next();
  if (!s.peek().is_delim(':')) return d;
  d.name = std::move(name);
  // 3. The colon, whitespace, then the value up to the end or the stop kind.
  s.next();
  while (s.peek().is(CssTokenType::Whitespace)) s.next();
  while (!s.peek().is(CssTokenType::Eof) && !(stop != 0 && s.peek().is(stop)))
    d.value.push_back(consume_component_value(s));
  // 4. Trim.
  css_parser::trim_whitespace(d.value);
  // 5. "!" directly followed by "important" (any case) at the end.
  const size_t n = d.value.size();
  if (n >= 2 && d.value[n - 1].ident_is("important") && d.value[n - 2].is_delim('!')) {
    // The value of "red !important" is four tokens including the whitespace; cutting two leaves
    // red and the whitespace, so a second trim has to follow.
    d.value.resize(n - 2);
    d.important = true;
  }
  // 6. Trim again.
  css_parser::trim_whitespace(d.value);
  return d;
}

CssToken consume_component_value(CssTokenStream& s) {
  CssToken t = s.next();
  if (is_open(t)) return consume_simple_block(s, static_cast<char>(t.type));
  if (t.is(CssTokenType::Function)) return consume_function(s, std::move(t.str));
  return t;
}

CssToken consume_simple_block(CssTokenStream& s, char open) {
  CssToken block(block_type_for(open));
  const char closer = block_closer(block.type);
  // Past the limit the block comes back empty, but its tokens are still consumed, so parsing
  // resumes after the matching closer and not inside the block.
  if (s.depth >= kCssMaxNesting) {
    skip_block(s, closer);
    return block;
  }
  ++s.depth;
  consume_block_contents(s, closer, block.value);
  --s.depth;
  return block;
}

// Shares the depth counter with simple blocks, so mixed nesting counts against one limit.
CssToken consume_function(CssTokenStream& s, CssText name) {
  CssToken fn(CssTokenType::CvFunction);
  fn.str = std::move(name);
  if (s.depth >= kCssMaxNesting) {
    skip_block(s, ')');
    return fn;
  }
  ++s.depth;
  consume_block_contents(s, ')', fn.value);
  --s.depth;
  return fn;
}

}  // namespace CssParser

namespace css_parser {

std::string filter_code_points(std::string_view text) {
  size_t nuls = 0;
  for (char c : text) nuls += c == 0;
  std::string out;
  // A NUL grows from one byte to the three of U+FFFD, hence two extra for each; the other
  // replacements never lengthen the text.
  out.reserve(text.size() + 2 * nuls);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\f') {
      out.push_back('\n');
    } else if (c == '\r') {
      out.push_back('\n');
      // "\r\n" has to give a single newline, so its second byte is skipped.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == 0) {
      out += "\xEF\xBF\xBD";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::vector<CssRule> parse_stylesheet(std::string_view bytes, bool top_level) {
  const std::string text =
      filter_code_points(encodings::decode(bytes, encodings::Encoding::Utf8));
  CssTokenStream s(css_tokenizer::tokenize(text));
  return CssParser::consume_list_of_rules(s, top_level);
}

std::vector<CssRule> parse_stylesheet_tokens(const CssTokens& tokens, bool top_level) {
  CssTokenStream s(tokens);
  return CssParser::consume_list_of_rules(s, top_level);
}

void componentize(CssTokens& tokens) {
  CssTokenStream s(std::move(tokens));
  CssTokens out;
  for (;;) {
    CssToken t = CssParser::consume_component_value(s);
    if (t.is(CssTokenType::Eof)) break;
    out.push_back(std::move(t));
  }
  tokens = std::move(out);
}

CssTokens normalize(std::string_view text, int options, const KeepWhitespace& keep) {
  return normalize_tokens(css_tokenizer::tokenize(filter_code_points(text)), options, keep);
}

CssTokens normalize_tokens(CssTokens tokens, int options, const KeepWhitespace& keep) {
  // Grouping first lets keep see whole blocks and functions as neighbours instead of their opening
  // and closing tokens.
  if (options & kComponentize) componentize(tokens);
  if (options & kRemoveWhitespace) remove_whitespace(tokens, keep);
  return tokens;
}

void remove_whitespace(CssTokens& tokens, const KeepWhitespace& keep) {
  // Stands in for the missing neighbour at either end of a list.
  static const CssToken none;
  if (tokens.size() <= 50) {
    // Short lists are edited in place: the left neighbour is what stands there now.
    size_t i = 0;
    while (i < tokens.size()) {
      CssToken& t = tokens[i];
      if (is_component_value(t.type)) {
        remove_whitespace(t.value, keep);
        ++i;
      } else if (t.is(CssTokenType::Whitespace)) {
        const CssToken& prev = i > 0 ? tokens[i - 1] : none;
        const CssToken& next = i + 1 < tokens.size() ? tokens[i + 1] : none;
        if (keep && keep(prev, next)) {
          ++i;
        } else {
          // i stays put, because the next token has moved into this place.
          tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i));
        }
      } else {
        ++i;
      }
    }
    return;
  }
  // Long lists are judged against the unedited list and rebuilt once.
  std::vector<uint8_t> kept(tokens.size(), 1);
  for (size_t i = 0; i < tokens.size(); ++i) {
    CssToken& t = tokens[i];
    if (is_component_value(t.type)) {
      remove_whitespace(t.value, keep);
    } else if (t.is(CssTokenType::Whitespace)) {
      const CssToken& prev = i > 0 ? tokens[i - 1] : none;
      const CssToken& next = i + 1 < tokens.size() ? tokens[i + 1] : none;
      kept[i] = keep && keep(prev, next);
    }
  }
  // Moving starts only after all decisions are made, since a moved-from token would give keep a
  // wrong neighbour.
  size_t w = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!kept[i]) continue;
    if (w != i) tokens[w] = std::move(tokens[i]);
    ++w;
  }
  tokens.resize(w);
}

void trim_whitespace(CssTokens& tokens) {
  size_t start = 0;
  while (start < tokens.size() && tokens[start].is(CssTokenType::Whitespace)) ++start;
  tokens.erase(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(start));
  while (!tokens.empty() && tokens.back().is(CssTokenType::Whitespace)) tokens.pop_back();
}

// There is one piece more than there are commas: an empty list gives one empty piece and "a,,b"
// gives three. Commas inside grouped blocks and functions do not split.
std::vector<CssTokens> parse_comma_separated_list(const CssTokens& tokens) {
  std::vector<CssTokens> pieces(1);
  for (const CssToken& t : tokens) {
    if (t.is_delim(',')) {
      pieces.emplace_back();
    } else {
      pieces.back().push_back(t);
    }
  }
  return pieces;
}

bool is_any_value(const CssTokens& tokens) {
  if (tokens.empty()) return false;
  for (const CssToken& t : tokens) {
    // Grouping absorbs matched closers, so one that still stands in a grouped list has no opener.
    if (t.is(CssTokenType::BadString) || t.is(CssTokenType::BadUrl) || t.is_delim(')') ||
        t.is_delim(']') || t.is_delim('}'))
      return false;
    if (is_component_value(t.type) && !is_any_value(t.value)) return false;
  }
  return true;
}

// ";" and "!" are refused at this level only, as nested lists go through is_any_value: "[a;b]"
// passes and "a;b" does not. A start at or past the end is refused like an empty list.
bool is_declaration_value(const CssTokens& tokens, size_t start) {
  if (start >= tokens.size()) return false;
  for (size_t i = start; i < tokens.size(); ++i) {
    const CssToken& t = tokens[i];
    if (t.is(CssTokenType::BadString) || t.is(CssTokenType::BadUrl) || t.is_delim(')') ||
        t.is_delim(']') || t.is_delim('}') || t.is_delim(';') || t.is_delim('!'))
      return false;
    if (is_component_value(t.type) && !is_any_value(t.value)) return false;
  }
  return true;
}

}  // namespace css_parser
}  // namespace vellum
