#pragma once
// Constructors of the parser's lexical and token diagnostics. One function per kind of error,
// called only once the error is certain and kept out of line, so the lexer's fast paths carry no
// formatting code. Messages are the exact texts that reach a script's SyntaxError.

#include <cstdint>
#include <optional>
#include <string_view>

#include "vemla-safe/jyr/jyr_diagnostics/diagnostic.h"
#include "vemla-safe/jyr/jyr_span/span.h"

namespace jyr_parser::diagnostics {

using jyr_diagnostics::JyrDiagnostic;
using jyr_span::Span;

JyrDiagnostic invalid_character(uint32_t ch, Span span);
JyrDiagnostic unterminated_string(Span span);
JyrDiagnostic unterminated_multi_line_comment(Span span);
JyrDiagnostic unterminated_reg_exp(Span span);
JyrDiagnostic reg_exp_flag(uint32_t flag, Span span);
JyrDiagnostic reg_exp_flag_twice(uint32_t flag, Span span);
JyrDiagnostic reg_exp_flag_u_and_v(Span span);
JyrDiagnostic invalid_number(std::string_view reason, Span span);
JyrDiagnostic invalid_number_end(Span span);
JyrDiagnostic invalid_escape_sequence(Span span);
JyrDiagnostic unicode_escape_sequence(Span span);
JyrDiagnostic template_literal(Span span);
JyrDiagnostic escaped_keyword(Span span);
JyrDiagnostic html_comment_in_module(Span span);
JyrDiagnostic merge_conflict_marker(Span start, std::optional<Span> middle, std::optional<Span> end);
JyrDiagnostic file_appears_to_be_binary();
JyrDiagnostic overlong_source();
JyrDiagnostic parse_interrupted();
JyrDiagnostic flow(Span span);
JyrDiagnostic unexpected_end(Span span);
JyrDiagnostic unexpected_token(Span span);
JyrDiagnostic expect_token(std::string_view expected, std::string_view found, Span span);
JyrDiagnostic expect_closing(std::string_view expected, std::string_view found, Span span, Span opening);
JyrDiagnostic expect_closing_or_separator(std::string_view closing, std::string_view separator,
                                          std::string_view found, Span span, Span opening);
JyrDiagnostic expect_conditional_alternative(std::string_view found, Span span, Span conditional);
JyrDiagnostic auto_semicolon_insertion(Span span);
JyrDiagnostic unexpected_trailing_comma(std::string_view what, Span span);
JyrDiagnostic rest_element_trailing_comma(Span span);
JyrDiagnostic identifier_expected(Span span);
JyrDiagnostic identifier_reserved_word(Span span, std::string_view name);
JyrDiagnostic identifier_async(std::string_view name, Span span);
JyrDiagnostic identifier_generator(std::string_view name, Span span, bool suggest);
JyrDiagnostic illegal_newline(std::string_view keyword, Span keyword_span, Span span);
JyrDiagnostic lineterminator_before_arrow(Span span);

// Errors of getters and setters in object literals (recorded as ordinary errors).
JyrDiagnostic getter_parameters(Span span);
JyrDiagnostic setter_with_parameters(Span span, size_t count);
JyrDiagnostic setter_with_rest_parameter(Span span);
JyrDiagnostic setter_with_initializer(Span span);

}  // namespace jyr_parser::diagnostics
