// The pattern parse: prescan, then the grammar from the disjunction down to the escapes. Classes
// and property escapes are in pattern_parser_class.cpp.
#include "vemla-safe/jyr/jyr_regular_expression/pattern_parser.h"

#include "vemla-safe/jyr/jyr_regular_expression/diagnostics.h"
#include "vemla-safe/jyr/jyr_regular_expression/prescan.h"
#include "vemla-safe/jyr/jyr_syntax/identifier.h"

namespace jyr_regular_expression {

namespace diag = diagnostics;

namespace {

// The characters that cannot stand for themselves in unicode mode. atom() does not take them as
// literals and character_escape() lets them be escaped; "/" is not among them and is added there.
bool is_syntax_character(uint32_t c) {
  switch (c) {
    case '^': case '$': case '\\': case '.': case '*': case '+': case '?':
    case '(': case ')': case '[': case ']': case '{': case '}': case '|':
      return true;
    default:
      return false;
  }
}
bool is_decimal_digit(uint32_t c) { return c >= '0' && c <= '9'; }
bool is_octal_digit(uint32_t c) { return c >= '0' && c <= '7'; }
bool is_ascii_letter(uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
int hex_digit(uint32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}
CharacterKind kind_of_unit(const Unit& u) {
  switch (u.escape) {
    case EscapeKind::Unicode: return CharacterKind::UnicodeEscape;
    case EscapeKind::Hex: return CharacterKind::HexEscape;
    case EscapeKind::None: break;
  }
  return CharacterKind::Literal;
}

// Orders two runs of decimal digits by their exact values, whatever their length.
int compare_digit_runs(std::string_view a, std::string_view b) {
  while (a.size() > 1 && a[0] == '0') a.remove_prefix(1);
  while (b.size() > 1 && b[0] == '0') b.remove_prefix(1);
  // Without leading zeros the longer run is the larger number, and equal lengths compare like
  // text. "0002" against "10" becomes "2" against "10" and gives -1.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace

// Turns reader offsets into the caller's coordinates. Errors and nodes both go through it, so it
// must be applied exactly once to each offset.
Span PatternParser::span(uint32_t a, uint32_t b) const {
  // Offsets below 4 GiB; a sum past it stays at the last offset rather than wrapping.
  auto add = [&](uint32_t x) {
    const uint64_t s = uint64_t{x} + state_.span_offset;
    return static_cast<uint32_t>(s > 0xFFFFFFFFull ? 0xFFFFFFFFull : s);
  };
  return Span(add(a), add(b));
}

// Keeps the first error and drops later ones, and returns false so that a caller can report and
// leave in one statement. group_name() has to reset error_ when it wants to replace an error.
bool PatternParser::fail(jyr_diagnostics::JyrDiagnostic d) {
  if (!error_) error_.emplace(std::move(d));
  return false;
}

// Counts one level of recursion before a group's body is read, which bounds the stack use. The
// groups call leave() only on success; after a failure the whole parse ends, so depth_ no longer
// matters.
bool PatternParser::enter(uint32_t start) {
  if (depth_ >= kMaxPatternNesting) return fail(diag::too_deeply_nested(span(start, start + 1)));
  ++depth_;
  return true;
}

bool PatternParser::parse(Pattern& out) {
  // 1. Prescan the groups from a checkpoint.
  const Reader::Checkpoint start = r_.checkpoint();
  // The group count and the names are needed before the grammar starts, since a reference may
  // precede its group, as in "\k<a>(?<a>.)".
  PrescanResult pre = prescan_groups(r_);
  // 2. A name defined twice where both groups might participate.
  if (pre.conflict) {
    // Judged before the grammar, so "(?<a>x)(?<a>y" reports the duplicate name rather than the
    // missing parenthesis.
    return fail(diag::duplicated_capturing_group_names(
        {span(pre.conflict->first.start, pre.conflict->first.end),
         span(pre.conflict->second.start, pre.conflict->second.end)}));
  }
  // 3. Named references are in force with any group name, or in unicode mode.
  named_capture_groups_ = !pre.names.empty() || state_.unicode_mode || state_.unicode_sets_mode;
  capture_count_ = pre.capture_count;
  names_ = std::move(pre.names);
  // names_ feeds the help text of a bad reference, while name_set_ answers the lookups. The set is
  // filled from names_, as pre.names has been moved from.
  name_set_.insert(names_.begin(), names_.end());
  // The prescan has moved the reader; without this the grammar would begin where it stopped.
  r_.rewind(start);
  // 4. The count must stay below 2^32 - 1.
  if (capture_count_ >= 0xFFFFFFFFull) return fail(diag::too_many_capturing_groups(span(0, 0)));
  // 5. The grammar.
  Disjunction body;
  if (!disjunction(body)) return false;
  // 6. Everything must have been read.
  if (!r_.at_end()) return fail(diag::parse_pattern_incomplete(span(r_.offset(), r_.offset())));
  out.span = span(r_.initial_offset(), r_.offset());
  out.body = body;
  return true;
}

// Reads alternatives up to a character that is not "|" and leaves that one to the caller, which
// wants ")" or the end. An empty alternative is valid, so "a|" gives two.
bool PatternParser::disjunction(Disjunction& out) {
  const uint32_t start = r_.offset();
  // Nested groups push onto the same vector while this disjunction is open. base marks where its
  // own entries begin, which keeps them apart from those of the enclosing disjunctions.
  const size_t base = alternatives_.size();
  for (;;) {
    if (!alternative()) return false;
    if (!r_.eat('|')) break;
  }
  out.span = span(start, r_.offset());
  out.body = commit(alternatives_, base);
  return true;
}

// Collects terms until term() finds none. Each term that is found has consumed input, which is
// what makes the loop end.
bool PatternParser::alternative() {
  const uint32_t start = r_.offset();
  const size_t base = terms_.size();
  for (;;) {
    Term t;
    const Got g = term(t);
    if (g == Got::Fail) return false;
    if (g == Got::None) break;
    if (building()) terms_.push_back(t);
  }
  Alternative a;
  a.span = span(start, r_.offset());
  a.body = commit(terms_, base);
  if (building()) alternatives_.push_back(a);
  return true;
}

// Reads one assertion, or one atom with its optional quantifier. The assertion comes first, since
// the atom parsers would refuse "(?=" as unknown modifiers and "(?<=" as a bad group name. None
// means that nothing here can begin a term.
PatternParser::Got PatternParser::term(Term& out) {
  const uint32_t start = r_.offset();
  Term atom_term;
  Got a;
  if (state_.unicode_mode) {
    // An assertion never takes a quantifier in unicode mode.
    const Got g = assertion(out);
    if (g != Got::None) return g;
    a = atom(atom_term);
  } else {
    // Annex B: a lookahead may be quantified.
    const Got g = assertion(out);
    if (g == Got::Fail) return g;
    if (g == Got::Some) {
      // Of "(?=a)*" and "(?<=a)*" only the first takes the "*" here; the second leaves it for the
      // next term, which refuses it.
      if (!last_assertion_was_lookahead_) return Got::Some;
      Bounds b;
      const Got q = quantifier(b);
      if (q == Got::Fail) return q;
      if (q == Got::Some) {
        // Hands the assertion to the tree before out is overwritten with the quantifier that
        // points to it.
        Term* body = make(out);
        Term t;
        t.kind = TermKind::Quantifier;
        t.quantifier = make(Quantifier{span(start, r_.offset()), b.min, b.max, b.greedy, body});
        out = t;
      }
      return Got::Some;
    }
    a = extended_atom(atom_term);
  }
  if (a == Got::Fail) return a;
  Bounds b;
  // Tried even when no atom was found: in unicode mode this is how a lone "*" or "{3}" is noticed.
  // Otherwise extended_atom() has already refused it.
  const Got q = quantifier(b);
  if (q == Got::Fail) return q;
  if (a == Got::Some && q == Got::Some) {
    Term* body = make(atom_term);
    out.kind = TermKind::Quantifier;
    out.quantifier = make(Quantifier{span(start, r_.offset()), b.min, b.max, b.greedy, body});
    return Got::Some;
  }
  if (a == Got::Some) {
    out = atom_term;
    return Got::Some;
  }
  if (q == Got::Some) {
    return fail_got(diag::lone_quantifier(span(start, r_.offset()), state_.unicode_mode ? "Atom" : "ExtendedAtom"));
  }
  return Got::None;
}

PatternParser::Got PatternParser::assertion(Term& out) {
  const uint32_t start = r_.offset();
  last_assertion_was_lookahead_ = false;
  auto boundary = [&](BoundaryAssertionKind kind) {
    out.kind = TermKind::BoundaryAssertion;
    out.boundary = make(BoundaryAssertion{span(start, r_.offset()), kind});
    return Got::Some;
  };
  const uint32_t c = r_.peek();
  if (c == '^') {
    r_.advance();
    return boundary(BoundaryAssertionKind::Start);
  }
  if (c == '$') {
    r_.advance();
    return boundary(BoundaryAssertionKind::End);
  }
  // Taken here before atom_escape() can see it, as "\b" and "\B" outside a class are assertions
  // and not characters.
  if (c == '\\' && (r_.peek2() == 'b' || r_.peek2() == 'B')) {
    const bool word = r_.peek2() == 'b';
    r_.advance();
    r_.advance();
    return boundary(word ? BoundaryAssertionKind::WordBoundary : BoundaryAssertionKind::NotWordBoundary);
  }
  if (c != '(' || r_.peek2() != '?') return Got::None;
  // Peeks as far as the fourth unit and consumes nothing until the kind is certain, so that on
  // None a group parser can start at the same "(".
  const uint32_t c2 = r_.peek_at(2), c3 = r_.peek_at(3);
  LookAroundAssertionKind kind;
  size_t opener;
  if (c2 == '=') kind = LookAroundAssertionKind::Lookahead, opener = 3;
  else if (c2 == '!') kind = LookAroundAssertionKind::NegativeLookahead, opener = 3;
  else if (c2 == '<' && c3 == '=') kind = LookAroundAssertionKind::Lookbehind, opener = 4;
  else if (c2 == '<' && c3 == '!') kind = LookAroundAssertionKind::NegativeLookbehind, opener = 4;
  else return Got::None;
  if (!enter(start)) return Got::Fail;
  for (size_t i = 0; i < opener; ++i) r_.advance();
  Disjunction body;
  if (!disjunction(body)) return Got::Fail;
  if (!r_.eat(')')) return fail_got(diag::unterminated(span(start, r_.offset()), "lookaround assertion"));
  leave();
  // Set after the body, because assertions inside it overwrite the flag: in "(?=^)*" the inner "^"
  // has left it false.
  last_assertion_was_lookahead_ = !is_lookbehind(kind);
  out.kind = TermKind::LookAroundAssertion;
  out.lookaround = make(LookAroundAssertion{span(start, r_.offset()), body, kind});
  return Got::Some;
}

Term PatternParser::character_term(const Character& c) {
  Term t;
  t.kind = TermKind::Character;
  t.character = make(c);
  return t;
}

PatternParser::Got PatternParser::dot(uint32_t start, Term& out) {
  r_.advance();
  out.kind = TermKind::Dot;
  out.dot = Dot{span(start, r_.offset())};
  return Got::Some;
}

PatternParser::Got PatternParser::atom(Term& out) {
  const uint32_t start = r_.offset();
  const Unit* u = r_.peek_unit();
  if (!u) return Got::None;
  // 1. A pattern character.
  if (!is_syntax_character(u->value)) {
    const Character c{span(u->start, u->end), kind_of_unit(*u), u->value};
    r_.advance();
    out = character_term(c);
    return Got::Some;
  }
  // 2. The dot.
  if (u->value == '.') return dot(start, out);
  // 3. An atom escape; when none applies the backslash stays consumed and the pattern fails as
  // not read to its end.
  if (u->value == '\\') {
    const Reader::Checkpoint backslash = r_.checkpoint();
    r_.advance();
    const Got g = atom_escape(start, out);
    if (g != Got::None) return g;
    // A backslash that ends the pattern is left unread too, so the pattern is refused.
    if (r_.at_end()) {
      r_.rewind(backslash);
      return Got::None;
    }
  }
  // 4.-6. A class or a group.
  if (r_.peek() == '[') return character_class(out);
  if (r_.peek() == '(') {
    const Got g = capturing_group(out);
    if (g != Got::None) return g;
    return ignore_group(out);
  }
  return Got::None;
}

// The atom of patterns without unicode mode. It tolerates more than atom(): "]" and a brace that
// forms no quantifier are literal characters, and "\c" without a letter yields a backslash, so
// "\c1" gives a backslash, "c" and "1".
PatternParser::Got PatternParser::extended_atom(Term& out) {
  const uint32_t start = r_.offset();
  const Unit* u = r_.peek_unit();
  if (!u) return Got::None;
  if (u->value == '.') return dot(start, out);
  if (u->value == '\\') {
    r_.advance();
    const Got g = atom_escape(start, out);
    if (g != Got::None) return g;
    // "\c" without a control letter: the backslash stands for itself and "c" is read next.
    if (r_.peek() == 'c') {
      out = character_term(Character{span(start, r_.offset()), CharacterKind::Literal, '\\'});
      return Got::Some;
    }
    return fail_got(diag::invalid_extended_atom_escape(span(start, r_.offset())));
  }
  if (u->value == '[') return character_class(out);
  if (u->value == '(') {
    Got g = capturing_group(out);
    if (g != Got::None) return g;
    g = ignore_group(out);
    if (g != Got::None) return g;
  }
  // A quantifier where an atom must begin.
  const uint32_t q = r_.offset();
  Bounds b;
  // A brace must be tried as a quantifier before it may be a literal: "{1}" is refused, while "{a"
  // makes quantifier() rewind and falls through.
  const Got g = quantifier(b);
  if (g == Got::Fail) return g;
  if (g == Got::Some) return fail_got(diag::invalid_braced_quantifier(span(q, r_.offset())));
  // "]", "{" and "}" are taken literally here.
  u = r_.peek_unit();
  if (!u) return Got::None;
  switch (u->value) {
    case '^': case '$': case '\\': case '.': case '*': case '+': case '?': case '(': case ')': case '[': case '|':
      return Got::None;
    default: break;
  }
  const Character c{span(u->start, u->end), kind_of_unit(*u), u->value};
  r_.advance();
  out = character_term(c);
  return Got::Some;
}

// Reads a run of digits and notes its place as well as its value, since a saturated value no
// longer tells two large numbers apart. False means that no digit was there and nothing was
// consumed.
bool PatternParser::decimal_digits(Digits& out) {
  out.start = r_.offset();
  out.value = 0;
  bool any = false;
  while (is_decimal_digit(r_.peek())) {
    const uint64_t d = r_.peek() - '0';
    // Any length is read; the value saturates.
    out.value = out.value > (UINT64_MAX - d) / 10 ? UINT64_MAX : out.value * 10 + d;
    r_.advance();
    any = true;
  }
  out.end = r_.offset();
  return any;
}

// Reads "*", "+", "?" or a brace form, then an optional "?" that makes it lazy. A malformed brace
// rewinds to "{" and gives None, leaving the caller to take it literally or refuse it. max keeps
// its default from Bounds() for "*", "+" and "{n,}", which set no upper limit.
PatternParser::Got PatternParser::quantifier(Bounds& out) {
  out = Bounds();
  const uint32_t c = r_.peek();
  if (c == '*' || c == '+' || c == '?') {
    r_.advance();
    out.min = c == '+' ? 1 : 0;
    if (c == '?') out.max = 1;
  } else if (c == '{') {
    const Reader::Checkpoint q = r_.checkpoint();
    const uint32_t q_offset = r_.offset();
    r_.advance();
    Digits n;
    if (!decimal_digits(n)) {
      r_.rewind(q);
      return Got::None;
    }
    if (r_.eat('}')) {
      out.min = n.value;
      out.max = n.value;
    } else if (r_.eat2(',', '}')) {
      out.min = n.value;
    } else if (r_.peek() == ',' && is_decimal_digit(r_.peek2())) {
      r_.advance();
      Digits m;
      (void)decimal_digits(m);
      if (!r_.eat('}')) {
        r_.rewind(q);
        return Got::None;
      }
      // Compares the digits and not the values: 18446744073709551616 and 18446744073709551615 both
      // read as UINT64_MAX. Testing after "}" is consumed lets the span cover the whole brace, 1
      // to 6 in "a{2,1}".
      if (compare_digit_runs(r_.slice(m.start, m.end), r_.slice(n.start, n.end)) < 0) {
        return fail_got(diag::braced_quantifier_out_of_order(span(q_offset, r_.offset())));
      }
      out.min = n.value;
      out.max = m.value;
    } else {
      r_.rewind(q);
      return Got::None;
    }
  } else {
    return Got::None;
  }
  if (r_.eat('?')) out.greedy = false;
  return Got::Some;
}

// Reads "(...)" or "(?<name>...)". A "?" without "<" after it rewinds to the "(" and leaves the
// group to ignore_group(); once "<" is there, a bad name is an error.
PatternParser::Got PatternParser::capturing_group(Term& out) {
  const Reader::Checkpoint cp = r_.checkpoint();
  const uint32_t start = r_.offset();
  if (!r_.eat('(')) return Got::None;
  std::optional<std::string_view> name;
  if (r_.peek() == '?') {
    r_.advance();
    std::string_view n;
    const Got g = group_name(n);
    if (g == Got::Fail) return g;
    if (g == Got::None) {
      r_.rewind(cp);
      return Got::None;
    }
    name = n;
  }
  if (!enter(start)) return Got::Fail;
  Disjunction body;
  if (!disjunction(body)) return Got::Fail;
  if (!r_.eat(')')) return fail_got(diag::unterminated(span(start, r_.offset()), "capturing group"));
  leave();
  out.kind = TermKind::CapturingGroup;
  out.capturing_group = make(CapturingGroup{span(start, r_.offset()), name, body});
  return Got::Some;
}

PatternParser::Got PatternParser::ignore_group(Term& out) {
  const uint32_t start = r_.offset();
  if (r_.peek() != '(' || r_.peek2() != '?') return Got::None;
  r_.advance();
  r_.advance();
  // 1.-3. Modifier letters up to ":", "-" switching to the disabling set.
  const uint32_t mstart = r_.offset();
  Modifier sets[2];
  bool disabling = false, duplicate = false;
  for (;;) {
    const uint32_t c = r_.peek();
    if (c == ':') break;
    uint8_t bit = 0;
    if (c == 'i') bit = Modifier::kIgnoreCase;
    else if (c == 'm') bit = Modifier::kMultiline;
    else if (c == 's') bit = Modifier::kDotAll;
    else if (c == '-' && !disabling) {
      disabling = true;
      r_.advance();
      continue;
    } else {
      // Also reached by a second "-" and by the end of the pattern. The span ends before the
      // refused character, so it is empty for "(?x:a)".
      return fail_got(diag::unknown_modifiers(span(mstart, r_.offset())));
    }
    Modifier& set = sets[disabling ? 1 : 0];
    // Only noted here and reported once ":" is found, so that the span covers all the modifiers: 2
    // to 6 in "(?i-ss:a)".
    if (set.has(bit)) duplicate = true;
    set.bits |= bit;
    r_.advance();
  }
  std::optional<Modifiers> modifiers;
  // Equal offsets mean plain "(?:", which keeps modifiers absent. A lone "-" moves the offset but
  // sets no bit, hence the separate test for empty sets.
  if (r_.offset() != mstart) {
    const Span ms = span(mstart, r_.offset());
    if (duplicate) return fail_got(diag::duplicated_modifier(ms));
    if (sets[0].empty() && sets[1].empty()) return fail_got(diag::empty_modifiers(ms));
    if (sets[0].bits & sets[1].bits) return fail_got(diag::invalid_modifiers(ms));
    modifiers = Modifiers{ms, sets[0], sets[1]};
  }
  // 4. The body.
  if (!enter(start)) return Got::Fail;
  r_.advance();  // ":"
  Disjunction body;
  if (!disjunction(body)) return Got::Fail;
  if (!r_.eat(')')) return fail_got(diag::unterminated(span(start, r_.offset()), "ignore group"));
  leave();
  out.kind = TermKind::IgnoreGroup;
  out.ignore_group = make(IgnoreGroup{span(start, r_.offset()), modifiers, body});
  return Got::Some;
}

// Reads what follows a backslash that the caller has consumed; start is the backslash's offset, so
// spans include it. On None the caller decides what the backslash means.
PatternParser::Got PatternParser::atom_escape(uint32_t start, Term& out) {
  // 1. A decimal escape: a back-reference, or (without unicode mode, past the group count) the
  // digits are read again as a character escape. The first digit is never 0.
  if (is_decimal_digit(r_.peek()) && r_.peek() != '0') {
    const Reader::Checkpoint cp = r_.checkpoint();
    Digits n;
    (void)decimal_digits(n);
    // A saturated value exceeds any permitted count, and the count is below 2^32 - 1, so the cast
    // to 32 bits loses nothing. 4294967297 is compared in full and does not turn into group 1.
    if (n.value <= capture_count_) {
      out.kind = TermKind::IndexedReference;
      out.indexed_reference = make(IndexedReference{span(start, r_.offset()), static_cast<uint32_t>(n.value)});
      return Got::Some;
    }
    if (state_.unicode_mode) {
      return fail_got(diag::invalid_indexed_reference(span(start, r_.offset()), static_cast<uint32_t>(capture_count_)));
    }
    // "(a)\2" goes back to the 2 and becomes an octal escape of value 2; "\8" becomes the
    // character 8.
    r_.rewind(cp);
  }
  // 2. A character class escape.
  CharacterClassEscapeKind kind;
  if (class_escape_kind(kind) == Got::Some) {
    out.kind = TermKind::CharacterClassEscape;
    out.class_escape = make(CharacterClassEscape{span(start, r_.offset()), kind});
    return Got::Some;
  }
  // 3. A property escape, in unicode mode.
  if (state_.unicode_mode) {
    UnicodePropertyEscape p{};
    const Got g = property_escape(start, p);
    if (g == Got::Fail) return g;
    if (g == Got::Some) {
      out.kind = TermKind::UnicodePropertyEscape;
      out.property = make(p);
      return g;
    }
  }
  // 4. A character escape.
  Character c{};
  const Got g = character_escape(start, c);
  if (g == Got::Fail) return g;
  if (g == Got::Some) {
    out = character_term(c);
    return g;
  }
  // 5. A named back-reference.
  if (named_capture_groups_ && r_.peek() == 'k') {
    r_.advance();
    std::string_view name;
    const Got n = group_name(name);
    if (n == Got::Fail) return n;
    if (n == Got::None) return fail_got(diag::empty_group_specifier(span(start, r_.offset())));
    if (name_set_.find(name) == name_set_.end()) {
      return fail_got(diag::invalid_named_reference(span(start, r_.offset()), names_));
    }
    out.kind = TermKind::NamedReference;
    out.named_reference = make(NamedReference{span(start, r_.offset()), name});
    return Got::Some;
  }
  return Got::None;
}

// The order matters: the identity escape at the end would accept an "x" or "u" that begins a
// longer form. On None nothing has been consumed.
PatternParser::Got PatternParser::character_escape(uint32_t start, Character& out) {
  const uint32_t c = r_.peek();
  auto give = [&](CharacterKind kind, uint32_t value) {
    out = Character{span(start, r_.offset()), kind, value};
    return Got::Some;
  };
  // 1. A control escape.
  switch (c) {
    case 'f': r_.advance(); return give(CharacterKind::SingleEscape, 12);
    case 'n': r_.advance(); return give(CharacterKind::SingleEscape, 10);
    case 'r': r_.advance(); return give(CharacterKind::SingleEscape, 13);
    case 't': r_.advance(); return give(CharacterKind::SingleEscape, 9);
    case 'v': r_.advance(); return give(CharacterKind::SingleEscape, 11);
    default: break;
  }
  // 2. "\c" and an ASCII letter.
  if (c == 'c' && is_ascii_letter(r_.peek2())) {
    const uint32_t letter = r_.peek2();
    r_.advance();
    r_.advance();
    // Both cases agree: A is 65 and a is 97, and each leaves 1.
    return give(CharacterKind::ControlLetter, letter % 32);
  }
  // 3. "\0" not followed by a decimal digit.
  if (c == '0' && !is_decimal_digit(r_.peek2())) {
    r_.advance();
    return give(CharacterKind::NullEscape, 0);
  }
  // 4. "\x" and two hexadecimal digits.
  if (c == 'x' && hex_digit(r_.peek2()) >= 0 && hex_digit(r_.peek_at(2)) >= 0) {
    const uint32_t v = static_cast<uint32_t>(hex_digit(r_.peek2()) * 16 + hex_digit(r_.peek_at(2)));
    r_.advance();
    r_.advance();
    r_.advance();
    return give(CharacterKind::HexEscape, v);
  }
  // 5. A unicode escape in the pattern's mode.
  if (c == 'u') {
    uint32_t v = 0;
    const Got g = unicode_escape(state_.unicode_mode, state_.unicode_mode, v);
    if (g == Got::Fail) return g;
    if (g == Got::Some) return give(CharacterKind::UnicodeEscape, v);
  }
  if (state_.unicode_mode) {
    // 6. Only syntax characters and "/" may be escaped as themselves.
    if (is_syntax_character(c) || c == '/') {
      r_.advance();
      return give(CharacterKind::IdentityEscape, c);
    }
    return Got::None;
  }
  // 7. Annex B: legacy octal escapes, then any character but "c" (and "k" with named groups).
  if (is_octal_digit(c)) {
    // Takes up to three digits, the third only after a first digit of 0 to 3, which holds the
    // value to 255: "\377" is 255, while "\400" is "\40", value 32, followed by the character 0.
    uint32_t value = c - '0';
    r_.advance();
    int count = 1;
    if (!(c == '0' && (r_.peek() == '8' || r_.peek() == '9')) && is_octal_digit(r_.peek())) {
      value = value * 8 + (r_.peek() - '0');
      r_.advance();
      ++count;
      if (c <= '3' && is_octal_digit(r_.peek())) {
        value = value * 8 + (r_.peek() - '0');
        r_.advance();
        ++count;
      }
    }
    return give(count == 1 ? CharacterKind::Octal1 : count == 2 ? CharacterKind::Octal2 : CharacterKind::Octal3,
                value);
  }
  if (c == Reader::kNone || c == 'c' || (c == 'k' && named_capture_groups_)) return Got::None;
  r_.advance();
  return give(CharacterKind::IdentityEscape, c);
}

// Reads from the "u" on. unicode_form permits braces and joined surrogates; strict makes a
// malformed escape an error instead of None.
PatternParser::Got PatternParser::unicode_escape(bool unicode_form, bool strict, uint32_t& value) {
  const Reader::Checkpoint cp = r_.checkpoint();
  const uint32_t u_start = r_.offset();
  r_.advance();  // "u"
  auto four = [&](uint32_t& v) {
    v = 0;
    // Looks at all four before consuming one, so a failure leaves the reader in front of a
    // possible "{".
    for (size_t i = 0; i < 4; ++i) {
      if (hex_digit(r_.peek_at(i)) < 0) return false;
    }
    for (size_t i = 0; i < 4; ++i) {
      v = v * 16 + static_cast<uint32_t>(hex_digit(r_.peek()));
      r_.advance();
    }
    return true;
  };
  uint32_t v = 0;
  if (four(v)) {
    // A lead surrogate escape followed by a trail surrogate escape is one code point.
    if (unicode_form && is_lead_surrogate(v) && r_.peek() == '\\' && r_.peek2() == 'u') {
      const Reader::Checkpoint pair = r_.checkpoint();
      r_.advance();
      r_.advance();
      uint32_t t = 0;
      if (four(t) && is_trail_surrogate(t)) {
        value = combine_surrogate_pair(v, t);
        return Got::Some;
      }
      r_.rewind(pair);
    }
    value = v;
    return Got::Some;
  }
  if (unicode_form && r_.peek() == '{') {
    r_.advance();
    const uint32_t digits_start = r_.offset();
    uint32_t acc = 0;
    bool any = false;
    while (hex_digit(r_.peek()) >= 0) {
      // Tested before multiplying: 0xFFFFFFF * 16 + 15 is the largest 32-bit value, so one more
      // digit would overflow. Leading zeros never trip it, whatever their number.
      if (acc > 0xFFFFFFF) return fail_got(diag::too_large_number_in_digits(span(digits_start, r_.offset()), "hex"));
      acc = acc * 16 + static_cast<uint32_t>(hex_digit(r_.peek()));
      r_.advance();
      any = true;
    }
    if (any && acc < 0x110000 && r_.eat('}')) {
      value = acc;
      return Got::Some;
    }
  }
  if (strict) {
    // Goes back so that the span covers just the "u", however far reading got.
    r_.rewind(cp);
    r_.advance();
    return fail_got(diag::invalid_unicode_escape_sequence(span(u_start, r_.offset())));
  }
  r_.rewind(cp);
  return Got::None;
}

// Reads "<name>" for groups and for "\k". None means that there is no "<" and nothing was
// consumed; any later problem is an error.
PatternParser::Got PatternParser::group_name(std::string_view& name) {
  const uint32_t lt = r_.offset();
  if (!r_.eat('<')) return Got::None;
  const uint32_t name_start = r_.offset();
  if (r_.at_end()) return fail_got(diag::unterminated(span(lt, r_.offset()), "capturing group name"));
  // Reads one identifier character (start or part); None when the next one is not.
  auto one = [&](bool first) -> Got {
    const uint32_t c = r_.peek();
    auto ok = [&](uint32_t v) {
      return first ? jyr_syntax::is_identifier_start(v) : jyr_syntax::is_identifier_part(v);
    };
    if (c == '\\') {
      if (r_.peek2() != 'u') return Got::None;
      const uint32_t at = r_.offset();
      r_.advance();
      uint32_t v = 0;
      // Escapes in names always take the unicode form, and a malformed one is an error.
      const Got g = unicode_escape(true, true, v);
      if (g != Got::Some) {
        // unicode_escape() has stored an error and fail() keeps the first one, so it must be
        // cleared for the new span, which starts at the backslash.
        error_.reset();
        return fail_got(diag::invalid_unicode_escape_sequence(span(first ? name_start : at, r_.offset())));
      }
      if (!ok(v)) return fail_got(diag::invalid_unicode_escape_sequence(span(first ? name_start : at, r_.offset())));
      return Got::Some;
    }
    // Without unicode mode a character above 0xFFFF arrives as two units, neither of which is an
    // identifier character alone, so they are joined before the test.
    if (!state_.unicode_mode && is_lead_surrogate(c) && is_trail_surrogate(r_.peek2())) {
      const uint32_t at = r_.offset();
      const uint32_t v = combine_surrogate_pair(c, r_.peek2());
      r_.advance();
      r_.advance();
      if (!ok(v)) return fail_got(diag::invalid_surrogate_pair(span(at, r_.offset())));
      return Got::Some;
    }
    if (c != Reader::kNone && ok(c)) {
      r_.advance();
      return Got::Some;
    }
    return Got::None;
  };
  Got g = one(true);
  if (g == Got::Fail) return g;
  if (g == Got::None) return fail_got(diag::unterminated(span(lt, name_start), "capturing group name"));
  // A character that cannot continue the name ends the loop without an error; the test for ">"
  // then refuses it, at 2 to 4 in "(?<a-b>.)".
  while ((g = one(false)) == Got::Some) {
  }
  if (g == Got::Fail) return g;
  const uint32_t name_end = r_.offset();
  if (!r_.eat('>')) return fail_got(diag::unterminated(span(lt, r_.offset()), "capturing group name"));
  name = r_.slice(name_start, name_end);
  return Got::Some;
}

}  // namespace jyr_regular_expression
