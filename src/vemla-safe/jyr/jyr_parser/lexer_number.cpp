// Numeric literals: decimal with fraction and exponent, binary, octal, hexadecimal, legacy octal,
// "_" separators, BigInt suffixes and the check that no identifier character follows a number.
#include "vemla-safe/jyr/jyr_parser/diagnostics.h"
#include "vemla-safe/jyr/jyr_parser/lexer.h"
#include "vemla-safe/jyr/jyr_parser/lexer_tables.h"
#include "vemla-safe/jyr/jyr_syntax/identifier.h"

namespace jyr_parser {

namespace diag = diagnostics;
using jyr_span::Span;

namespace {
inline bool is_digit_of(unsigned base, uint8_t b) {
  switch (base) {
    case 2: return b == '0' || b == '1';
    case 8: return b >= '0' && b <= '7';
    case 10: return b >= '0' && b <= '9';
    default: return tables::hex_value(b) >= 0;
  }
}
}  // namespace

// The rest of a digit run after at least one digit: digits and "_" separators, each of which must
// be followed by a digit. Returns false when a separator is not (the error is recorded).
bool Lexer::digit_run_tail(unsigned base) {
  for (;;) {
    while (pos_ < end_ && is_digit_of(base, *pos_)) ++pos_;
    if (pos_ >= end_ || *pos_ != '_') return true;
    ++pos_;
    token_.has_separator = true;
    if (pos_ < end_ && is_digit_of(base, *pos_)) continue;
    if (pos_ >= end_) {
      error(diag::unexpected_end(Span::empty_at(offset())));
    } else {
      auto d = jyr_syntax::decode_utf8(pos_, end_);
      error(diag::invalid_character(d.c, Span::empty_at(offset())));
    }
    return false;
  }
}

Kind Lexer::number_end_check(Kind kind) {
  if (pos_ >= end_) return kind;
  const uint32_t number_end = offset();
  const uint8_t b = *pos_;
  if (b < 0x80) {
    if (!tables::ascii_id_continue(b)) return kind;
    ++pos_;
  } else {
    auto d = jyr_syntax::decode_utf8(pos_, end_);
    if (!jyr_syntax::is_unicode_id_start(d.c)) return kind;
    pos_ += d.len;
  }
  // Identifier-start characters that follow (digits end the run).
  while (pos_ < end_) {
    if (*pos_ < 0x80) {
      if (!jyr_syntax::is_ascii_id_start(*pos_)) break;
      ++pos_;
      continue;
    }
    auto d = jyr_syntax::decode_utf8(pos_, end_);
    if (!jyr_syntax::is_unicode_id_start(d.c)) break;
    pos_ += d.len;
  }
  // A name character right after a number is an error over the whole run.
  error(diag::invalid_number_end(Span(number_end, offset())));
  return eof_at_end();
}

Kind Lexer::exponent() {
  // At "e" or "E".
  ++pos_;
  Kind kind = Kind::PositiveExponential;
  if (pos_ < end_ && *pos_ == '+') {
    ++pos_;
  } else if (pos_ < end_ && *pos_ == '-') {
    ++pos_;
    kind = Kind::NegativeExponential;
  }
  if (pos_ < end_ && *pos_ >= '0' && *pos_ <= '9') {
    ++pos_;
    digit_run_tail(10);
  } else if (pos_ >= end_) {
    error(diag::unexpected_end(Span::empty_at(offset())));
  } else {
    auto d = jyr_syntax::decode_utf8(pos_, end_);
    error(diag::invalid_character(d.c, Span::empty_at(offset())));
  }
  return kind;
}

Kind Lexer::fraction() {
  // After the ".": an optional digit run, an optional exponent; the kind is Float.
  if (pos_ < end_ && *pos_ >= '0' && *pos_ <= '9') {
    ++pos_;
    digit_run_tail(10);
  }
  if (pos_ < end_ && (*pos_ == 'e' || *pos_ == 'E')) exponent();
  return number_end_check(Kind::Float);
}

Kind Lexer::decimal_suffix() {
  if (pos_ < end_) {
    switch (*pos_) {
      case '.':
        ++pos_;
        return fraction();
      case 'e': case 'E':
        return number_end_check(exponent());
      case 'n':
        ++pos_;
        return number_end_check(Kind::DecimalBigInt);
      default:
        break;
    }
  }
  return number_end_check(Kind::Decimal);
}

Kind Lexer::number_decimal() {
  ++pos_;
  // Most numbers are a few plain digits that a space, an operator or a punctuator ends: settled
  // here. Separators, fractions, exponents, suffixes and names after the digits take the general
  // path from where the digits end.
  while (pos_ < end_ && *pos_ >= '0' && *pos_ <= '9') ++pos_;
  if (pos_ == end_) return Kind::Decimal;
  const uint8_t b = *pos_;
  if (b < 0x80 && b != '.' && !tables::ascii_id_continue(b)) return Kind::Decimal;
  digit_run_tail(10);
  return decimal_suffix();
}

Kind Lexer::number_dot() {
  ++pos_;  // "."
  ++pos_;  // the first digit
  digit_run_tail(10);
  if (pos_ < end_ && (*pos_ == 'e' || *pos_ == 'E')) exponent();
  return number_end_check(Kind::Float);
}

Kind Lexer::number_zero() {
  ++pos_;
  if (pos_ >= end_) return Kind::Decimal;
  switch (*pos_) {
    case '.':
      ++pos_;
      return fraction();
    case 'b': case 'B': return prefixed(2, Kind::Binary);
    case 'o': case 'O': return prefixed(8, Kind::Octal);
    case 'x': case 'X': return prefixed(16, Kind::Hex);
    case 'e': case 'E': return number_end_check(exponent());
    case 'n':
      ++pos_;
      return number_end_check(Kind::DecimalBigInt);
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
      return legacy_octal();
    default:
      return number_end_check(Kind::Decimal);
  }
}

Kind Lexer::prefixed(unsigned base, Kind kind) {
  ++pos_;  // the prefix letter
  // The first digit must be a digit of the base.
  if (pos_ >= end_) {
    error(diag::unexpected_end(Span::empty_at(offset())));
    return eof_at_end();
  }
  if (!is_digit_of(base, *pos_)) {
    auto d = jyr_syntax::decode_utf8(pos_, end_);
    error(diag::invalid_character(d.c, Span::empty_at(offset())));
    return eof_at_end();
  }
  ++pos_;
  if (!digit_run_tail(base)) return eof_at_end();
  if (pos_ < end_ && *pos_ == 'n') {
    ++pos_;
    kind = kind == Kind::Binary ? Kind::BinaryBigInt : kind == Kind::Octal ? Kind::OctalBigInt : Kind::HexBigInt;
  }
  return number_end_check(kind);
}

Kind Lexer::legacy_octal() {
  // "0" followed by digits: Octal while all are 0-7, Decimal from the first 8 or 9. No separators,
  // no "n".
  Kind kind = Kind::Octal;
  while (pos_ < end_ && *pos_ >= '0' && *pos_ <= '9') {
    if (*pos_ >= '8') kind = Kind::Decimal;
    ++pos_;
  }
  if (kind == Kind::Decimal && pos_ < end_) {
    if (*pos_ == '.') {
      ++pos_;
      return fraction();
    }
    if (*pos_ == 'e' || *pos_ == 'E') return number_end_check(exponent());
  }
  return number_end_check(kind);
}

}  // namespace jyr_parser
