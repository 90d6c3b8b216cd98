/*
 * Turns a pattern and its flags into a ParsedPattern or a single diagnostic. Both entries work in
 * the same order: the flags are checked first, the modes they select then decide how a Reader
 * splits the pattern, and a PatternParser reads the resulting units. They differ in the text they
 * take: one reads it as it stands, the other unpacks string or template literal source first. The
 * steps after the Reader is built are shared, including the choice of arena, so a change there
 * affects both.
 */
#include "vemla-safe/jyr/jyr_regular_expression/parser.h"

#include "vemla-safe/jyr/jyr_regular_expression/diagnostics.h"
#include "vemla-safe/jyr/jyr_regular_expression/pattern_parser.h"
#include "vemla-safe/jyr/jyr_regular_expression/reader.h"

namespace jyr_regular_expression {

namespace diag = diagnostics;
using jyr_diagnostics::JyrDiagnostic;

namespace {

constexpr std::string_view kEmptyPattern = "(?:)";

// Both ends saturate at 0xFFFFFFFF instead of wrapping: 0xFFFFFFF0 with offset 0x20 gives
// 0xFFFFFFFF, not 0x10.
Span shifted(uint32_t a, uint32_t b, uint32_t offset) {
  auto add = [&](uint32_t x) {
    const uint64_t s = uint64_t{x} + offset;
    return static_cast<uint32_t>(s > 0xFFFFFFFFull ? 0xFFFFFFFFull : s);
  };
  return Span(add(a), add(b));
}

zw::Result<FlagModes, JyrDiagnostic> check_flags(Reader& reader, uint32_t span_offset) {
  FlagModes modes;
  uint32_t seen_ascii = 0;  // one bit per letter
  bool seen_u = false, seen_v = false;
  uint32_t previous_end = reader.initial_offset();
  for (const Unit& u : reader.units()) {
    // A flag's span starts where the previous unit ended, so "gx" with offset 20 puts the x at 21
    // to 22.
    const Span s = shifted(previous_end, u.end, span_offset);
    const std::string_view text = reader.slice(previous_end, u.end);
    previous_end = u.end;
    const uint32_t c = u.value;
    const bool letter = c >= 'a' && c <= 'z';
    const uint32_t bit = letter ? 1u << (c - 'a') : 0;
    // Tested before the u and v conflict, so "uu" is reported as a duplicate. A repeated unknown
    // letter never gets here, as its first occurrence already returned.
    if (letter && (seen_ascii & bit)) return zw::Err(diag::duplicated_flag(s, text));
    switch (c) {
      case 'd': case 'g': case 'i': case 'm': case 's': case 'u': case 'v': case 'y': break;
      default: return zw::Err(diag::unknown_flag(s, text));
    }
    if ((c == 'u' && seen_v) || (c == 'v' && seen_u)) return zw::Err(diag::invalid_unicode_flags(s));
    seen_ascii |= bit;
    seen_u = seen_u || c == 'u';
    seen_v = seen_v || c == 'v';
  }
  // v implies unicode mode, so the pattern is split by code point under either flag.
  modes.unicode_mode = seen_u || seen_v;
  modes.unicode_sets_mode = seen_v;
  return modes;
}

ParseResult run(Reader& reader, FlagModes modes, const Input& input) {
  std::unique_ptr<jyr_ast::AstArena> own;
  jyr_ast::AstArena* arena = nullptr;
  if (input.build_tree) {
    if (input.arena) {
      arena = input.arena;
    } else {
      own = std::make_unique<jyr_ast::AstArena>();
      arena = own.get();
    }
  }
  PatternParser parser(reader, PatternParserState{modes.unicode_mode, modes.unicode_sets_mode,
                                                  input.pattern_span_offset},
                       arena);
  Pattern pattern{};
  if (!parser.parse(pattern)) return zw::Err(parser.take_error());
  const Pattern* tree = arena ? arena->make<Pattern>(pattern) : nullptr;
  // A scratch arena moves into the result and keeps the tree alive with it. With the caller's
  // arena own is null, and the tree lives only as long as that arena.
  return ParsedPattern(std::move(own), tree);
}

}  // namespace

zw::Result<FlagModes, JyrDiagnostic> parse_flags(std::string_view flags, uint32_t span_offset) {
  Reader reader = Reader::plain(flags, true);
  return check_flags(reader, span_offset);
}

ParseResult LiteralParser::parse(const Input& input) {
  // 1. The flags, read one unit per code point.
  FlagModes modes;
  if (input.flags) {
    auto f = parse_flags(*input.flags, input.flags_span_offset);
    if (!f) return zw::Err(std::move(f).error());
    modes = *f;
  }
  // 2. An empty pattern reads as "(?:)".
  const std::string_view text = input.pattern.empty() ? kEmptyPattern : input.pattern;
  // 3. By code point in unicode mode, else by UTF-16 code unit.
  Reader reader = Reader::plain(text, modes.unicode_mode);
  // 4. The pattern parse.
  return run(reader, modes, input);
}

ParseResult ConstructorParser::parse(const Input& input) {
  FlagModes modes;
  if (input.flags) {
    Reader flags_reader;
    if (!Reader::literal(*input.flags, true, flags_reader)) {
      return zw::Err(diag::invalid_input_string_literal(
          shifted(0, static_cast<uint32_t>(input.flags->size()), input.flags_span_offset)));
    }
    auto f = check_flags(flags_reader, input.flags_span_offset);
    if (!f) return zw::Err(std::move(f).error());
    modes = *f;
  }
  // Only this view is replaced for an empty literal; the error below still measures input.pattern.
  std::string_view source = input.pattern;
  // An empty literal reads as "(?:)" in double quotes.
  if (source == "\"\"" || source == "''" || source == "``") source = "\"(?:)\"";
  Reader reader;
  if (!Reader::literal(source, modes.unicode_mode, reader)) {
    return zw::Err(diag::invalid_input_string_literal(
        shifted(0, static_cast<uint32_t>(input.pattern.size()), input.pattern_span_offset)));
  }
  return run(reader, modes, input);
}

}  // namespace jyr_regular_expression
