#pragma once
// What a parse returns: the Program (in its arena), the errors in result order, the irregular
// white space, and the fatal and interrupted flags. The parser entry fills it; a parse stopped by
// the work budget returns interrupted_result() instead of anything it produced.

#include <memory>
#include <string_view>
#include <vector>

#include "vemla-safe/jyr/jyr_ast/arena.h"
#include "vemla-safe/jyr/jyr_ast/ast.h"
#include "vemla-safe/jyr/jyr_diagnostics/diagnostic.h"
#include "vemla-safe/jyr/jyr_span/span.h"

namespace jyr_parser {

// The engine's parser options.
struct ParseOptions {
  bool parse_regular_expression = false;
  bool allow_return_outside_function = false;
  bool preserve_parens = true;
  bool allow_v8_intrinsics = false;
  // The text is WTF-8 rather than UTF-8 (eval code, a dynamic function's text: made from a script
  // string): a lone surrogate in three-byte form is kept in string, template and regular
  // expression literals and refused elsewhere like any stray character.
  bool lone_surrogates = false;
  // Off when the caller reads neither the program's comments nor the pure annotations they carry
  // (the bytecode compiler): comments are skipped like white space, unclassified and unkept.
  bool keep_comments = true;
};

struct ParseResult {
  std::unique_ptr<jyr_ast::AstArena> arena;
  jyr_ast::Program* program = nullptr;
  jyr_diagnostics::ErrorList errors;
  std::vector<jyr_span::Span> irregular_whitespaces;
  bool panicked = false;
  bool interrupted = false;
};

// The result of a parse that the interrupt check stopped: an empty program over the same text and
// source type, exactly one "Parsing interrupted" diagnostic, and both flags set.
ParseResult interrupted_result(std::string_view source, jyr_span::SourceType source_type);

}  // namespace jyr_parser
