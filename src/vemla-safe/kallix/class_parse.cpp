// Bracket classes (without the v flag) and class sets (with it).

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "vemla-safe/kallix/fold.h"
#include "vemla-safe/kallix/parser_state.h"
#include "vemla-safe/kallix/property.h"
#include "vemla-safe/kallix/unicode_tables.h"

namespace kallix::parse {

using ir::Kind;
using ir::Node;

// One member of a bracket class: a character or a set (class escape, property escape).
struct ClassAtomOut {
  // `c` counts when `is_literal` is true and `set` when it is false; `parse_bracket_class` builds
  // a range only from two literals.
  bool is_literal = true;
  uint32_t c = 0;
  CodePointSet set;
};

namespace {

// Code points whose simple fold is another code point.
const CodePointSet& non_self_folding() {
  // Built once, on the first call, and shared by later ones, so `fold_complement` and
  // `fold_operand` don't walk the fold table again for each class.
  static const CodePointSet set = [] {
    CodePointSet s;
    for (size_t i = 0; i < tables::kSimpleFold_count; ++i) s.add(tables::kSimpleFold_from[i]);
    return s;
  }();
  return set;
}

// `strchr` also finds the terminating zero, so c = 0 has to be ruled out first. The 0x80 bound
// matters because `strchr` narrows its argument to a char: U+0128 would otherwise be taken for
// 0x28, "(".
bool in_set(uint32_t c, const char* set) { return c != 0 && c < 0x80 && std::strchr(set, static_cast<int>(c)); }
// ClassSetSyntaxCharacter without "[", "]" and "\" (read elsewhere).
bool is_class_set_syntax(uint32_t c) { return in_set(c, "(){}/-|"); }
// The first character of a ClassSetReservedDoublePunctuator.
bool is_reserved_double(uint32_t c) { return in_set(c, "&!#$%*+,.:;<=>?@^`~"); }
// ClassSetReservedPunctuator.
bool is_reserved_punctuator(uint32_t c) { return in_set(c, "&-!#%,:;<=>@`~"); }

// Mixes the code points in order, so "ab" and "ba" take different paths. A collision costs time
// but not correctness, since the set still compares whole vectors.
struct StringHash {
  size_t operator()(const std::vector<uint32_t>& s) const {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t c : s) h = (h ^ c) * 1099511628211ull;
    return static_cast<size_t>(h);
  }
};
using StringIndex = std::unordered_set<std::vector<uint32_t>, StringHash>;

}  // namespace

// Expects a set that `fold_operand` has already folded. A plain inversion of {a} would contain
// "A", which folds back to "a" and so belongs to the excluded character; removing every code point
// that folds elsewhere leaves a set that is folded again.
CodePointSet fold_complement(const CodePointSet& folded) {
  return folded.inverted().subtracted(non_self_folding());
}

// ---------- Bracket classes without the v flag ----------

bool Parser::parse_class_atom(ClassAtomOut& atom, bool& present) {
  // On "]" or the end of the pattern nothing is consumed and the call succeeds with `present`
  // false. `parse_bracket_class` relies on this to read the "-" in "[a-]" as a literal.
  uint32_t c = peek();
  present = false;
  if (c == kNoUnit || c == ']') return true;
  present = true;
  ++pos_;
  atom = ClassAtomOut{};
  if (c != '\\') {
    atom.c = c;
    return true;
  }
  // `pos_` now stands on the character after the backslash. Cases that break out of the switch
  // leave it there, which is where `parse_character_escape` starts reading.
  uint32_t e = peek();
  if (e == kNoUnit) return fail_bool("Unterminated escape");
  bool word_extras = flags_.unicode && flags_.icase;
  switch (e) {
    case '-':
      if (!flags_.unicode) break;
      ++pos_;
      atom.c = '-';
      return true;
    case 'b':
      ++pos_;
      atom.c = 0x08;
      return true;
    case 'd': case 'D': case 's': case 'S': case 'w': case 'W':
      ++pos_;
      atom.is_literal = false;
      atom.set = class_escape_set(e, word_extras);
      return true;
    case 'c': {
      if (flags_.unicode) break;
      // Without u, a letter, digit or "_" after \c gives its low five bits: "J" (0x4A) becomes 10
      // and "1" (0x31) becomes 17. With anything else the position returns to the "c", so the
      // backslash is a member by itself and "c" is read as the next atom.
      size_t back = pos_;
      ++pos_;
      uint32_t d = peek();
      if (d < 0x80 && (((d | 0x20) >= 'a' && (d | 0x20) <= 'z') || (d >= '0' && d <= '9') || d == '_')) {
        ++pos_;
        atom.c = d & 0x1F;
        return true;
      }
      pos_ = back;
      atom.c = '\\';
      return true;
    }
    case 'p': case 'P': {
      if (!flags_.unicode) break;
      ++pos_;
      PropertySet p;
      if (!parse_property_escape(p)) return false;
      // A property of strings can match more than one character, which a bracket without the v
      // flag can't hold.
      if (p.is_strings) return fail_bool("Invalid property escape");
      // The cost is charged before `to_set` builds the intervals, so a spent budget stops the work
      // before it is done.
      if (!charge(p.range_count)) return false;
      atom.is_literal = false;
      atom.set = p.to_set();
      if (e == 'P') atom.set = atom.set.inverted();
      return true;
    }
    case 'k':
      // Without u, \k in a pattern with a named group is no identity escape.
      if (!flags_.unicode && !named_groups_.empty()) return fail_bool("Invalid named backreference syntax");
      break;
    default:
      break;
  }
  return parse_character_escape(atom.c);
}

// Runs after "[" and consumes the closing "]". Each round reads one atom and, if "-" follows, a
// second one, then decides whether the pair is a range or separate members.
Node* Parser::parse_bracket_class() {
  bool invert = try_consume('^');
  CodePointSet set;
  auto add_atom = [&](const ClassAtomOut& a) {
    if (a.is_literal) set.add(a.c);
    else set.add_set(a.set);
  };
  for (;;) {
    if (at_end()) return fail("Unbalanced bracket");
    if (peek() == ']') break;
    if (!charge(1)) return nullptr;
    ClassAtomOut a1, a2;
    bool present;
    if (!parse_class_atom(a1, present)) return nullptr;
    if (peek() != '-') {
      add_atom(a1);
      continue;
    }
    ++pos_;
    if (!parse_class_atom(a2, present)) return nullptr;
    // The "-" came last, as in "[a-]", so both characters are plain members. If the pattern ended
    // here instead, the next round reports the unbalanced bracket.
    if (!present) {
      add_atom(a1);
      set.add('-');
      continue;
    }
    // A set can't bound a range. With u this is an error; without it "[\d-x]" means the digits,
    // "-" and "x".
    if (!a1.is_literal || !a2.is_literal) {
      if (flags_.unicode) return fail("Invalid character range");
      add_atom(a1);
      set.add('-');
      add_atom(a2);
      continue;
    }
    if (a2.c < a1.c) return fail("Range values reversed, start char code is greater than end char code.");
    set.add({a1.c, a2.c});
  }
  ++pos_;  // "]"
  if (!charge(set.intervals().size())) return nullptr;
  // Case variants are added before the node records `invert`, so "[^a]" under ignore case excludes
  // "A" as well. The inversion itself is left to the node's flag; the stored set is the positive
  // one.
  if (flags_.icase && !add_icase_code_points(set, flags_.unicode, budget_)) return charge(0), nullptr;
  Node* n = tree_.make(Kind::Bracket);
  n->x->set = std::move(set);
  n->invert = invert;
  return n;
}

// ---------- Class sets of the v flag ----------

void Parser::fold_operand(ClassSet& s) {
  // Simple case folding of every member (ignore case under v).
  CodePointSet image = s.cps.subtracted(non_self_folding());
  // The two fold tables are parallel: the index found in the sorted `from` table picks the image
  // in the `to` table. For A-C the subtraction above leaves nothing, and the scan adds a, b and c.
  for (const Interval& iv : s.cps.intervals()) {
    const uint32_t* from = tables::kSimpleFold_from;
    const uint32_t* end = from + tables::kSimpleFold_count;
    for (const uint32_t* p = std::lower_bound(from, end, iv.lo); p != end && *p <= iv.hi; ++p) {
      image.add(tables::kSimpleFold_to[p - from]);
    }
  }
  s.cps = std::move(image);
  // Strings that differ only in case become equal here, so "AB" and "ab" leave one "ab", at the
  // place of the first.
  if (!s.strings.empty()) {
    StringIndex seen;
    std::vector<std::vector<uint32_t>> out;
    for (auto& str : s.strings) {
      for (uint32_t& c : str) c = simple_fold(c);
      if (seen.insert(str).second) out.push_back(std::move(str));
    }
    s.strings = std::move(out);
  }
}

// Reads one literal or escaped character for an operand or for \q{...}. The character is returned
// unfolded; folding is the caller's work.
bool Parser::parse_class_set_character(uint32_t& c) {
  uint32_t u = peek();
  if (u == kNoUnit) return fail_bool("Incomplete class set character");
  ++pos_;
  // "[" and "]" are syntax characters too: callers that open or close a class test for them
  // before reading a character, so here (a range's end, inside \q{...}) they are refused.
  if (is_class_set_syntax(u) || u == '[' || u == ']') return fail_bool("Invalid class set character");
  // A doubled punctuator such as "&&" is refused, while a single "&" is an ordinary character.
  // This is also what rejects "&&" after a union has begun, as in "[ab&&c]".
  if (is_reserved_double(u)) {
    if (peek() == u) return fail_bool("Invalid class set character");
    c = u;
    return true;
  }
  if (u == '\\') {
    uint32_t e = peek();
    if (e == kNoUnit) return fail_bool("Incomplete class set escape");
    if (is_reserved_punctuator(e)) {
      ++pos_;
      c = e;
      return true;
    }
    if (e == 'b') {
      ++pos_;
      c = 0x08;
      return true;
    }
    return parse_character_escape(c);
  }
  c = u;
  return true;
}

bool Parser::parse_class_string_disjunction(ClassSet& out) {
  // After "\q{".
  std::vector<uint32_t> cur;
  // A one-character alternative joins the code points and anything else is kept as a string, the
  // empty one included. "\q{abc|d|}" gives the strings "abc" and "" and the code point "d".
  auto store = [&] {
    if (cur.size() == 1) out.cps.add(cur[0]);
    else out.strings.push_back(cur);
    if (cur.size() != 1) out.may_contain_strings = true;
    cur.clear();
  };
  for (;;) {
    uint32_t c = peek();
    if (c == kNoUnit) return fail_bool("Unbalanced class set string disjunction");
    if (!charge(1)) return false;
    if (c == '|') {
      ++pos_;
      store();
      continue;
    }
    if (c == '}') {
      ++pos_;
      store();
      return true;
    }
    uint32_t ch;
    if (!parse_class_set_character(ch)) return false;
    cur.push_back(ch);
  }
}

// Replaces `out` with the operand's set, folded when ignore case is on. `single` is true only for
// a plain character, the one kind of operand that may bound a range.
bool Parser::parse_class_set_operand(ClassSet& out, bool negated, bool& single, uint32_t& single_cp) {
  (void)negated;
  single = false;
  out = ClassSet{};
  uint32_t c = peek();
  if (c == kNoUnit) return fail_bool("Empty class set operand");
  if (!charge(1)) return false;
  if (c == '[') {
    // Nested classes recurse through `parse_class_set`, so the depth is bounded before going in.
    // The level is given back once the nested class has been read.
    if (depth_ > kMaxDepth) return fail_bool("Regular expression is too deeply nested");
    ++depth_;
    ++pos_;
    bool neg = try_consume('^');
    if (!parse_class_set(out, neg)) return false;
    if (neg) {
      // The test looks at the flag and not at the strings left over: "[^\q{ab}--\q{ab}]" ends up
      // without strings but is still refused when nested.
      if (out.may_contain_strings) return fail_bool("Negated character class may contain strings");
      out.cps = flags_.icase ? fold_complement(out.cps) : out.cps.inverted();
      out.strings.clear();
      out.may_contain_strings = false;
    }
    --depth_;
    return true;
  }
  if (c == '\\') {
    uint32_t e = peek(1);
    if (e == kNoUnit) return fail_bool("Incomplete class set escape");
    switch (e) {
      case 'd': case 'D': case 's': case 'S': case 'w': case 'W':
        pos_ += 2;
        out.cps = class_escape_set(e, flags_.icase);
        if (flags_.icase) {
          // \D \S \W complement within the folded characters.
          out.cps = class_escape_set(e | 0x20, flags_.icase);
          fold_operand(out);
          // Upper-case letters sort below "a", so this picks \D, \S and \W. The positive set (`e |
          // 0x20` turns "W" into "w") is folded first because `fold_complement` needs folded
          // input.
          if (e < 'a') out.cps = fold_complement(out.cps);
        }
        return true;
      case 'p': case 'P': {
        pos_ += 2;
        PropertySet p;
        if (!parse_property_escape(p)) return false;
        if (p.is_strings) {
          if (e == 'P') return fail_bool("Invalid character escape");
          if (!charge(p.string_count)) return false;
          for (size_t i = 0; i < p.string_count; ++i) {
            const uint32_t* d = string_data(p.strings[i]);
            // One-character strings go to the code points, as in \q{...}, so that set operations
            // see them as characters.
            if (p.strings[i].length == 1) out.cps.add(d[0]);
            else out.strings.emplace_back(d, d + p.strings[i].length);
          }
          out.may_contain_strings = true;
          if (flags_.icase) fold_operand(out);
          return true;
        }
        if (!charge(p.range_count)) return false;
        out.cps = p.to_set();
        if (flags_.icase) {
          // Fold first, then complement, for the same reason as with \D; without ignore case a
          // plain inversion is enough.
          fold_operand(out);
          if (e == 'P') out.cps = fold_complement(out.cps);
        } else if (e == 'P') {
          out.cps = out.cps.inverted();
        }
        return true;
      }
      case 'q':
        pos_ += 2;
        if (!try_consume('{')) return fail_bool("Invalid class set escape: expected {");
        if (!parse_class_string_disjunction(out)) return false;
        if (flags_.icase) fold_operand(out);
        return true;
      default:
        break;
    }
  }
  uint32_t ch;
  if (!parse_class_set_character(ch)) return false;
  single = true;
  // The raw character is kept for range bounds while `cps` gets the folded one. Under ignore case
  // "[Z-a]" runs from 0x5A to 0x61, but its folded ends, "z" and "a", would look reversed.
  single_cp = ch;
  out.cps.add(ch);
  if (flags_.icase) fold_operand(out);
  return true;
}

// The first operand and what follows it fix the mode: "&&" means intersection, "--" subtraction,
// anything else union. One class can't mix them. `out` accumulates the result from left to right.
bool Parser::parse_class_set(ClassSet& out, bool negated) {
  // After "[" (and "^"); consumes up to the closing "]".
  out = ClassSet{};
  StringIndex index;
  // Adds an operand to `out`, using `index` to drop strings already there. The strings are moved
  // out of `s`, so the operand must not be used afterwards.
  auto union_with = [&](ClassSet& s) {
    out.cps.add_set(s.cps);
    for (auto& str : s.strings) {
      if (index.insert(str).second) out.strings.push_back(std::move(str));
    }
    out.may_contain_strings |= s.may_contain_strings;
    return charge(s.cps.intervals().size() + s.strings.size());
  };
  auto rebuild_index = [&] {
    index.clear();
    for (auto& s : out.strings) index.insert(s);
  };
  // Folds the range as a whole after it is built from raw ends, so each member is mapped by
  // itself.
  auto add_range = [&](uint32_t lo, uint32_t hi) {
    CodePointSet r;
    r.add({lo, hi});
    ClassSet s;
    s.cps = std::move(r);
    if (flags_.icase) fold_operand(s);
    out.cps.add_set(s.cps);
  };
  if (at_end()) return fail_bool("Unbalanced class set bracket");
  if (try_consume(']')) return true;
  ClassSet op;
  bool single;
  uint32_t cp;
  if (!parse_class_set_operand(op, negated, single, cp)) return false;
  if (at_end()) return fail_bool("Unbalanced class set bracket");
  enum { Union, Intersection, Subtraction } mode = Union;
  uint32_t next = peek();
  // The doubled operators are tested before the single "-"; otherwise "a--b" would start a range
  // whose end is "-".
  if (next == '&' && peek(1) == '&') {
    pos_ += 2;
    if (!union_with(op)) return false;
    mode = Intersection;
  } else if (next == '-' && peek(1) == '-') {
    pos_ += 2;
    if (!union_with(op)) return false;
    mode = Subtraction;
  } else if (next == '-') {
    ++pos_;
    ClassSet op2;
    bool single2;
    uint32_t cp2;
    if (!single) return fail_bool("Invalid class set range");
    if (!parse_class_set_operand(op2, negated, single2, cp2)) return false;
    if (!single2 || cp2 < cp) return fail_bool("Invalid class set range");
    add_range(cp, cp2);
  } else {
    if (!union_with(op)) return false;
  }
  // This loop leaves the function on every path, so the code after it runs only for intersection
  // and subtraction.
  if (mode == Union) {
    for (;;) {
      if (at_end()) return fail_bool("Unbalanced class set bracket");
      if (try_consume(']')) return true;
      if (!parse_class_set_operand(op, negated, single, cp)) return false;
      if (try_consume('-')) {
        ClassSet op2;
        bool single2;
        uint32_t cp2;
        if (!single) return fail_bool("Invalid class set range");
        if (!parse_class_set_operand(op2, negated, single2, cp2)) return false;
        if (!single2 || cp2 < cp) return fail_bool("Invalid class set range");
        add_range(cp, cp2);
      } else if (!union_with(op)) {
        return false;
      }
    }
  }
  bool first_may = out.may_contain_strings;
  bool all_may = first_may;
  uint32_t op_char = mode == Intersection ? '&' : '-';
  for (;;) {
    // ClassIntersection: "&&" [lookahead != "&"] ClassSetOperand.
    if (mode == Intersection && peek() == '&') return fail_bool("Invalid class set character");
    if (!parse_class_set_operand(op, negated, single, cp)) return false;
    // The charge covers the sizes of both sides before they are combined, since every further
    // operand walks the whole accumulated result again.
    if (!charge(out.cps.intervals().size() + op.cps.intervals().size() + out.strings.size() + op.strings.size())) {
      return false;
    }
    StringIndex other(op.strings.begin(), op.strings.end());
    std::vector<std::vector<uint32_t>> kept;
    if (mode == Intersection) {
      out.cps = out.cps.intersected(op.cps);
      for (auto& s : out.strings) {
        if (other.count(s)) kept.push_back(std::move(s));
      }
      all_may = all_may && op.may_contain_strings;
    } else {
      out.cps = out.cps.subtracted(op.cps);
      for (auto& s : out.strings) {
        if (!other.count(s)) kept.push_back(std::move(s));
      }
    }
    out.strings = std::move(kept);
    rebuild_index();
    uint32_t t = peek();
    if (t == kNoUnit) return fail_bool("Unbalanced class set bracket");
    ++pos_;
    if (t == ']') break;
    if (t == op_char) {
      // One operator character has been consumed and its twin must follow: "[a&&b&c]" fails here.
      if (peek() != op_char) return fail_bool("Unbalanced class set bracket");
      ++pos_;
      continue;
    }
    return fail_bool(mode == Intersection ? "Unexpected character in class set intersection"
                                          : "Unexpected character in class set subtraction");
  }
  // An intersection can hold strings only if every operand can, so "\q{ab}&&\w" may be negated. A
  // subtraction never adds any, so its first operand decides.
  out.may_contain_strings = mode == Intersection ? all_may : first_may;
  return true;
}

Node* Parser::class_set_node(ClassSet& set, bool negate) {
  if (!charge(set.cps.intervals().size() + set.strings.size())) return nullptr;
  if (flags_.icase && !add_icase_code_points(set.cps, true, budget_)) return charge(0), nullptr;
  Node* bracket = tree_.make(Kind::Bracket);
  bracket->x->set = std::move(set.cps);
  bracket->invert = negate;
  if (set.strings.empty()) return bracket;
  bool has_empty = false;
  std::vector<std::vector<uint32_t>> strs;
  for (auto& s : set.strings) {
    if (s.empty()) has_empty = true;
    else strs.push_back(std::move(s));
  }
  // Longer strings are tried first, so "abc" is not cut short by "ab". The stable sort keeps the
  // order of strings of equal length.
  std::stable_sort(strs.begin(), strs.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  std::vector<Node*> alts;
  if (!strs.empty()) {
    Node* ss = tree_.make(Kind::StringSet);
    ss->x->strings = std::move(strs);
    ss->icase = flags_.icase;
    alts.push_back(ss);
  }
  // An empty bracket that is not negated matches nothing, so it is left out of the alternatives.
  if (!bracket->x->set.empty() || negate) alts.push_back(bracket);
  // The empty string is tried last, after every character.
  if (has_empty) alts.push_back(tree_.make(Kind::Empty));
  if (alts.empty()) return bracket;
  return make_alt(alts);
}

// Handles the outermost class. Its negation is passed on as the node's flag, whereas
// `parse_class_set_operand` complements nested classes on the spot because their sets take part in
// further operations.
Node* Parser::parse_class_set_top() {
  bool negated = try_consume('^');
  ClassSet set;
  if (!parse_class_set(set, negated)) return nullptr;
  if (negated && set.may_contain_strings) return fail("Negated character class may contain strings");
  return class_set_node(set, negated);
}

}  // namespace kallix::parse
