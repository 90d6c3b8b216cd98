/*
 * Turns a pattern's syntax tree back into text through recursive overloads that append to one
 * string owned by the caller. A pattern prints its disjunction, that its alternatives, and each
 * alternative its terms; the term overload then picks the printer for its kind, and groups and
 * lookarounds lead back to disjunctions. Nothing here clears the string, so a caller who reuses it
 * must do so. Two adjacent surrogate halves are joined only where a list is printed, in
 * alternatives and character classes, because a single node cannot see its neighbour.
 */
#include "vemla-safe/jyr/jyr_regular_expression/display.h"

#include "base/utf8.h"
#include "vemla-safe/jyr/jyr_regular_expression/reader.h"

namespace jyr_regular_expression {

namespace {

// Keeps only the second argument of each list entry. text_of and the class printer use a kind's
// numeric value as the index into these tables, so each list must stay in the order of its
// enumeration.
#define JYR_RX_TEXT2(name, text) text,
constexpr std::string_view kBoundaryTexts[] = {JYR_RX_BOUNDARY_KINDS(JYR_RX_TEXT2)};
constexpr std::string_view kLookaroundTexts[] = {JYR_RX_LOOKAROUND_KINDS(JYR_RX_TEXT2)};
constexpr std::string_view kClassEscapeTexts[] = {JYR_RX_CLASS_ESCAPE_KINDS(JYR_RX_TEXT2)};
// The text put between two items of a class, such as "--" in [[a-z]--[aeiou]] and "&&" in
// [\w&&\d].
constexpr std::string_view kContentsSeparators[] = {JYR_RX_CONTENTS_KINDS(JYR_RX_TEXT2)};
#undef JYR_RX_TEXT2

// Writes a code point as UTF-8; a surrogate value takes its three-byte form.
void put_code_point(uint32_t c, std::string& out) { zw::append_utf8(out, c); }

// Collects digits from the lowest up, pads with zeros, then copies them out in reverse: 10 in base
// 16 with min_digits 2 is stored as 'A', '0' and printed as 0A. The do loop gives zero one digit.
// The buffer just holds a 64-bit value in base 2, so min_digits must not exceed 64.
void put_number(uint64_t v, unsigned base, size_t min_digits, bool upper, std::string& out) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char buf[64];
  size_t n = 0;
  do {
    buf[n++] = digits[v % base];
    v /= base;
  } while (v);
  while (n < min_digits) buf[n++] = '0';
  while (n) out += buf[--n];
}

void put_unicode_escape(uint32_t v, std::string& out) {
  std::string digits;
  put_number(v, 16, 4, true, digits);
  if (digits.size() == 4) {
    out += "\\u";
    out += digits;
  } else {
    out += "\\u{";
    out += digits;
    out += '}';
  }
}

bool is_literal_lead(const Character& c) {
  return (c.kind == CharacterKind::Literal || c.kind == CharacterKind::IdentityEscape) && is_lead_surrogate(c.value);
}
// An identity escape is not accepted here: put_pair writes a backslash only for the lead, so the
// trail's own would be lost.
bool is_literal_trail(const Character& c) { return c.kind == CharacterKind::Literal && is_trail_surrogate(c.value); }

// A surrogate pair read from one character above U+FFFF (without unicode mode) prints as that
// character; an identity escape of such a character keeps its backslash.
void put_pair(const Character& lead, const Character& trail, std::string& out) {
  if (lead.kind == CharacterKind::IdentityEscape) out += '\\';
  // For example, 0xD83D and 0xDE00 combine to U+1F600, written as one four-byte UTF-8 sequence.
  put_code_point(combine_surrogate_pair(lead.value, trail.value), out);
}

// Null for any other kind of term, including a quantifier around a character, so the callers can
// test both neighbours before joining them.
const Character* character_of(const Term& t) { return t.kind == TermKind::Character ? t.character : nullptr; }
const Character* character_of(const ClassItem& i) {
  return i.kind == ClassItemKind::Character ? i.character : nullptr;
}

}  // namespace

std::string_view text_of(BoundaryAssertionKind k) { return kBoundaryTexts[static_cast<size_t>(k)]; }
std::string_view text_of(LookAroundAssertionKind k) { return kLookaroundTexts[static_cast<size_t>(k)]; }
std::string_view text_of(CharacterClassEscapeKind k) { return kClassEscapeTexts[static_cast<size_t>(k)]; }

void display(const Character& c, std::string& out) {
  const uint32_t v = c.value;
  switch (c.kind) {
    case CharacterKind::ControlLetter:
      out += "\\c";
      // Adding 64 turns the control value into its letter: 9 becomes 73, 'I'. The original letter
      // is not stored, so \ca prints as \cA, and in a class \c1, with value 17, prints as \cQ.
      out += static_cast<char>(v + 64);
      return;
    case CharacterKind::HexEscape:
      out += "\\x";
      put_number(v, 16, 2, true, out);
      return;
    case CharacterKind::IdentityEscape:
      out += '\\';
      put_code_point(v, out);
      return;
    case CharacterKind::NullEscape:
      out += "\\0";
      return;
    case CharacterKind::Octal1:
    case CharacterKind::Octal2:
    case CharacterKind::Octal3:
      out += '\\';
      // The kind records how many digits were written, and padding restores leading zeros: value
      // 10 prints as \12 for Octal2 and as \012 for Octal3.
      put_number(v, 8, c.kind == CharacterKind::Octal1 ? 1 : c.kind == CharacterKind::Octal2 ? 2 : 3, false, out);
      return;
    case CharacterKind::SingleEscape:
      switch (v) {
        case 8: out += "\\b"; return;
        case 9: out += "\\t"; return;
        case 10: out += "\\n"; return;
        case 11: out += "\\v"; return;
        case 12: out += "\\f"; return;
        case 13: out += "\\r"; return;
        case 45: out += "\\-"; return;
        // Values without a letter of their own print as a backslash and the character itself.
        default:
          out += '\\';
          put_code_point(v, out);
          return;
      }
    case CharacterKind::Literal:
      // A lone surrogate cannot be written as itself in pattern text.
      if (is_surrogate(v)) put_unicode_escape(v, out);
      else put_code_point(v, out);
      return;
    case CharacterKind::UnicodeEscape:
      put_unicode_escape(v, out);
      return;
  }
}

// Looks one term ahead to join surrogate halves. If the trail is quantified, the next term is a
// Quantifier and not a Character, so the halves stay apart and the quantifier applies to the trail
// alone.
void display(const Alternative& a, std::string& out) {
  for (uint32_t i = 0; i < a.body.size(); ++i) {
    const Character* c = character_of(a.body[i]);
    const Character* next = i + 1 < a.body.size() ? character_of(a.body[i + 1]) : nullptr;
    if (c && next && is_literal_lead(*c) && is_literal_trail(*next)) {
      put_pair(*c, *next, out);
      // Skips the trail, which put_pair has already written.
      ++i;
      continue;
    }
    display(a.body[i], out);
  }
}

void display(const Disjunction& d, std::string& out) {
  for (uint32_t i = 0; i < d.body.size(); ++i) {
    // The bar goes before every alternative but the first, so empty ones survive: a|b|| has four
    // alternatives, the last two empty.
    if (i) out += '|';
    display(d.body[i], out);
  }
}

void display(const Pattern& p, std::string& out) { display(p.body, out); }

// The shortest form is chosen from the bounds, whatever the source used: {0,} prints as *, {1,} as
// +, {0,1} as ? and {2,2} as {2}. A missing max means no upper bound.
void display(const Quantifier& q, std::string& out) {
  display(*q.body, out);
  if (q.min == 0 && !q.max) {
    out += '*';
  } else if (q.min == 1 && !q.max) {
    out += '+';
  } else if (q.min == 0 && q.max && *q.max == 1) {
    out += '?';
  } else {
    out += '{';
    put_number(q.min, 10, 1, false, out);
    if (!q.max) {
      out += ",}";
    } else {
      // Equal bounds are written once, so a{0,0} prints as a{0}.
      if (*q.max != q.min) {
        out += ',';
        put_number(*q.max, 10, 1, false, out);
      }
      out += '}';
    }
  }
  if (!q.greedy) out += '?';
}

void display(const UnicodePropertyEscape& p, std::string& out) {
  out += p.negative ? "\\P{" : "\\p{";
  if (!p.value) {
    out += p.name;
  } else if (p.name == "General_Category") {
    // The full name is dropped, so \p{General_Category=Letter} prints as \p{Letter}. The
    // comparison is with the exact spelling; \p{gc=Lu} keeps its name.
    out += *p.value;
  } else {
    out += p.name;
    out += '=';
    out += *p.value;
  }
  out += '}';
}

void display(const ClassString& s, std::string& out) {
  for (const Character& c : s.body) display(c, out);
}

void display(const ClassStringDisjunction& d, std::string& out) {
  out += "\\q{";
  for (uint32_t i = 0; i < d.body.size(); ++i) {
    // An empty string still gets its bar, as the last one does in \q{abc|d|}.
    if (i) out += '|';
    display(d.body[i], out);
  }
  out += '}';
}

void display(const ClassItem& item, std::string& out) {
  switch (item.kind) {
    case ClassItemKind::CharacterClassRange:
      display(item.range->min, out);
      out += '-';
      display(item.range->max, out);
      return;
    case ClassItemKind::CharacterClassEscape: out += text_of(item.class_escape->kind); return;
    case ClassItemKind::UnicodePropertyEscape: display(*item.property, out); return;
    case ClassItemKind::Character: display(*item.character, out); return;
    case ClassItemKind::NestedCharacterClass: display(*item.nested, out); return;
    case ClassItemKind::ClassStringDisjunction: display(*item.strings, out); return;
  }
}

void display(const CharacterClass& c, std::string& out) {
  out += '[';
  if (c.negative) out += '^';
  const std::string_view separator = kContentsSeparators[static_cast<size_t>(c.kind)];
  for (uint32_t i = 0; i < c.body.size(); ++i) {
    if (i) out += separator;
    const Character* ch = character_of(c.body[i]);
    const Character* next = i + 1 < c.body.size() ? character_of(c.body[i + 1]) : nullptr;
    // The same joining as in an alternative; no separator is written between the two halves.
    if (ch && next && is_literal_lead(*ch) && is_literal_trail(*next)) {
      put_pair(*ch, *next, out);
      ++i;
      continue;
    }
    display(c.body[i], out);
  }
  out += ']';
}

void display(const IgnoreGroup& g, std::string& out) {
  out += "(?";
  if (g.modifiers) {
    // The letters come out in the fixed order i, m, s, so (?si:x) prints as (?is:x).
    auto letters = [&](Modifier m) {
      if (m.has(Modifier::kIgnoreCase)) out += 'i';
      if (m.has(Modifier::kMultiline)) out += 'm';
      if (m.has(Modifier::kDotAll)) out += 's';
    };
    letters(g.modifiers->enabling);
    // The minus is written only if a modifier is switched off; without modifiers the result is
    // plain (?:x).
    if (!g.modifiers->disabling.empty()) {
      out += '-';
      letters(g.modifiers->disabling);
    }
  }
  out += ':';
  display(g.body, out);
  out += ')';
}

void display(const Term& t, std::string& out) {
  // There is no default branch, so a new kind would print nothing until it gets a case here.
  switch (t.kind) {
    case TermKind::BoundaryAssertion: out += text_of(t.boundary->kind); return;
    case TermKind::LookAroundAssertion:
      out += '(';
      // The kind's text holds everything between the parenthesis and the body, such as ?<= in
      // (?<=c).
      out += text_of(t.lookaround->kind);
      display(t.lookaround->body, out);
      out += ')';
      return;
    case TermKind::Quantifier: display(*t.quantifier, out); return;
    case TermKind::Character: display(*t.character, out); return;
    case TermKind::Dot: out += '.'; return;
    case TermKind::CharacterClassEscape: out += text_of(t.class_escape->kind); return;
    case TermKind::UnicodePropertyEscape: display(*t.property, out); return;
    case TermKind::CharacterClass: display(*t.character_class, out); return;
    case TermKind::CapturingGroup:
      out += '(';
      if (t.capturing_group->name) {
        out += "?<";
        out += *t.capturing_group->name;
        out += '>';
      }
      display(t.capturing_group->body, out);
      out += ')';
      return;
    case TermKind::IgnoreGroup: display(*t.ignore_group, out); return;
    case TermKind::IndexedReference:
      out += '\\';
      put_number(t.indexed_reference->index, 10, 1, false, out);
      return;
    case TermKind::NamedReference:
      out += "\\k<";
      out += t.named_reference->name;
      out += '>';
      return;
  }
}

std::string to_string(const Pattern& p) {
  std::string out;
  display(p, out);
  return out;
}

// Gives the bare digits, without a prefix or padding: all three modifiers are 7 in octal and 111
// in binary, and the empty set is 0.
std::string format_modifier(Modifier m, NumberForm form) {
  std::string out;
  switch (form) {
    case NumberForm::Octal: put_number(m.bits, 8, 1, false, out); break;
    case NumberForm::Binary: put_number(m.bits, 2, 1, false, out); break;
    case NumberForm::LowerHex: put_number(m.bits, 16, 1, false, out); break;
    case NumberForm::UpperHex: put_number(m.bits, 16, 1, true, out); break;
  }
  return out;
}

}  // namespace jyr_regular_expression
