/*
 * Builds the fixed result handed back for a stopped parse, in a fresh arena that the result owns.
 */
#include "vemla-safe/jyr/jyr_parser/parse_result.h"

#include "vemla-safe/jyr/jyr_parser/diagnostics.h"

namespace jyr_parser {

ParseResult interrupted_result(std::string_view source, jyr_span::SourceType source_type) {
  ParseResult r;
  r.arena = std::make_unique<jyr_ast::AstArena>();
  r.program = r.arena->make<jyr_ast::Program>();
  // A source longer than kMaxSourceLength gets the empty span 0 to 0 rather than a length cut to
  // 32 bits.
  r.program->span = jyr_span::Span(0, static_cast<uint32_t>(source.size() > jyr_span::kMaxSourceLength ? 0 : source.size()));
  r.program->source_type = source_type;
  r.program->source_text = source;
  r.errors.push_back(diagnostics::parse_interrupted());
  r.panicked = true;
  r.interrupted = true;
  return r;
}

}  // namespace jyr_parser
