// Fuzzes the script lexer over arbitrary bytes, as a script and as a module: every token read must
// stay inside the text and make progress, every template continuation and regular-expression
// re-read must be safe, and the token loop must end with Eof. An interrupt after a byte-chosen
// number of polls exercises the budget's stop path. The tools' token reader must read the same
// tokens whether it keeps or forgets token values and comments.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/fatal.h"
#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_parser/lexer.h"
#include "vemla-safe/jyr/jyr_parser/numeric.h"
#include "vemla-safe/jyr/jyr_parser/tokenize.h"

namespace {

void check_token(const jyr_parser::Token& t, size_t size) {
  ZW_ASSERT(t.start <= t.end && t.end <= size, "token outside the text");
}

void convert(jyr_parser::Lexer& lexer, const jyr_parser::Token& t, jyr_allocator::Allocator& alloc) {
  using jyr_syntax::Kind;
  std::string_view text = lexer.source().substr(t.start, t.end - t.start);
  switch (t.kind) {
    case Kind::Decimal: case Kind::Binary: case Kind::Octal: case Kind::Hex:
      (void)jyr_parser::parse_int(text, t.kind, t.has_separator);
      break;
    case Kind::Float: case Kind::PositiveExponential: case Kind::NegativeExponential:
      (void)jyr_parser::parse_float(text, t.has_separator);
      break;
    case Kind::DecimalBigInt: case Kind::BinaryBigInt: case Kind::OctalBigInt: case Kind::HexBigInt:
      if (text.size() < 4096) {
        (void)jyr_parser::parse_big_int(text.substr(0, text.size() - 1), jyr_syntax::bigint_base_kind(t.kind),
                                        t.has_separator, alloc);
      }
      break;
    default:
      (void)lexer.token_string_value(t);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view src(reinterpret_cast<const char*>(data), size);
  for (int round = 0; round < 2; ++round) {
    jyr_allocator::Allocator alloc;
    const jyr_span::SourceType type = round == 0 ? jyr_span::SourceType::script() : jyr_span::SourceType::module();
    int polls_left = size > 0 ? data[0] % 4 : 0;
    jyr_parser::Lexer lexer(alloc, src, type, [&] { return polls_left-- == 0; });
    jyr_parser::Token t = lexer.first_token();
    size_t reads = 0;
    while (t.kind != jyr_syntax::Kind::Eof) {
      check_token(t, size);
      convert(lexer, t, alloc);
      ZW_ASSERT(++reads <= size + 2, "lexer made no progress");
      if (t.kind == jyr_syntax::Kind::RCurly && (reads & 1)) t = lexer.read_template_continuation(t);
      else if (t.kind == jyr_syntax::Kind::Slash && (reads & 2)) t = lexer.read_regex(t);
      else if (t.kind == jyr_syntax::Kind::RAngle) t = lexer.reread_right_angle(t);
      check_token(t, size);
      if (t.kind == jyr_syntax::Kind::Eof) break;
      t = lexer.next_token();
    }
    // The heuristic stream reader of the tools must be safe too.
    auto stream = jyr_parser::tokenize(alloc, src, type);
    ZW_ASSERT(!stream.tokens.empty() && stream.tokens.back().kind == jyr_syntax::Kind::Eof, "no Eof");
    // A reader that forgets what it read hands out the same tokens and errors.
    jyr_allocator::Allocator forget_alloc;
    jyr_parser::TokenReader reader(forget_alloc, src, type, nullptr, jyr_parser::Retention::Forget);
    for (const jyr_parser::Token& kept : stream.tokens) {
      const jyr_parser::Token t = reader.next();
      ZW_ASSERT(t.kind == kept.kind && t.start == kept.start && t.end == kept.end,
                "forgetting token reader diverged from the keeping one");
    }
    ZW_ASSERT(reader.lexer().errors().size() == stream.errors.size(),
              "forgetting token reader reported other errors than the keeping one");
  }
  return 0;
}
