// String literals, template parts and the escape sequences they share.
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/jyr/jyr_parser/diagnostics.h"
#include "vemla-safe/jyr/jyr_parser/lexer.h"
#include "vemla-safe/jyr/jyr_parser/lexer_tables.h"
#include "vemla-safe/jyr/jyr_syntax/identifier.h"

namespace jyr_parser {

namespace diag = diagnostics;
using jyr_span::Span;

namespace {

// These three bytes also serve as the marker of the lone-surrogate encoding, where each marker is
// followed by four hex digits. A lone 0xD800 is held as the marker and "d800", seven bytes in all,
// and a real U+FFFD as the marker and "fffd", so the two stay distinct.
constexpr char kReplacement[] = "\xEF\xBF\xBD";

// The length test comes first, so a truncated sequence at the end of the text is not read past.
bool is_replacement_at(const uint8_t* p, const uint8_t* end) {
  return end - p >= 3 && p[0] == 0xEF && p[1] == 0xBF && p[2] == 0xBD;
}

void push_hex4(std::string& value, uint32_t unit) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (int shift = 12; shift >= 0; shift -= 4) value.push_back(kHex[(unit >> shift) & 0xF]);
}

// Starts a rebuilt value with the raw text before the first escape, which needs no change.
std::string start_value(const uint8_t* from, const uint8_t* to) {
  const size_t n = static_cast<size_t>(to - from);
  std::string value;
  value.reserve(n * 2 > 16 ? n * 2 : 16);
  value.append(reinterpret_cast<const char*>(from), n);
  return value;
}

}  // namespace

// Appends a surrogate that has no partner, which plain UTF-8 cannot express. The flag belongs to
// the current token, so only the first lone surrogate of a literal pays for the rewrite.
void Lexer::push_lone_surrogate(std::string& value, uint32_t unit) {
  if (!token_.lone_surrogates) {
    // Switch the value to the lone-surrogate encoding: every U+FFFD already in it is written as
    // U+FFFD "fffd".
    token_.lone_surrogates = true;
    std::string rewritten;
    rewritten.reserve(value.size() + 16);
    size_t i = 0;
    // For "a", U+FFFD, "b" the marker is found at 1: four bytes are copied, "fffd" is added, and
    // the search resumes at 4, where the rest, "b", is copied unchanged.
    while (i < value.size()) {
      size_t at = value.find(kReplacement, i, 3);
      if (at == std::string::npos) {
        rewritten.append(value, i, std::string::npos);
        break;
      }
      rewritten.append(value, i, at + 3 - i);
      rewritten.append("fffd");
      i = at + 3;
    }
    value = std::move(rewritten);
  }
  value.append(kReplacement, 3);
  push_hex4(value, unit);
}

// Until the token switches encoding, U+FFFD is written plainly; push_lone_surrogate adds the
// digits afterwards if a switch comes.
void Lexer::push_code_point(std::string& value, uint32_t c) {
  if (c == 0xFFFD && token_.lone_surrogates) {
    value.append(kReplacement, 3);
    value.append("fffd");
    return;
  }
  jyr_allocator::push_utf8(value, c);
}

// Decodes one escape into `value`, with the cursor just after the backslash. `valid` is only ever
// cleared, so a caller may pass one flag through many escapes. An invalid escape adds nothing to
// the value and leaves the cursor where reading stopped, from where the caller goes on.
void Lexer::read_escape_sequence(std::string& value, bool in_template, bool* valid) {
  auto invalid = [&] { *valid = false; };
  // The character after the backslash.
  if (pos_ >= end_) {
    error(diag::unterminated_string(Span(token_.start, offset())));
    return;
  }
  const uint8_t b = *pos_;
  if (b >= 0x80) {
    auto c = *next_char();
    // U+2028 and U+2029 are line continuations; every other character stands for itself.
    if (c == jyr_syntax::kLs || c == jyr_syntax::kPs) return;
    push_code_point(value, c);
    return;
  }
  ++pos_;
  switch (b) {
    case '\n':
      return;
    case '\r':
      // CR LF is one continuation. An LF left behind would be taken by string_literal as a line
      // break that ends the string.
      if (pos_ < end_ && *pos_ == '\n') ++pos_;
      return;
    case 'b': value.push_back('\b'); return;
    case 'f': value.push_back('\f'); return;
    case 'n': value.push_back('\n'); return;
    case 'r': value.push_back('\r'); return;
    case 't': value.push_back('\t'); return;
    case 'v': value.push_back('\v'); return;
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
      // 8 and 9 count here too, so "\08" is not the plain NUL escape. In a string it falls to the
      // octal reader, which takes only the "0" and leaves the "8" as ordinary text.
      const bool digit_follows = pos_ < end_ && *pos_ >= '0' && *pos_ <= '9';
      if (b == '0' && !digit_follows) {
        value.push_back('\0');
        return;
      }
      if (in_template) {
        if (b == '0') ++pos_;  // the digit after "\0" is consumed too
        invalid();
        return;
      }
      // Legacy octal escape: at most three digits when the first is 0-3, else at most two.
      uint32_t v = static_cast<uint32_t>(b - '0');
      // "\101" gives 1, then 8, then 65, the letter A. "\477" stops after two digits with 39, and
      // the last "7" is ordinary text, so the result never exceeds 255.
      if (pos_ < end_ && *pos_ >= '0' && *pos_ <= '7') {
        v = v * 8 + static_cast<uint32_t>(*pos_++ - '0');
        if (b <= '3' && pos_ < end_ && *pos_ >= '0' && *pos_ <= '7') v = v * 8 + static_cast<uint32_t>(*pos_++ - '0');
      }
      jyr_allocator::push_utf8(value, v);
      return;
    }
    case '8': case '9':
      if (in_template) {
        invalid();
        return;
      }
      value.push_back(static_cast<char>(b));
      return;
    case 'x': {
      uint32_t v = 0;
      for (int i = 0; i < 2; ++i) {
        if (pos_ >= end_ || tables::hex_value(*pos_) < 0) {
          invalid();
          return;
        }
        v = v * 16 + static_cast<uint32_t>(tables::hex_value(*pos_++));
      }
      jyr_allocator::push_utf8(value, v);
      return;
    }
    case 'u': {
      uint32_t v = 0;
      if (pos_ < end_ && *pos_ == '{') {
        // "u{" digits "}".
        ++pos_;
        bool any = false;
        for (;;) {
          if (pos_ >= end_) {
            invalid();
            return;
          }
          const int d = tables::hex_value(*pos_);
          if (d >= 0) {
            // Tested before the multiplication: 0x10FFF is the largest value that can take another
            // digit, giving at most 0x10FFFF. This also keeps `v` from overflowing, while any
            // number of leading zeros is accepted.
            if (any && v > 0x10FFF) {
              invalid();
              return;
            }
            v = v * 16 + static_cast<uint32_t>(d);
            any = true;
            ++pos_;
            continue;
          }
          if (*pos_ == '}' && any) {
            ++pos_;
            break;
          }
          invalid();
          return;
        }
        if (v >= 0xD800 && v <= 0xDFFF) {
          push_lone_surrogate(value, v);
          return;
        }
        push_code_point(value, v);
        return;
      }
      // Exactly four digits; a high surrogate may pair with a following "\u" low surrogate.
      auto unit = hex_4_digits();
      if (!unit) {
        invalid();
        return;
      }
      v = *unit;
      if (v >= 0xD800 && v <= 0xDBFF) {
        if (end_ - pos_ >= 6 && pos_[0] == '\\' && pos_[1] == 'u') {
          const uint8_t* save = pos_;
          pos_ += 2;
          auto low = hex_4_digits();
          if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
            jyr_allocator::push_utf8(value, (v - 0xD800) * 0x400 + (*low - 0xDC00) + 0x10000);
            return;
          }
          // Back to the second backslash, so that what follows is read as an escape of its own and
          // judged there.
          pos_ = save;
        }
        push_lone_surrogate(value, v);
        return;
      }
      if (v >= 0xDC00 && v <= 0xDFFF) {
        push_lone_surrogate(value, v);
        return;
      }
      push_code_point(value, v);
      return;
    }
    default:
      // '"', "'", "\\" and every other character stand for themselves.
      value.push_back(static_cast<char>(b));
      return;
  }
}

// Reads a string from its opening quote. A string without escapes stores no value, since its text
// can be sliced from the source; the first backslash switches to building a value. Undetermined is
// returned only with an error recorded.
Kind Lexer::string_literal(uint8_t quote) {
  const auto& escaped_table = quote == '"' ? tables::kDoubleQuoteEscapedMatch : tables::kSingleQuoteEscapedMatch;
  ++pos_;
  if (context_ == 1) {
    // A JSX attribute value: no escapes.
    while (pos_ < end_ && *pos_ != quote) ++pos_;
    if (pos_ >= end_) {
      error(diag::unterminated_string(Span(token_.start, offset())));
      return Kind::Undetermined;
    }
    ++pos_;
    return Kind::Str;
  }
  const uint8_t* body = pos_;
  // The plain scan.
  pos_ = tables::scan_plain_string(pos_, end_, quote);
  if (pos_ >= end_) {
    // The text ends inside the string.
    error(diag::unterminated_string(Span(token_.start, offset())));
    return Kind::Undetermined;
  }
  if (*pos_ == quote) {
    // The closing quote.
    ++pos_;
    return Kind::Str;
  }
  if (*pos_ == '\n' || *pos_ == '\r') {
    // A line break ends the string unterminated.
    ++pos_;
    error(diag::unterminated_string(Span(token_.start, offset())));
    return Kind::Undetermined;
  }
  // The escaped mode.
  std::string value = start_value(body, pos_);
  for (;;) {
    // At a backslash.
    const uint32_t backslash = offset();
    ++pos_;
    bool valid = true;
    read_escape_sequence(value, false, &valid);
    // A bad escape does not end the literal: the scan goes on to the closing quote and the token
    // is still Str.
    if (!valid) error(diag::invalid_escape_sequence(Span(backslash, offset())));
    for (;;) {
      const uint8_t* run = pos_;
      pos_ = tables::scan_until(pos_, end_, escaped_table);
      value.append(reinterpret_cast<const char*>(run), static_cast<size_t>(pos_ - run));
      if (pos_ >= end_) {
        error(diag::unterminated_string(Span(token_.start, offset())));
        return Kind::Undetermined;
      }
      const uint8_t b = *pos_;
      if (b == quote) {
        ++pos_;
        // The key is the token's start offset, and the view stored refers to what the allocator
        // returned, as `value` ends with this call.
        if (keep_values_) escaped_strings_[token_.start] = allocator_->alloc_string(std::move(value));
        token_.escaped = true;
        return Kind::Str;
      }
      if (b == '\\') break;
      if (b == '\n' || b == '\r') {
        ++pos_;
        error(diag::unterminated_string(Span(token_.start, offset())));
        return Kind::Undetermined;
      }
      // 0xEF: a literal U+FFFD is rewritten once the value uses the lone-surrogate encoding.
      if (is_replacement_at(pos_, end_) && token_.lone_surrogates) {
        value.append(kReplacement, 3);
        value.append("fffd");
        pos_ += 3;
      } else {
        // Only the byte that stopped the scan is copied here; the next run brings the remaining
        // bytes of its character.
        value.push_back(static_cast<char>(b));
        ++pos_;
      }
    }
  }
}

Kind Lexer::template_literal() {
  ++pos_;  // the backquote
  return scan_template_part(true);
}

// Scans one part with the cursor just after its opening backquote or "}". `first` only selects
// which pair of kinds is returned.
Kind Lexer::scan_template_part(bool first) {
  const Kind ends_with_backquote = first ? Kind::NoSubstitutionTemplate : Kind::TemplateTail;
  const Kind ends_with_substitution = first ? Kind::TemplateHead : Kind::TemplateMiddle;
  const uint8_t* body = pos_;
  auto unterminated = [&] {
    pos_ = end_;
    error(diag::unterminated_string(Span(token_.start, offset())));
    return Kind::Undetermined;
  };
  // 1-4. The plain scan.
  for (;;) {
    pos_ = tables::scan_plain_template(pos_, end_);
    if (pos_ >= end_) return unterminated();
    const uint8_t b = *pos_;
    if (b == '`') {
      ++pos_;
      return ends_with_backquote;
    }
    if (b == '$') {
      if (end_ - pos_ >= 2 && pos_[1] == '{') {
        pos_ += 2;
        return ends_with_substitution;
      }
      // A "$" without "{" is text; it must be stepped over or the scan would stop on it again.
      ++pos_;
      continue;
    }
    break;  // CR or backslash: the value differs from the source
  }
  // The escaped mode.
  std::string value = start_value(body, pos_);
  // One flag covers the whole part: a single invalid escape makes the cooked value absent, and no
  // error is recorded for it here.
  bool valid = true;
  // Each pass handles one stop byte and then copies the run up to the next. The cursor is inside
  // the text at the top: the plain scan stopped on a byte, and later passes return first if the
  // end is reached.
  for (;;) {
    const uint8_t b = *pos_;
    // A carriage return is enough to need a rebuilt value: both CR LF and a lone CR become one LF.
    if (b == '\r') {
      ++pos_;
      if (pos_ >= end_) return unterminated();
      if (*pos_ != '\n') value.push_back('\n');  // CR LF keeps the LF that follows
    } else if (b == '\\') {
      ++pos_;
      read_escape_sequence(value, true, &valid);
    } else if (b == '`' || (b == '$' && end_ - pos_ >= 2 && pos_[1] == '{')) {
      pos_ += b == '`' ? 1 : 2;
      if (keep_values_) {
        std::string_view stored = allocator_->alloc_string(std::move(value));
        // An invalid part still gets an entry, holding nothing, which tells it apart from an
        // unescaped part that has none.
        escaped_templates_[token_.start] = valid ? std::optional<std::string_view>(stored) : std::nullopt;
      }
      token_.escaped = true;
      return b == '`' ? ends_with_backquote : ends_with_substitution;
    } else if (is_replacement_at(pos_, end_) && token_.lone_surrogates) {
      value.append(kReplacement, 3);
      value.append("fffd");
      pos_ += 3;
    } else {
      value.push_back(static_cast<char>(b));
      ++pos_;
    }
    const uint8_t* run = pos_;
    pos_ = tables::scan_until(pos_, end_, tables::kTemplateLiteralEscapedMatch);
    value.append(reinterpret_cast<const char*>(run), static_cast<size_t>(pos_ - run));
    if (pos_ >= end_) return unterminated();
  }
}

Token Lexer::read_template_continuation(Token rcurly) {
  // Only the "}" just read can continue a template.
  if (rcurly.kind != Kind::RCurly || rcurly.end > source_.size()) return rcurly;
  // The part restarts at the "}".
  token_ = Token();
  // Set before the scan, which uses it for error spans and as the key of the cooked value.
  token_.start = rcurly.start;
  token_.is_on_new_line = rcurly.is_on_new_line;
  // The cursor is placed from the token, so the part's text begins right after the "}".
  pos_ = begin_ + rcurly.end;
  Kind kind = scan_template_part(false);
  // The continuation replaces the "}" token.
  return finish_token(kind);
}

}  // namespace jyr_parser
