#pragma once
// The pattern validator's entries. `LiteralParser::parse` checks a pattern and its flags text, as
// a regular-expression literal or RegExp creation gives them, against the ECMAScript grammar (with
// its Annex B rules) and returns the pattern's syntax tree or the first error as one diagnostic
// whose message begins "Invalid regular expression: ". `ConstructorParser::parse` does the same
// for pattern and flags given as the source text of string or template literals.
//
//   Input in{pattern, flags};
//   in.pattern_span_offset = literal_start + 1;
//   auto r = LiteralParser::parse(in);
//   if (!r) report(std::move(r).error());

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "vemla-safe/jyr/jyr_ast/arena.h"
#include "vemla-safe/jyr/jyr_diagnostics/diagnostic.h"
#include "vemla-safe/jyr/jyr_regular_expression/ast.h"

namespace jyr_regular_expression {

struct Input {
  std::string_view pattern;               // UTF-8 (or WTF-8) text; the tree borrows from it
  std::optional<std::string_view> flags;  // absent: no flags
  uint32_t pattern_span_offset = 0;       // added to every span into the pattern text
  uint32_t flags_span_offset = 0;         // added to every span into the flags text
  // Where the nodes go. Null: a scratch arena that the result owns.
  jyr_ast::AstArena* arena = nullptr;
  // False: check only; the result holds no tree and nothing is built.
  bool build_tree = true;
};

// A validated pattern. `pattern()` is null when the parse only checked.
class ParsedPattern {
 public:
  ParsedPattern(std::unique_ptr<jyr_ast::AstArena> arena, const Pattern* pattern)
      : arena_(std::move(arena)), pattern_(pattern) {}
  const Pattern* pattern() const { return pattern_; }

 private:
  std::unique_ptr<jyr_ast::AstArena> arena_;
  const Pattern* pattern_;
};

using ParseResult = zw::Result<ParsedPattern, jyr_diagnostics::JyrDiagnostic>;

// The modes that a flags text selects.
struct FlagModes {
  bool unicode_mode = false;       // u or v
  bool unicode_sets_mode = false;  // v
};
// Checks a flags text: each of d, g, i, m, s, u, v, y at most once, never u with v.
zw::Result<FlagModes, jyr_diagnostics::JyrDiagnostic> parse_flags(std::string_view flags, uint32_t span_offset);

struct LiteralParser {
  static ParseResult parse(const Input& input);
};

struct ConstructorParser {
  static ParseResult parse(const Input& input);
};

}  // namespace jyr_regular_expression
