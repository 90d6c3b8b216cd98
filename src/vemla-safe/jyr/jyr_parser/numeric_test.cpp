/*
 * Feeds literal source texts through the real lexer, converts the first token with the same three
 * functions the parser calls, and compares token kinds, error texts and values. The table tests
 * hold hand-picked forms, rounding ties and malformed texts, while the last two tests generate
 * literals from fixed seeds and compare results bit for bit. Except for a few direct calls in the
 * error test, each case goes through lex_number, so a change in how the lexer splits or flags a
 * number shows up here as well as a change in the conversions.
 */
#include "vemla-safe/jyr/jyr_parser/numeric.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "vemla-safe/jyr/jyr_parser/lexer.h"

namespace jyr_parser {
namespace {

using jyr_span::SourceType;

// Holds what one source text gave. A value of -1 marks a failed conversion, which no literal can
// produce because a minus sign is a separate operator; 0 stays when the first token is a BigInt or
// no number at all.
struct Lexed {
  std::string tokens;
  std::vector<std::string> errors;
  double value = 0;
  std::string bigint;
  bool has_separator = false;
};

// Lexes `src`; the value is that of the first token converted as the parser would.
Lexed lex_number(std::string_view src) {
  jyr_allocator::Allocator alloc;
  Lexer lexer(alloc, src, SourceType::script());
  Lexed out;
  // The first token is kept apart because the loop below moves `t` on to the end of the text,
  // while the conversion needs the first token's kind, span and separator flag.
  Token first = lexer.first_token();
  Token t = first;
  // The bound keeps a lexer that never reaches Eof from hanging the test; the joined names would
  // then fail the comparison.
  for (int i = 0; i < 100; ++i) {
    if (!out.tokens.empty()) out.tokens += ' ';
    out.tokens += jyr_syntax::kind_name(t.kind);
    if (t.kind == Kind::Eof) break;
    t = lexer.next_token();
  }
  for (auto& e : lexer.errors()) out.errors.push_back(std::string(e.message()));
  out.has_separator = first.has_separator;
  // Only the first token's bytes are converted: for `07.5` that is `07`, which gives 7, and `.5`
  // shows up only as a second kind name.
  std::string_view text = src.substr(first.start, first.end - first.start);
  switch (first.kind) {
    case Kind::Decimal: case Kind::Binary: case Kind::Octal: case Kind::Hex: {
      auto r = parse_int(text, first.kind, first.has_separator);
      out.value = r ? *r : -1;
      break;
    }
    case Kind::Float: case Kind::PositiveExponential: case Kind::NegativeExponential: {
      auto r = parse_float(text, first.has_separator);
      out.value = r ? *r : -1;
      break;
    }
    case Kind::DecimalBigInt: case Kind::BinaryBigInt: case Kind::OctalBigInt: case Kind::HexBigInt:
      // The final `n` is cut off as parse_big_int expects, and the digits are copied into a
      // std::string because the returned view points into `alloc`, which ends with this function.
      out.bigint = std::string(parse_big_int(text.substr(0, text.size() - 1), jyr_syntax::bigint_base_kind(first.kind),
                                             first.has_separator, alloc));
      break;
    default:
      break;
  }
  return out;
}

TEST(NumericLiterals, FormsKindsAndValues) {
  struct Case {
    const char* src;
    const char* tokens;
    double value;
  };
  // Legacy forms turn on their digits: `0777` is octal and gives 511, but the 8 in `0778` makes it
  // decimal 778. Likewise `08.5` is one float, whereas `07.5` splits into an octal number and a
  // second float.
  const Case cases[] = {
      {"1_000", "Decimal Eof", 1000},
      {"0777", "Octal Eof", 511},
      {"0778", "Decimal Eof", 778},
      {"08.5", "Float Eof", 8.5},
      {"07.5", "Octal Float Eof", 7},
      {"0e5", "PositiveExponential Eof", 0},
      {"08e1", "PositiveExponential Eof", 80},
      {"08E1", "PositiveExponential Eof", 80},
      {"1e-3", "NegativeExponential Eof", 0.001},
      {"1.5e+2", "Float Eof", 150},
      {".5", "Float Eof", 0.5},
      {"5.", "Float Eof", 5},
      {"1..", "Float Dot Eof", 1},
      {"0", "Decimal Eof", 0},
      {"0.0", "Float Eof", 0},
      {"0b1010", "Binary Eof", 10},
      {"0B1_1", "Binary Eof", 3},
      {"0o17", "Octal Eof", 15},
      {"0xFF_ff", "Hex Eof", 65535},
      {"0x10000000000000801", "Hex Eof", 18446744073709555712.0},  // 2^64 + 4096, correctly rounded
      {"0x1fffffffffffff", "Hex Eof", 9007199254740991.0},
      {"0x20000000000001", "Hex Eof", 9007199254740992.0},         // ties to even
      {"0x20000000000003", "Hex Eof", 9007199254740996.0},
      {"9007199254740993", "Decimal Eof", 9007199254740992.0},     // 2^53 + 1: ties to even
      {"18446744073709551615", "Decimal Eof", 18446744073709551616.0},
      {"1e400", "PositiveExponential Eof", HUGE_VAL},
      {"1e-400", "NegativeExponential Eof", 0},
      {"0.000001e-400", "Float Eof", 0},
      {"1_0.0_1e1_0", "Float Eof", 10.01e10},
  };
  for (const auto& c : cases) {
    Lexed l = lex_number(c.src);
    EXPECT_EQ(l.tokens, c.tokens) << c.src;
    EXPECT_TRUE(l.errors.empty()) << c.src << ": " << (l.errors.empty() ? "" : l.errors[0]);
    // The comparison has no tolerance, so a result one rounding step away from the nearest double
    // fails.
    EXPECT_EQ(l.value, c.value) << c.src;
  }
  EXPECT_TRUE(lex_number("1_000").has_separator);
  EXPECT_FALSE(lex_number("1000").has_separator);
}

TEST(NumericLiterals, LongBinaryOctalAndHexAreCorrectlyRounded) {
  // Each literal is 2^k plus a tail; the reference value is computed from the exact integer.
  struct Case {
    const char* src;
    double value;
  };
  // Doubles just above 2^64 are 4096 apart. Thus 0x10000000000000800, which is 2^64 + 2048, is a
  // tie and falls to 2^64, and 0x10000000000001800, which is 2^64 + 6144, is a tie that rises to
  // 2^64 + 8192. The literals have more digits than the exact 64-bit path takes; the one with
  // leading zeros shows that zeros use up no precision.
  const Case cases[] = {
      {"0b10000000000000000000000000000000000000000000000000000100000000001", 18446744073709555712.0},  // 65 bits, just above a tie,
      {"0o1000000000000000000001", std::ldexp(1.0, 63)},  // 2^63 + 1
      {"0o2000000000000000000003", std::ldexp(1.0, 64)},
      {"0x1_0000_0000_0000_0801", 18446744073709555712.0},
      {"0x10000000000000800", 18446744073709551616.0},  // exact tie: to even
      {"0x10000000000001800", 18446744073709559808.0},  // exact tie: to even (up)
      {"0x" "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
       2.7430620343968443e+303},
      {"0x1" "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
       HUGE_VAL},  // 2^1024
      {"0x00000000000000000000000000001", 1},
  };
  for (const auto& c : cases) {
    Lexed l = lex_number(c.src);
    EXPECT_EQ(l.value, c.value) << c.src;
  }
}

TEST(NumericLiterals, BigInts) {
  struct Case {
    const char* src;
    const char* value;
  };
  // The long hexadecimal value is 2^96 - 1, so its digits come out right only if no step passes
  // through a double or a 64-bit integer.
  const Case cases[] = {
      {"10n", "10"},
      {"0n", "0"},
      {"0x1_0n", "16"},
      {"0b11n", "3"},
      {"0o777n", "511"},
      {"0xffffffffffffffffffffffffn", "79228162514264337593543950335"},
      {"1_000_000n", "1000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(lex_number(c.src).bigint, c.value) << c.src;
  EXPECT_EQ(lex_number("10n").tokens, "DecimalBigInt Eof");
  EXPECT_EQ(lex_number("0x1n").tokens, "HexBigInt Eof");
}

TEST(NumericLiterals, Errors) {
  struct Case {
    const char* src;
    const char* tokens;
    const char* first_error;
  };
  // A malformed literal mostly leaves Eof as the only token, since the lexer gives up there. A
  // missing exponent is different: `1e` still yields its token, so the conversion itself must be
  // able to refuse the text.
  const Case cases[] = {
      {"1__0", "Eof", "Invalid Character `_`"},
      {"0x", "Eof", "Unexpected end of file"},
      {"0b2", "Eof", "Invalid Character `2`"},
      {"0o8", "Eof", "Invalid Character `8`"},
      {"0b12", "Eof", "Invalid characters after number"},
      {"0e5x", "Eof", "Invalid characters after number"},
      {"1e5x", "Eof", "Invalid characters after number"},
      {"00n", "Eof", "Invalid characters after number"},
      {"3in x", "Eof", "Invalid characters after number"},
      {"0x_1", "Eof", "Invalid Character `_`"},
      {"0x1_", "Eof", "Unexpected end of file"},
      {"1e", "PositiveExponential Eof", "Unexpected end of file"},
      {"1e+;", "PositiveExponential Semicolon Eof", "Invalid Character `;`"},
      {"5\xC3\xA9", "Eof", "Invalid characters after number"},
  };
  for (const auto& c : cases) {
    Lexed l = lex_number(c.src);
    EXPECT_EQ(l.tokens, c.tokens) << c.src;
    // This must stop the test on an empty list, because the next line reads the first error.
    ASSERT_FALSE(l.errors.empty()) << c.src;
    EXPECT_EQ(l.errors[0], c.first_error) << c.src;
  }
  // "1e" converts to the error text.
  auto r = parse_float("1e", false);
  ASSERT_FALSE(r);
  EXPECT_STREQ(r.error(), "invalid float");
  // The number-end error spans the letters after the number.
  jyr_allocator::Allocator alloc;
  Lexer lexer(alloc, "3in1", SourceType::script());
  lexer.first_token();
  auto& labels = *lexer.errors()[0].labels();
  // In `3in1` the label starts at offset 1 and covers the two bytes of `in`, not the digit after
  // them.
  EXPECT_EQ(labels[0].offset, 1u);
  EXPECT_EQ(labels[0].length, 2u);
}

// Decimal literals of every length convert exactly as std::from_chars does.
TEST(NumericLiterals, DecimalConversionsEqualFromCharsOnAGeneratedCorpus) {
  // The fixed seed makes each run check the same texts, so a failure can be repeated.
  std::mt19937_64 rng(20261216);
  auto digits = [&](size_t n, bool leading_nonzero) {
    std::string s;
    for (size_t i = 0; i < n; ++i) {
      char d = static_cast<char>('0' + rng() % 10);
      // A leading 0 would turn the text into a legacy octal or another form that std::from_chars
      // reads differently, so it becomes 1.
      if (i == 0 && leading_nonzero && d == '0') d = '1';
      s.push_back(d);
    }
    return s;
  };
  int checked = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const int form = static_cast<int>(rng() % 4);
    // Lengths run up to 25 digits, and up to 60 in one round of ten, so both the 64-bit path and
    // the longer decimal path are exercised.
    const size_t n = 1 + rng() % (i % 10 == 0 ? 60 : 25);
    switch (form) {
      case 0: text = digits(n, true); break;
      case 1: text = digits(1 + rng() % 20, true) + "." + digits(n, false); break;
      case 2: text = digits(n, true) + "e" + (rng() % 2 ? "-" : "") + std::to_string(rng() % 330); break;
      default: {
        // Halfway cases near 2^53..2^64: a double's exact decimal expansion plus or minus a bit.
        double d = std::ldexp(static_cast<double>(rng() >> 11), 11 + static_cast<int>(rng() % 10));
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
        text.assign(buf, r.ptr);
        break;
      }
    }
    const Lexed l = lex_number(text);
    double expected = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), expected);
    // Exponents go up to 329, past the range of a double. std::from_chars then leaves `expected`
    // untouched, so there is nothing to compare with.
    if (r.ec == std::errc::result_out_of_range) continue;
    ASSERT_EQ(r.ec, std::errc()) << text;
    EXPECT_EQ(std::memcmp(&l.value, &expected, sizeof(double)), 0) << text << " " << l.value << " " << expected;
    ++checked;
  }
  // Guards against the skip above quietly swallowing the corpus.
  EXPECT_GT(checked, 19000);
}

// Separators never change a value: every literal with "_" between digits converts like the same
// digits without them, on both sides of the 19-byte exact path.
TEST(NumericLiterals, SeparatorsDoNotChangeValues) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 5000; ++i) {
    std::string digits;
    const size_t n = 1 + rng() % 30;
    // The first digit is 1 to 9, which keeps the literal decimal.
    for (size_t k = 0; k < n; ++k) digits.push_back(static_cast<char>('0' + (k == 0 ? 1 + rng() % 9 : rng() % 10)));
    std::string with;
    for (size_t k = 0; k < digits.size(); ++k) {
      with.push_back(digits[k]);
      // A separator goes only between two digits, never last and never doubled, since the lexer
      // refuses `1_` and `1__0` style texts.
      if (k + 1 < digits.size() && rng() % 3 == 0) with.push_back('_');
    }
    // Odd rounds go through parse_float and even ones through parse_int. The latter picks its path
    // by text length with separators counted: 15 digits with 6 separators are 21 bytes and take
    // the long path, while the plain 15 digits take the short one, and both must agree.
    if (i % 2) {
      digits += ".5e-3";
      with += ".5e-3";
    }
    const Lexed plain = lex_number(digits);
    const Lexed separated = lex_number(with);
    EXPECT_TRUE(separated.errors.empty()) << with;
    EXPECT_EQ(std::memcmp(&plain.value, &separated.value, sizeof(double)), 0) << with;
  }
}

}  // namespace
}  // namespace jyr_parser
