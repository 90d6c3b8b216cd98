#pragma once
// The script parser's entry. parse() reads one JavaScript script or module and returns its syntax
// tree with every diagnostic; it never fails as a call. Scripts read the module grammar when the
// source type says module. Only the first diagnostic's message ever reaches a script.

#include <string_view>

#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_parser/lexer.h"
#include "vemla-safe/jyr/jyr_parser/parse_result.h"

namespace jyr_parser {

// Parses `source`. Texts the tree needs beyond the source live in `allocator`; the tree borrows
// both the source and the allocator.
ParseResult parse(jyr_allocator::Allocator& allocator, std::string_view source, jyr_span::SourceType source_type,
                  ParseOptions options = ParseOptions(), InterruptCheck interrupt_check = nullptr);

// The message of the fatal error a too deeply nested text gets.
inline constexpr const char* kNestingTooDeep = "Nesting is too deep";

}  // namespace jyr_parser
