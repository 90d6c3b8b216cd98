// Character classes: the classic [...] with ranges and the Annex B leniencies, the class sets of
// the v flag (nested classes, "&&", "--", \q{...}), and the property escapes \p{...} and \P{...}.
#include "vemla-safe/jyr/jyr_regular_expression/diagnostics.h"
#include "vemla-safe/jyr/jyr_regular_expression/pattern_parser.h"
#include "vemla-safe/jyr/jyr_regular_expression/property_names.h"

namespace jyr_regular_expression {

namespace diag = diagnostics;
namespace names = property_names;

namespace {

// The letter and digit tests are ASCII only. They decide which units may follow "\c" in a class
// and which may spell a property name or value.
bool is_class_ascii_letter(uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_class_decimal_digit(uint32_t c) { return c >= '0' && c <= '9'; }

// Doubled, these are reserved in class sets.
bool is_class_set_reserved_double_punctuator(uint32_t c) {
  // "-" is absent because is_class_set_syntax_character already refuses it singly, and that
  // refusal is also what stops a character from being read out of "--".
  switch (c) {
    case '&': case '!': case '#': case '$': case '%': case '*': case '+': case ',': case '.': case ':':
    case ';': case '<': case '=': case '>': case '?': case '@': case '^': case '`': case '~':
      return true;
    default:
      return false;
  }
}
bool is_class_set_syntax_character(uint32_t c) {
  // Unescaped, each of these ends a run of class-set characters. "|" and "}" are how
  // class_string_disjunction finds the end of a string, and "-" is how class_set_range and the
  // subtraction operator stay apart. The backslash is not listed because class_set_character
  // handles it as the start of an escape.
  switch (c) {
    case '(': case ')': case '[': case ']': case '{': case '}': case '/': case '-': case '|':
      return true;
    default:
      return false;
  }
}
// Escaped, these stand for themselves in class sets.
bool is_class_set_reserved_punctuator(uint32_t c) {
  switch (c) {
    case '&': case '-': case '!': case '#': case '%': case ',': case ':': case ';': case '<': case '=':
    case '>': case '@': case '`': case '~':
      return true;
    default:
      return false;
  }
}

CharacterKind class_kind_of_unit(const Unit& u) {
  // A unit records the escape it was written with, and that alone picks the kind; the value plays
  // no part.
  switch (u.escape) {
    case EscapeKind::Unicode: return CharacterKind::UnicodeEscape;
    case EscapeKind::Hex: return CharacterKind::HexEscape;
    case EscapeKind::None: break;
  }
  return CharacterKind::Literal;
}

}  // namespace

// ch and span are filled in even when there is no arena and make() returns null, because
// class_ranges compares the values of two items to validate a range.
PatternParser::Item PatternParser::character_item(const Character& c) {
  Item it;
  it.kind = ClassItemKind::Character;
  it.ch = c;
  it.span = c.span;
  it.node.kind = ClassItemKind::Character;
  it.node.character = make(c);
  return it;
}

PatternParser::Item PatternParser::property_item(const UnicodePropertyEscape& p) {
  Item it;
  it.kind = ClassItemKind::UnicodePropertyEscape;
  it.span = p.span;
  // Carried outside the node so that the check on negated classes also works when nothing is
  // built.
  it.strings = p.may_contain_strings;
  it.node.kind = it.kind;
  it.node.property = make(p);
  return it;
}

PatternParser::Item PatternParser::class_escape_item(const CharacterClassEscape& e) {
  Item it;
  it.kind = ClassItemKind::CharacterClassEscape;
  it.span = e.span;
  it.node.kind = it.kind;
  it.node.class_escape = make(e);
  return it;
}

void PatternParser::push_item(const Item& item) { items_.push_back(item); }

// Tells whether a class can match something other than one character: a union if one item can, an
// intersection if all its operands can, a subtraction if its first operand can. So [\q{ab}--a]
// gives true, while [a--\q{ab}] and [\q{ab}&&a] give false. It reads the items above base, so it
// must run before the caller trims items_.
bool PatternParser::items_may_contain_strings(size_t base, CharacterClassContentsKind kind) const {
  // An empty class has no strings. Without this test the intersection loop would answer true for
  // no items, and the subtraction case would read past the end.
  if (items_.size() == base) return false;
  switch (kind) {
    case CharacterClassContentsKind::Union:
      for (size_t i = base; i < items_.size(); ++i) {
        if (items_[i].strings) return true;
      }
      return false;
    case CharacterClassContentsKind::Intersection:
      for (size_t i = base; i < items_.size(); ++i) {
        if (!items_[i].strings) return false;
      }
      return true;
    case CharacterClassContentsKind::Subtraction:
      return items_[base].strings;
  }
  return false;
}

// Expects the reader just after the backslash. The letter is consumed on Some; on None the reader
// has not moved, so the caller can try another kind of escape at the same place.
PatternParser::Got PatternParser::class_escape_kind(CharacterClassEscapeKind& kind) {
  switch (r_.peek()) {
    case 'd': kind = CharacterClassEscapeKind::Digit; break;
    case 'D': kind = CharacterClassEscapeKind::NotDigit; break;
    case 's': kind = CharacterClassEscapeKind::Space; break;
    case 'S': kind = CharacterClassEscapeKind::NotSpace; break;
    case 'w': kind = CharacterClassEscapeKind::Word; break;
    case 'W': kind = CharacterClassEscapeKind::NotWord; break;
    default: return Got::None;
  }
  r_.advance();
  return Got::Some;
}

// Called with the reader on "[". The contents are collected on items_ above base, checked there,
// and then moved as nodes into one arena slice.
PatternParser::Got PatternParser::character_class(Term& out) {
  // The top-level class opens no nesting level: only the classes nested in it count.
  const uint32_t start = r_.offset();
  r_.advance();  // "["
  const bool negative = r_.eat('^');
  const size_t base = items_.size();
  // class_ranges has no operators and does not report a kind, so Union stands for classes without
  // the v flag.
  CharacterClassContentsKind kind = CharacterClassContentsKind::Union;
  if (state_.unicode_sets_mode) {
    if (!class_set_expression(kind)) return Got::Fail;
  } else if (!class_ranges()) {
    return Got::Fail;
  }
  // The content parsers also return true when they meet something they cannot read, so this is
  // where it is reported: with the v flag, [a(] stops at "(" and fails here as unterminated.
  if (!r_.eat(']')) return fail_got(diag::unterminated(span(start, r_.offset()), "character class"));
  const bool strings = items_may_contain_strings(base, kind);
  // The complement of a class is defined over single characters, so [^\q{ab}] is refused.
  if (negative && strings) return fail_got(diag::invalid_character_class_with_strings(span(start, r_.offset())));
  // Nodes are copied to class_items_ only now, after every nested class has committed its own, so
  // the children of this class lie side by side. Both stacks return to their earlier size, which
  // keeps the items of an enclosing level intact. The Fail paths skip this trimming because the
  // first error ends the parse.
  const size_t node_base = class_items_.size();
  for (size_t i = base; i < items_.size(); ++i) class_items_.push_back(items_[i].node);
  items_.resize(base);
  const Slice<ClassItem> body = commit(class_items_, node_base);
  out.kind = TermKind::CharacterClass;
  out.character_class = make(CharacterClass{span(start, r_.offset()), negative, strings, kind, body});
  return Got::Some;
}


// Class ranges, without the v flag.
bool PatternParser::class_ranges() {
  // Reads one atom, and if "-" follows, a second one. The pair becomes a range, or falls apart
  // into separate items when it cannot be one.
  for (;;) {
    Item a;
    Got g = class_atom(a);
    if (g == Got::Fail) return false;
    if (g == Got::None) return true;
    if (r_.peek() != '-') {
      push_item(a);
      continue;
    }
    const Unit* dash_unit = r_.peek_unit();
    // The dash is made into an item before the reader moves past it, because it may turn out to be
    // an ordinary member of the class.
    const Item dash = character_item(Character{span(dash_unit->start, dash_unit->end), CharacterKind::Literal, '-'});
    const uint32_t dash_start = dash_unit->start;
    r_.advance();
    Item b;
    g = class_atom(b);
    if (g == Got::Fail) return false;
    // Nothing follows the dash, as in [a-], so the items are "a" and "-". At the end of the
    // pattern the next round returns true and the caller reports the missing "]".
    if (g == Got::None) {
      push_item(a);
      push_item(dash);
      continue;
    }
    if (a.kind == ClassItemKind::Character && b.kind == ClassItemKind::Character) {
      // Equal ends are allowed, so [a-a] is a range of one character. [z-a] fails because 122 >
      // 97.
      if (a.ch.value > b.ch.value) {
        const Span s = span(dash_start, r_.offset());
        // A "-" as the right end gets its own diagnostic: [a--] compares 97 with 45 and fails,
        // while [+--] is the valid range 43 to 45.
        return b.ch.value == '-' ? fail(diag::character_class_range_out_of_order(s))
                                 : fail(diag::character_range_out_of_order(s, "class atom"));
      }
      Item range;
      range.kind = ClassItemKind::CharacterClassRange;
      range.span = a.span.merge(b.span);
      range.node.kind = ClassItemKind::CharacterClassRange;
      range.node.range = make(CharacterClassRange{range.span, a.ch, b.ch});
      push_item(range);
      continue;
    }
    if (state_.unicode_mode) {
      // Item spans already include span_offset, while span() takes reader offsets, so the offset
      // is subtracted before the start is passed in again.
      return fail(diag::character_class_range_invalid_atom(span(a.span.start - state_.span_offset, r_.offset())));
    }
    // Annex B: a class escape cannot bound a range, so [\w-z] becomes the three items \w, "-" and
    // "z".
    push_item(a);
    push_item(dash);
    push_item(b);
  }
}

// Reads one member of a class without the v flag. None means "]" or the end of the pattern, with
// nothing consumed; class_ranges takes it as the end of the contents.
PatternParser::Got PatternParser::class_atom(Item& out) {
  const Unit* u = r_.peek_unit();
  if (!u || u->value == ']') return Got::None;
  const uint32_t start = r_.offset();
  // Every unit but the backslash stands for itself here, including "[" and "-"; it is class_ranges
  // that gives "-" its meaning between two atoms.
  if (u->value != '\\') {
    out = character_item(Character{span(u->start, u->end), class_kind_of_unit(*u), u->value});
    r_.advance();
    return Got::Some;
  }
  r_.advance();
  const uint32_t c = r_.peek();
  if (c == 'c') {
    const uint32_t next = r_.peek2();
    if (state_.unicode_mode) {
      // Only a letter follows "\c" in unicode mode.
      if (!is_class_ascii_letter(next)) {
        // Steps over the "c" so that the reported span covers "\c" and not the backslash alone.
        r_.advance();
        return fail_got(diag::invalid_class_atom(span(start, r_.offset())));
      }
    } else if (!is_class_ascii_letter(next) && !is_class_decimal_digit(next) && next != '_') {
      // Annex B: the backslash stands for itself and "c" is read next.
      out = character_item(Character{span(start, r_.offset()), CharacterKind::Literal, '\\'});
      // The reader still stands on "c", so [\c] yields two items, a backslash and a "c".
      return Got::Some;
    }
    // A control letter; Annex B adds digits and "_" inside classes.
    r_.advance();
    r_.advance();
    // The remainder keeps the low five bits, so both cases of a letter agree: "J" is 74 and "j" is
    // 106, and both give 10. For the Annex B additions, "0" (48) gives 16 and "_" (95) gives 31.
    out = character_item(Character{span(start, r_.offset()), CharacterKind::ControlLetter, next % 32});
    return Got::Some;
  }
  // Inside a class "\b" is the backspace character, not a word boundary.
  if (c == 'b') {
    r_.advance();
    out = character_item(Character{span(start, r_.offset()), CharacterKind::SingleEscape, 8});
    return Got::Some;
  }
  if (state_.unicode_mode && c == '-') {
    r_.advance();
    out = character_item(Character{span(start, r_.offset()), CharacterKind::SingleEscape, '-'});
    return Got::Some;
  }
  CharacterClassEscapeKind kind;
  if (class_escape_kind(kind) == Got::Some) {
    out = class_escape_item(CharacterClassEscape{span(start, r_.offset()), kind});
    return Got::Some;
  }
  // Outside unicode mode "\p" is no property escape and goes on to character_escape.
  if (state_.unicode_mode) {
    UnicodePropertyEscape p{};
    const Got g = property_escape(start, p);
    if (g == Got::Some) out = property_item(p);
    if (g != Got::None) return g;
  }
  Character ch{};
  const Got g = character_escape(start, ch);
  if (g == Got::Fail) return g;
  if (g == Got::Some) {
    out = character_item(ch);
    return g;
  }
  // None cannot be returned here: the backslash is already consumed, and class_ranges would take
  // it as the end of the class.
  return fail_got(diag::invalid_class_atom(span(start, r_.offset())));
}

// A class-set expression, with the v flag: a union of ranges and operands, or operands joined by
// "&&" or by "--" (never mixed at one level).
bool PatternParser::class_set_expression(CharacterClassContentsKind& kind) {
  // Set before any return, because nested_class passes in an uninitialized variable.
  kind = CharacterClassContentsKind::Union;
  if (r_.at_end() || r_.peek() == ']') return true;
  Item first;
  Got g = class_set_range(first);
  if (g == Got::Fail) return false;
  // A range cannot be an operand of "&&" or "--". After one the class stays a union, so [a-z&&b]
  // stops at "&&" and the caller reports the missing "]"; [[a-z]&&b] is the accepted form.
  const bool first_is_range = g == Got::Some;
  if (!first_is_range) {
    g = class_set_operand(first);
    if (g == Got::Fail) return false;
    if (g == Got::None) return fail(diag::empty_class_set_expression(span(r_.offset(), r_.offset())));
  }
  push_item(first);
  // The operator is looked for once, after the first operand, and fixes the kind for the whole
  // level.
  if (!first_is_range && r_.peek() == '&' && r_.peek2() == '&') {
    kind = CharacterClassContentsKind::Intersection;
  } else if (!first_is_range && r_.peek() == '-' && r_.peek2() == '-') {
    kind = CharacterClassContentsKind::Subtraction;
  }
  if (kind == CharacterClassContentsKind::Union) {
    for (;;) {
      Item it;
      g = class_set_range(it);
      // The range is tried first, since an operand would take the "a" of "a-z" and leave the dash
      // behind. On None class_set_range has rewound, so the operand starts from the same unit.
      if (g == Got::None) g = class_set_operand(it);
      if (g == Got::Fail) return false;
      if (g == Got::None) return true;
      push_item(it);
    }
  }
  const bool intersection = kind == CharacterClassContentsKind::Intersection;
  const uint32_t op = intersection ? '&' : '-';
  const char* word = intersection ? "class intersection" : "class subtraction";
  for (;;) {
    if (r_.peek() == ']') return true;
    // Requiring the same operator each time is what forbids mixing: [a&&b--c] fails at "--". A
    // bare range as a later operand fails here too, as in [a--b-c], where a single "-" follows
    // "b".
    if (!r_.eat2(op, op)) return fail(diag::class_set_unexpected_character(span(r_.offset(), r_.offset()), word));
    // "&&&" is refused with its own message. A third "-" needs no such test, because
    // class_set_operand finds no operand there and the None case below reports it.
    if (intersection && r_.peek() == '&') {
      const uint32_t at = r_.offset();
      r_.advance();
      return fail(diag::class_intersection_unexpected_ampersand(span(at, r_.offset())));
    }
    Item it;
    g = class_set_operand(it);
    if (g == Got::Fail) return false;
    if (g == Got::None) return fail(diag::class_set_unexpected_character(span(r_.offset(), r_.offset()), word));
    push_item(it);
  }
}

// Reads "a-b" or gives None with the reader back where it began, so the caller can reread the same
// text as an operand.
PatternParser::Got PatternParser::class_set_range(Item& out) {
  const Reader::Checkpoint cp = r_.checkpoint();
  Character a{}, b{};
  Got g = class_set_character(a);
  if (g != Got::Some) {
    r_.rewind(cp);
    return g;
  }
  if (!r_.eat('-')) {
    r_.rewind(cp);
    return Got::None;
  }
  g = class_set_character(b);
  if (g != Got::Some) {
    // This is what keeps subtraction working: in "a--b" the first dash is consumed, the second is
    // no class-set character, and the rewind lets "a" be read as an operand before "--".
    if (g == Got::None) r_.rewind(cp);
    return g;
  }
  const Span s = a.span.merge(b.span);
  if (a.value > b.value) return fail_got(diag::character_range_out_of_order(s, "class set"));
  out.kind = ClassItemKind::CharacterClassRange;
  out.span = s;
  out.strings = false;
  out.node.kind = out.kind;
  out.node.range = make(CharacterClassRange{s, a, b});
  return Got::Some;
}

// Tries a nested class, then the escapes that stand for sets or strings, and last a single
// character. None means that no operand starts here, with the reader unmoved.
PatternParser::Got PatternParser::class_set_operand(Item& out) {
  const uint32_t c = r_.peek();
  if (c == '[') return nested_class(out);
  if (c == '\\') {
    const Reader::Checkpoint cp = r_.checkpoint();
    const uint32_t start = r_.offset();
    r_.advance();
    CharacterClassEscapeKind kind;
    if (class_escape_kind(kind) == Got::Some) {
      out = class_escape_item(CharacterClassEscape{span(start, r_.offset()), kind});
      return Got::Some;
    }
    UnicodePropertyEscape p{};
    const Got g = property_escape(start, p);
    if (g == Got::Some) out = property_item(p);
    if (g != Got::None) return g;
    if (r_.peek() == 'q' && r_.peek2() == '{') {
      r_.advance();
      r_.advance();
      return class_string_disjunction(start, out);
    }
    // Back to the backslash, because class_set_character reads the escape from its beginning.
    r_.rewind(cp);
  }
  Character ch{};
  const Got g = class_set_character(ch);
  if (g != Got::Some) return g;
  out = character_item(ch);
  return Got::Some;
}

PatternParser::Got PatternParser::nested_class(Item& out) {
  const uint32_t start = r_.offset();
  // Counts the level before recursing through class_set_expression. The matching leave() is
  // reached only on the way past "]"; the error returns before it end the parse, so the depth no
  // longer matters.
  if (!enter(start)) return Got::Fail;
  r_.advance();  // "["
  const bool negative = r_.eat('^');
  const size_t base = items_.size();
  CharacterClassContentsKind kind;
  if (!class_set_expression(kind)) return Got::Fail;
  if (!r_.eat(']')) return fail_got(diag::unterminated(span(start, r_.offset()), "nested class"));
  leave();
  const bool strings = items_may_contain_strings(base, kind);
  if (negative && strings) return fail_got(diag::invalid_class_set_operands(span(start, r_.offset())));
  const size_t node_base = class_items_.size();
  // The inner items are taken off items_ before the caller pushes the finished class, so an
  // enclosing level sees the nested class as one item.
  for (size_t i = base; i < items_.size(); ++i) class_items_.push_back(items_[i].node);
  items_.resize(base);
  const Slice<ClassItem> body = commit(class_items_, node_base);
  out = Item();
  out.kind = ClassItemKind::NestedCharacterClass;
  out.span = span(start, r_.offset());
  // Passed upward, so that [^[\q{ab}]] is refused at the outer class as well.
  out.strings = strings;
  out.node.kind = out.kind;
  out.node.nested = make(CharacterClass{out.span, negative, strings, kind, body});
  return Got::Some;
}

// \q{...|...}: the reader stands after "\q{".
PatternParser::Got PatternParser::class_string_disjunction(uint32_t start, Item& out) {
  const size_t strings_base = strings_.size();
  bool any_strings = false;
  for (;;) {
    const uint32_t s_start = r_.offset();
    const size_t chars_base = characters_.size();
    size_t count = 0;
    for (;;) {
      Character ch{};
      const Got g = class_set_character(ch);
      if (g == Got::Fail) return g;
      if (g == Got::None) break;
      // Counted separately from characters_, which stays empty when only checking, so the test for
      // strings gives the same answer in both modes.
      ++count;
      if (building()) characters_.push_back(ch);
    }
    // A string of exactly one character acts as that character. \q{a} is therefore false, \q{ab}
    // is true with a count of 2, and \q{} is true because the empty string is not a single
    // character.
    const bool strings = count != 1;
    any_strings = any_strings || strings;
    ClassString cs{span(s_start, r_.offset()), strings, commit(characters_, chars_base)};
    if (building()) strings_.push_back(cs);
    if (!r_.eat('|')) break;
  }
  if (!r_.eat('}')) return fail_got(diag::unterminated(span(start, r_.offset()), "class string disjunction"));
  out = Item();
  out.kind = ClassItemKind::ClassStringDisjunction;
  out.span = span(start, r_.offset());
  out.strings = any_strings;
  out.node.kind = out.kind;
  out.node.strings = make(ClassStringDisjunction{out.span, any_strings, commit(strings_, strings_base)});
  if (!building()) strings_.resize(strings_base);
  return Got::Some;
}

// Reads one character, plain or escaped. On None the reader is where it was, which class_set_range
// and class_set_operand depend on when they try the next form.
PatternParser::Got PatternParser::class_set_character(Character& out) {
  const Unit* u = r_.peek_unit();
  // 1. The last unit of the pattern is never one: a class cannot end there.
  if (!u || r_.next_is_last()) return Got::None;
  const uint32_t c = u->value;
  // 2. Reserved double punctuators and class-set syntax characters.
  if ((c == r_.peek2() && is_class_set_reserved_double_punctuator(c)) || is_class_set_syntax_character(c)) {
    // Only the doubled form is reserved for characters such as "&": [a&b] holds a plain "&", while
    // "&&" stops here and is left for class_set_expression.
    return Got::None;
  }
  if (c == '\\') {
    const Reader::Checkpoint cp = r_.checkpoint();
    const uint32_t start = r_.offset();
    r_.advance();
    // 3. A character escape (in unicode mode), an escaped reserved punctuator, or "\b".
    const Got g = character_escape(start, out);
    if (g != Got::None) return g;
    const uint32_t e = r_.peek();
    if (e != Reader::kNone && is_class_set_reserved_punctuator(e)) {
      r_.advance();
      out = Character{span(start, r_.offset()), CharacterKind::IdentityEscape, e};
      return Got::Some;
    }
    if (e == 'b') {
      r_.advance();
      out = Character{span(start, r_.offset()), CharacterKind::SingleEscape, 8};
      return Got::Some;
    }
    // Leaves the whole escape to class_set_operand, which knows the set escapes, property escapes
    // and "\q{".
    r_.rewind(cp);
    return Got::None;
  }
  // 4. Any other character.
  out = Character{span(u->start, u->end), class_kind_of_unit(*u), c};
  r_.advance();
  return Got::Some;
}

// The reader stands after the backslash, whose offset is start. None means the letter is not "p"
// or "P" and nothing was consumed; past that point the result is Some or an error.
PatternParser::Got PatternParser::property_escape(uint32_t start, UnicodePropertyEscape& out) {
  // 1. "p" or "P", then "{".
  const uint32_t p = r_.peek();
  if (p != 'p' && p != 'P') return Got::None;
  r_.advance();
  const bool negative = p == 'P';
  if (!r_.eat('{')) return fail_got(diag::unterminated(span(start, r_.offset()), "unicode property escape"));
  const Reader::Checkpoint after_brace = r_.checkpoint();
  const uint32_t brace_end = r_.offset();
  // Digits are accepted in values and in lone names, but not in the name before "=".
  auto read_while = [&](bool digits) {
    const uint32_t s = r_.offset();
    for (uint32_t c = r_.peek(); is_class_ascii_letter(c) || c == '_' || (digits && is_class_decimal_digit(c)); c = r_.peek()) {
      r_.advance();
    }
    return r_.slice(s, r_.offset());
  };
  std::string_view name;
  std::optional<std::string_view> value;
  bool strings = false;
  // 2. name=value.
  const std::string_view n = read_while(false);
  bool done = false;
  if (!n.empty() && r_.eat('=')) {
    const uint32_t value_start = r_.offset();
    const std::string_view v = read_while(true);
    // An empty value is not reported here. \p{Lu=} falls through to the lone form, which accepts
    // "Lu" and then fails because "=" stands where "}" is expected.
    if (!v.empty()) {
      if (!names::is_valid_name_and_value(n, v)) {
        return fail_got(diag::invalid_unicode_property(span(value_start, r_.offset()), "name"));
      }
      name = n;
      value = v;
      done = true;
    }
  }
  if (!done) {
    // 3. A lone name or value.
    r_.rewind(after_brace);
    const std::string_view text = read_while(true);
    if (text.empty()) return fail_got(diag::unterminated(span(start, r_.offset()), "unicode property escape"));
    if (names::is_general_category_value(text)) {
      // The short form is stored like the long one, so \p{Lu} and \p{General_Category=Lu} give the
      // same name and value.
      name = "General_Category";
      value = text;
    } else if (names::is_binary_property(text)) {
      name = text;
    } else if (names::is_property_of_strings(text)) {
      // Properties of strings exist only with the v flag; the u flag alone refuses them even
      // though the name is known.
      if (!state_.unicode_sets_mode) {
        return fail_got(diag::invalid_unicode_property_of_strings(span(brace_end, r_.offset()), text));
      }
      name = text;
      strings = true;
    } else {
      return fail_got(diag::invalid_unicode_property(span(brace_end, r_.offset()), "name and/or value"));
    }
  }
  // 4. "}".
  if (!r_.eat('}')) return fail_got(diag::unterminated(span(start, r_.offset()), "unicode property escape"));
  // 5. A property of strings cannot be negated.
  if (negative && strings) return fail_got(diag::negated_property_of_strings(span(start, r_.offset()), name));
  out = UnicodePropertyEscape{span(start, r_.offset()), negative, strings, name, value};
  return Got::Some;
}

}  // namespace jyr_regular_expression
