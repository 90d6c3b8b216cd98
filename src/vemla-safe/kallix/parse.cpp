/*
 * Turns a decoded pattern into an IR tree by recursive descent, or stops at the first syntax
 * error. parse_pattern builds the tree and hands it to a Parser, whose run first scans the units
 * for groups and then parses them from the start. That order matters: the scan supplies the group
 * total and the names that backreference parsing consults, so a reference may precede its group.
 * The parse methods share the cursor pos_, the current flags_ and the group and loop counters, and
 * a null or false result travels up unchanged to run.
 */
#include "vemla-safe/kallix/parse.h"

#include <algorithm>
#include <cstring>

#include "vemla-safe/jyr/jyr_syntax/identifier.h"
#include "vemla-safe/kallix/fold.h"
#include "vemla-safe/kallix/parser_state.h"
#include "vemla-safe/kallix/property.h"
#include "vemla-safe/wtf8/wtf8.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace kallix::parse {

using ir::Kind;
using ir::Node;

// The zero test is needed because strchr also finds the terminating NUL of the list, so U+0000
// would otherwise count as a syntax character.
bool is_syntax_character(uint32_t c) {
  return c < 0x80 && c != 0 && std::strchr("^$\\.*+?()[]{}|", static_cast<int>(c)) != nullptr;
}

// encode runs as an argument of append: it fills buf and returns the byte count that append then
// reads.
void append_utf8(std::string& s, uint32_t c) {
  uint8_t buf[4];
  s.append(reinterpret_cast<const char*>(buf), vemla::wtf8::encode(c, buf));
}

std::vector<uint32_t> decode_pattern(std::string_view s, bool code_points) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  size_t n = s.size(), i = 0;
  // Yields the six payload bits of the byte k places on, or zero past the end, so a truncated
  // sequence can't read outside the string.
  auto cont = [&](size_t k) -> uint32_t { return i + k < n ? (p[i + k] & 0x3F) : 0; };
  while (i < n) {
    uint8_t b = p[i];
    uint32_t c;
    size_t len;
    if (b < 0x80) {
      c = b;
      len = 1;
    } else if (b < 0xE0) {
      c = ((b & 0x1F) << 6) | cont(1);
      len = 2;
    } else if (b < 0xF0) {
      c = ((b & 0x0F) << 12) | (cont(1) << 6) | cont(2);
      len = 3;
    } else {
      c = ((b & 0x07) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3);
      // Four lead and continuation bytes can carry up to 0x1FFFFF; the clamp keeps the value
      // inside Unicode and the surrogate arithmetic below within its ranges.
      if (c > 0x10FFFF) c = 0x10FFFF;
      len = 4;
    }
    i += len;
    // U+1F600 minus 0x10000 is 0xF600: its upper bits 0x3D give 0xD83D and its low ten bits 0x200
    // give 0xDE00.
    if (!code_points && c > 0xFFFF) {
      out.push_back(0xD800 + ((c - 0x10000) >> 10));
      out.push_back(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out.push_back(c);
    }
  }
  return out;
}

namespace {

bool is_digit(uint32_t c) { return c >= '0' && c <= '9'; }
// Setting bit 0x20 maps A-Z onto a-z, so one range test covers both cases.
bool is_ascii_letter(uint32_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
int hex_value(uint32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') return static_cast<int>((c | 0x20) - 'a' + 10);
  return -1;
}
bool is_lead(uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_trail(uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Compares two decimal digit strings by value.
int compare_digits(const std::vector<uint32_t>& u, size_t a0, size_t a1, size_t b0, size_t b1) {
  while (a0 < a1 && u[a0] == '0') ++a0;
  while (b0 < b1 && u[b0] == '0') ++b0;
  // With leading zeros gone, the longer string is the larger number: "007" against "10" compares
  // lengths 1 and 2 and gives -1. No number is built, so digit strings of unlimited length compare
  // exactly.
  if (a1 - a0 != b1 - b0) return a1 - a0 < b1 - b0 ? -1 : 1;
  for (; a0 < a1; ++a0, ++b0) {
    if (u[a0] != u[b0]) return u[a0] < u[b0] ? -1 : 1;
  }
  return 0;
}

// One alternative path of a named group: (disjunction, alternative) from the top level down.
// A disjunction is named by the position of its "(" (the top level by SIZE_MAX).
using AltPath = std::vector<std::pair<size_t, uint32_t>>;

// Two groups of one name conflict unless some disjunction holds them in different alternatives.
bool paths_conflict(const AltPath& p, const AltPath& q) {
  size_t i = 0;
  while (i < p.size() && i < q.size() && p[i] == q[i]) ++i;
  // One path being a prefix of the other, or equal to it, means both groups can take part in one
  // match, as in (?<a>(?<a>x)). Otherwise the first differing entries decide: the same disjunction
  // with different alternatives is fine, while different disjunctions lie side by side in one
  // alternative and conflict.
  if (i == p.size() || i == q.size()) return true;
  return p[i].first != q[i].first;
}

}  // namespace

// ---------- Group names and the prescan ----------

std::optional<std::string> Parser::parse_group_name() {
  if (peek() != '<') return std::nullopt;
  size_t back = pos_;
  ++pos_;
  std::string name;
  bool first = true;
  for (;;) {
    uint32_t c = peek();
    if (c == kNoUnit) break;
    if (c == '>') {
      if (first) break;
      ++pos_;
      return name;
    }
    ++pos_;
    if (c == '\\') {
      if (!try_consume('u')) break;
      auto v = parse_unicode_escape(true);
      if (!v) break;
      c = *v;
    } else if (is_lead(c) && is_trail(peek())) {
      // Without the unicode flag a character above U+FFFF arrives as two units; joining them here
      // makes the name's text the same in both modes.
      c = 0x10000 + ((c - 0xD800) << 10) + (peek() - 0xDC00);
      ++pos_;
    }
    // An unpaired surrogate, literal or escaped, can't be part of a name.
    if (c >= 0xD800 && c <= 0xDFFF) break;
    bool ok = first ? jyr_syntax::is_identifier_start(c) : jyr_syntax::is_identifier_part(c);
    if (!ok) break;
    append_utf8(name, c);
    first = false;
  }
  pos_ = back + 1;
  return std::nullopt;
}

// Walks the units once, skipping escapes and classes, to count capture groups, collect their names
// and reject duplicates. It fills total_groups_, named_groups_ and group_names_, then rewinds the
// cursor. Unbalanced brackets pass without an error here, since the grammar pass reports them.
bool Parser::prescan_groups() {
  std::map<std::string, std::vector<AltPath>> paths;
  std::map<uint32_t, std::string> names_by_index;
  // The entry for the top level stays on the stack because ")" pops only when more than one entry
  // is left, so stack.back() is valid even for a pattern like "a)|b".
  AltPath stack{{SIZE_MAX, 0}};
  uint32_t count = 0;
  pos_ = 0;
  while (!at_end()) {
    if ((pos_ & 63) == 0 && !charge(64)) return false;
    uint32_t c = u_[pos_++];
    if (c == '(') {
      size_t open = pos_ - 1;
      if (peek() == '?') {
        ++pos_;
        if (peek() == '<' && peek(1) != '=' && peek(1) != '!') {
          if (auto name = parse_group_name()) {
            // The path is stored before this group's own "(" is pushed, so it describes where the
            // group stands, not what is inside it.
            paths[*name].push_back(stack);
            if (count < kMaxGroups) names_by_index[count] = *name;
            // Indices here count from zero; parse_atom_escape adds one when it builds a
            // backreference.
            named_groups_[*name].push_back(count);
            if (count < kMaxGroups) ++count;
          }
        }
      } else if (count < kMaxGroups) {
        ++count;
      }
      // Lookarounds and non-capturing groups are pushed too, since a "|" inside them separates
      // alternatives just as in a capture group.
      stack.push_back({open, 0});
    } else if (c == ')') {
      if (stack.size() > 1) stack.pop_back();
    } else if (c == '|') {
      ++stack.back().second;
    } else if (c == '\\') {
      if (!at_end()) ++pos_;
    } else if (c == '[') {
      // Under the v flag classes nest, so brackets are counted by level; otherwise the first
      // unescaped "]" ends the class and an inner "[" is an ordinary member.
      if (flags_.unicode_sets) {
        int level = 1;
        while (!at_end() && level > 0) {
          uint32_t d = u_[pos_++];
          if (d == '\\') {
            if (!at_end()) ++pos_;
          } else if (d == '[') {
            ++level;
          } else if (d == ']') {
            --level;
          }
        }
      } else {
        if (peek() == ']') {
          ++pos_;
        } else {
          while (!at_end()) {
            uint32_t d = u_[pos_++];
            if (d == '\\') {
              if (!at_end()) ++pos_;
            } else if (d == ']') {
              break;
            }
          }
        }
      }
    }
  }
  total_groups_ = count;
  for (auto& [name, list] : paths) {
    if (list.size() < 2) continue;
    if (!charge(list.size())) return false;
    // Sorting puts paths with a common prefix next to each other, so if two paths in the list
    // conflict, some neighbouring pair does too. Comparing neighbours is therefore enough, without
    // testing every pair.
    std::sort(list.begin(), list.end());
    for (size_t i = 1; i < list.size(); ++i) {
      if (paths_conflict(list[i - 1], list[i])) return fail_bool("Duplicate capture group name");
    }
  }
  // With no named group the list stays empty; otherwise it has one entry per group, empty strings
  // standing for the unnamed ones.
  if (!names_by_index.empty()) {
    group_names_.assign(total_groups_, std::string());
    for (auto& [i, name] : names_by_index) group_names_[i] = name;
  }
  pos_ = 0;
  return true;
}

// ---------- Grammar ----------

bool Parser::run(Parsed& out) {
  if (!prescan_groups()) return false;
  Node* body = parse_disjunction();
  if (!body) return false;
  if (!at_end()) {
    // parse_alternative stops only before "|", ")" or the end, and "|" is consumed above.
    fail("Unbalanced parenthesis");
    return false;
  }
  // The root is a Cat of the pattern body followed by Goal, so the body is the root's first child.
  Node* root = tree_.make(Kind::Cat);
  tree_.set_kids(root, {body, tree_.make(Kind::Goal)});
  tree_.root = root;
  out.has_lookbehind = has_lookbehind_;
  out.groups = group_count_;
  out.loops = loop_count_;
  // The tree takes a copy first, because the next statement moves the names out of the parser.
  tree_.group_names = group_names_;
  out.group_names = std::move(group_names_);
  return true;
}

// A single alternative is returned as it is, so an Alt node has at least two children.
Node* Parser::make_alt(std::vector<Node*>& alts) {
  if (alts.empty()) return tree_.make(Kind::Empty);
  if (alts.size() == 1) return alts[0];
  Node* n = tree_.make(Kind::Alt);
  tree_.set_kids(n, alts);
  return n;
}

// Takes the nodes from index from to the end off the vector and returns them as one node: Empty
// for none, the node itself for one, a Cat for more. The vector shrinks to from entries, which
// lets parse_quantifier push a Loop in place of its operand.
Node* Parser::make_cat(std::vector<Node*>& nodes, size_t from) {
  if (nodes.size() == from) return tree_.make(Kind::Empty);
  if (nodes.size() == from + 1) {
    Node* n = nodes.back();
    nodes.pop_back();
    return n;
  }
  Node* n = tree_.make(Kind::Cat);
  tree_.set_kids(n, std::span<Node* const>(nodes).subspan(from));
  nodes.resize(from);
  return n;
}

// Case folding is settled while the tree is built: "k" becomes {K,k} under i and also gains U+212A
// under iu. A character with a single form stays a plain Char.
Node* Parser::make_folded_char(uint32_t c) {
  FoldClass fc = expand_code_point(c, flags_.icase, flags_.unicode);
  Node* n = tree_.make(fc.size == 1 ? Kind::Char : Kind::CharSet);
  for (uint32_t i = 0; i < fc.size; ++i) n->chars[i] = fc.cps[i];
  n->nchars = static_cast<uint8_t>(fc.size);
  return n;
}

Node* Parser::parse_disjunction() {
  // The top-level call uses up one level as well, so nesting is limited by the number of open
  // disjunctions, not of groups alone.
  if (depth_ > kMaxDepth) return fail("Regular expression is too deeply nested");
  ++depth_;
  std::vector<Node*> alts;
  for (;;) {
    Node* a = parse_alternative();
    if (!a) return nullptr;
    alts.push_back(a);
    if (!try_consume('|')) break;
  }
  --depth_;
  return make_alt(alts);
}

Node* Parser::parse_alternative() {
  std::vector<Node*> nodes;
  for (;;) {
    // start and start_group are recorded before the atom is parsed, so that a following quantifier
    // knows which node it repeats and which captures were opened inside it.
    size_t start = nodes.size();
    uint32_t start_group = group_count_;
    uint32_t c = peek();
    // The stopping unit is left unconsumed: the caller decides whether "|" starts another
    // alternative, ")" closes a group or the input has ended.
    if (c == kNoUnit || c == ')' || c == '|') return make_cat(nodes, 0);
    if (!charge(1)) return nullptr;
    bool quantifier_allowed = true;
    Node* atom = nullptr;
    switch (c) {
      case '^':
      case '$':
        ++pos_;
        atom = tree_.make(Kind::Anchor);
        atom->anchor = c == '^' ? ir::AnchorKind::StartOfLine : ir::AnchorKind::EndOfLine;
        atom->multiline = flags_.multiline;
        quantifier_allowed = false;
        break;
      case '.':
        ++pos_;
        atom = tree_.make(flags_.dot_all ? Kind::MatchAny : Kind::MatchAnyExceptLineTerminator);
        break;
      case '(':
        atom = parse_group(quantifier_allowed);
        break;
      case '[':
        ++pos_;
        atom = flags_.unicode_sets ? parse_class_set_top() : parse_bracket_class();
        break;
      case '\\': {
        // For \c* the escape pushes "\" itself and returns "c", so start moves on by one and the
        // loop repeats only "c".
        size_t before = nodes.size();
        atom = parse_atom_escape(nodes, quantifier_allowed);
        start += nodes.size() - before;  // a "\c" that stands for two atoms pushed the "\"
        break;
      }
      case '*':
      case '+':
      case '?':
        // parse_quantifier consumes a quantifier right after its atom, so one met here has nothing
        // to repeat; the second star of a** ends up here.
        return fail("Invalid atom character");
      case '{': {
        if (flags_.unicode) return fail("Invalid atom character");
        uint32_t mn, mx;
        bool order_ok;
        size_t back = pos_;
        // Without the unicode flag a brace is literal only if it doesn't form a complete
        // quantifier: "x{" is two characters, while "{2}" has no operand and is an error.
        if (parse_braced_quantifier(mn, mx, order_ok)) return fail("Invalid braced quantifier");
        pos_ = back + 1;
        atom = make_folded_char('{');
        break;
      }
      case ']':
      case '}':
        if (flags_.unicode) return fail("Invalid atom character");
        ++pos_;
        atom = make_folded_char(c);
        break;
      default:
        ++pos_;
        atom = make_folded_char(c);
        break;
    }
    if (!atom) return nullptr;
    nodes.push_back(atom);
    if (!parse_quantifier(nodes, start, start_group, quantifier_allowed)) return nullptr;
  }
}

// Returns false with the cursor back at "{" when the text isn't {n}, {n,} or {n,m}. Reversed
// bounds are still a success and are reported through order_ok, so the caller can choose the
// error.
bool Parser::parse_braced_quantifier(uint32_t& min, uint32_t& max, bool& order_ok) {
  // At "{"; on success the input is after "}".
  size_t back = pos_;
  ++pos_;
  auto digits = [&](size_t& b, size_t& e) {
    b = pos_;
    while (is_digit(peek())) ++pos_;
    e = pos_;
    return e > b;
  };
  auto value = [&](size_t b, size_t e) -> uint32_t {
    uint64_t v = 0;
    for (size_t i = b; i < e; ++i) {
      v = v * 10 + (u_[i] - '0');
      // kInfinite stands for an open upper bound, so a written count stops one below it. Leaving
      // the loop at that point also keeps v from overflowing on long digit strings.
      if (v >= ir::kInfinite) return ir::kInfinite - 1;  // saturates: no subject is that long
    }
    return static_cast<uint32_t>(v);
  };
  size_t a0, a1, b0 = 0, b1 = 0;
  if (!digits(a0, a1)) {
    pos_ = back;
    return false;
  }
  min = value(a0, a1);
  order_ok = true;
  if (try_consume('}')) {
    max = min;
    return true;
  }
  if (!try_consume(',')) {
    pos_ = back;
    return false;
  }
  bool has_max = digits(b0, b1);
  if (!try_consume('}')) {
    pos_ = back;
    return false;
  }
  if (has_max) {
    max = value(b0, b1);
    // The digits are compared rather than min and max, since two huge bounds saturate to the same
    // value and would hide a reversed order.
    order_ok = compare_digits(u_, a0, a1, b0, b1) <= 0;
  } else {
    max = ir::kInfinite;
  }
  return true;
}

// Returns true without consuming anything when no quantifier follows. Otherwise it replaces the
// atom at start with a Loop around it.
bool Parser::parse_quantifier(std::vector<Node*>& nodes, size_t start, uint32_t start_group, bool quantifier_allowed) {
  uint32_t c = peek();
  uint32_t min = 0, max = ir::kInfinite;
  bool order_ok = true;
  if (c == '*') {
    ++pos_;
  } else if (c == '+') {
    ++pos_;
    min = 1;
  } else if (c == '?') {
    ++pos_;
    max = 1;
  } else if (c == '{') {
    if (!parse_braced_quantifier(min, max, order_ok)) {
      // Without the unicode flag an incomplete brace isn't a quantifier; it stays in the input and
      // parse_alternative reads it next as a literal.
      if (flags_.unicode) return fail_bool("Invalid quantifier");
      return true;
    }
  } else {
    return true;
  }
  bool greedy = !try_consume('?');
  // This check comes after the quantifier has been recognised, so without the unicode flag "^{" is
  // an anchor and a literal brace, while "^{2}" is an error.
  if (!quantifier_allowed) return fail_bool("Quantifier not allowed here");
  if (!order_ok) return fail_bool("Invalid quantifier");
  if (loop_count_ >= kMaxLoops) return fail_bool("Loop count limit exceeded");
  Node* loop = tree_.make(Kind::Loop);
  ++loop_count_;
  loop->min = min;
  loop->max = max;
  loop->greedy = greedy;
  loop->start_group = start_group;
  // start_group up to but not including end_group are the ids of the captures opened in the loop
  // body; the two are equal if there are none.
  loop->end_group = group_count_;
  Node* body = make_cat(nodes, start);
  tree_.set_kids(loop, {body});
  nodes.push_back(loop);
  return true;
}

// Dispatches on the units after "(" and clears quantifier_allowed for assertions that can't be
// repeated. "(?<" without "=" or "!", and "(?" at the end of input, fall through to the capture
// group code, where parse_group_name rejects a bad name.
Node* Parser::parse_group(bool& quantifier_allowed) {
  // At "(".
  auto close = [&](Node* n) -> Node* {
    if (!n) return nullptr;
    if (!try_consume(')')) return fail("Unbalanced parenthesis");
    return n;
  };
  auto lookaround = [&](size_t skip, bool negate, bool backwards) -> Node* {
    pos_ += skip;
    uint32_t start = group_count_;
    Node* body = parse_disjunction();
    if (!body) return nullptr;
    Node* n = tree_.make(Kind::LookaroundAssertion);
    tree_.set_kids(n, {body});
    n->start_group = start;
    n->end_group = group_count_;
    n->negate = negate;
    n->backwards = backwards;
    return close(n);
  };
  if (peek(1) == '?') {
    uint32_t k = peek(2);
    if (k == '=' || k == '!') {
      // A lookahead may be repeated only without the unicode flag; a lookbehind may not be in
      // either mode.
      quantifier_allowed = !flags_.unicode;
      return lookaround(3, k == '!', false);
    }
    if (k == '<' && (peek(3) == '=' || peek(3) == '!')) {
      quantifier_allowed = false;
      has_lookbehind_ = true;
      return lookaround(4, peek(3) == '!', true);
    }
    if (k == ':') {
      pos_ += 3;
      // A non-capturing group has no node of its own: its body is returned directly, and a
      // following quantifier wraps that.
      return close(parse_disjunction());
    }
    if (k != '<' && k != kNoUnit) {
      // Modifier group: (?ims-ims:...)
      pos_ += 2;
      int state[3] = {0, 0, 0};  // 0 unset, 1 enable, -1 disable
      bool minus = false, letter = false;
      for (;;) {
        uint32_t m = peek();
        if (m == kNoUnit) return fail("Invalid group modifier");
        ++pos_;
        int idx = m == 'i' ? 0 : m == 'm' ? 1 : m == 's' ? 2 : -1;
        if (idx >= 0) {
          // A letter may occur once in total, so both (?ii:a) and (?i-i:a) fail here.
          if (state[idx] != 0) return fail("Invalid group modifier");
          state[idx] = minus ? -1 : 1;
          letter = true;
        } else if (m == '-') {
          if (minus) return fail("Invalid group modifier");
          minus = true;
        } else if (m == ':') {
          if (!letter) return fail("Invalid group modifier");
          break;
        } else {
          return fail("Invalid group modifier");
        }
      }
      // The parser reads flags_ while it creates nodes, so changing them around the body is what
      // scopes the modifier: (?i:a)b gives {A,a} and then a plain b.
      Flags saved = flags_;
      if (state[0]) flags_.icase = state[0] > 0;
      if (state[1]) flags_.multiline = state[1] > 0;
      if (state[2]) flags_.dot_all = state[2] > 0;
      Node* body = parse_disjunction();
      flags_ = saved;
      return close(body);
    }
  }
  // A capture group.
  ++pos_;
  if (group_count_ >= kMaxGroups) return fail("Capture group count limit exceeded");
  // The id is taken before the body is parsed, so groups are numbered by their opening
  // parenthesis, the order in which the prescan counted them.
  uint32_t id = group_count_++;
  std::string name;
  if (try_consume('?')) {
    auto n = parse_group_name();
    if (!n) return fail("Invalid token at named capture group identifier");
    name = std::move(*n);
  }
  Node* body = parse_disjunction();
  if (!body) return nullptr;
  Node* g = tree_.make(Kind::CaptureGroup);
  g->id = id;
  tree_.set_kids(g, {body});
  return close(g);
}

// ---------- Escapes ----------

CodePointSet Parser::class_escape_set(uint32_t letter, bool word_extras) {
  CodePointSet s;
  switch (letter | 0x20) {
    case 'd':
      s.add({'0', '9'});
      break;
    case 's':
      // These are ECMAScript's white space and line terminator code points.
      for (Interval iv : {Interval{0x09, 0x0D}, Interval{0x20, 0x20}, Interval{0xA0, 0xA0}, Interval{0x1680, 0x1680},
                          Interval{0x2000, 0x200A}, Interval{0x2028, 0x2029}, Interval{0x202F, 0x202F},
                          Interval{0x205F, 0x205F}, Interval{0x3000, 0x3000}, Interval{0xFEFF, 0xFEFF}}) {
        s.add(iv);
      }
      break;
    default:  // 'w'
      s.add({'0', '9'});
      s.add({'A', 'Z'});
      s.add('_');
      s.add({'a', 'z'});
      // Under Unicode case folding U+017F folds to "s" and U+212A to "k", so they count as word
      // characters. They are added before the inversion below, which keeps them out of \W.
      if (word_extras) {
        s.add(0x017F);
        s.add(0x212A);
      }
      break;
  }
  if (letter >= 'A' && letter <= 'Z') return s.inverted();
  return s;
}

// Expects the cursor after the "u". On failure it restores the cursor and sets no error, since a
// caller without the unicode flag then reads the "u" as a literal.
std::optional<uint32_t> Parser::parse_unicode_escape(bool group_name_form) {
  size_t back = pos_;
  bool unicode = flags_.unicode || group_name_form;
  if (unicode && peek() == '{') {
    ++pos_;
    uint64_t v = 0;
    bool any = false;
    while (hex_value(peek()) >= 0) {
      v = v * 16 + static_cast<uint64_t>(hex_value(peek()));
      // Pinning the value just past the Unicode limit stops a long digit string from overflowing
      // and keeps it invalid whatever digits follow.
      if (v > 0x10FFFF) v = 0x110000;
      ++pos_;
      any = true;
    }
    if (any && v <= 0x10FFFF && try_consume('}')) return static_cast<uint32_t>(v);
    pos_ = back;
    return std::nullopt;
  }
  auto four = [&](uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) {
      int h = hex_value(peek(static_cast<size_t>(i)));
      if (h < 0) return false;
      v = v * 16 + static_cast<uint32_t>(h);
    }
    pos_ += 4;
    return true;
  };
  uint32_t v;
  if (!four(v)) {
    pos_ = back;
    return std::nullopt;
  }
  if (unicode && is_lead(v) && peek() == '\\' && peek(1) == 'u') {
    size_t after_first = pos_;
    pos_ += 2;
    uint32_t t;
    if (four(t) && is_trail(t)) return 0x10000 + ((v - 0xD800) << 10) + (t - 0xDC00);
    pos_ = after_first;
  }
  return v;
}

bool Parser::parse_character_escape(uint32_t& c) {
  uint32_t e = peek();
  if (e == kNoUnit) return fail_bool("Incomplete escape");
  ++pos_;
  switch (e) {
    case 'f': c = 0x0C; return true;
    case 'n': c = 0x0A; return true;
    case 'r': c = 0x0D; return true;
    case 't': c = 0x09; return true;
    case 'v': c = 0x0B; return true;
    case 'c':
      if (is_ascii_letter(peek())) {
        // Keeps the low five bits, so "J" and "j" both give 10, a line feed.
        c = u_[pos_++] % 32;
        return true;
      }
      return fail_bool("Invalid character escape");
    case 'x': {
      int h1 = hex_value(peek()), h2 = hex_value(peek(1));
      if (h1 >= 0 && h2 >= 0) {
        pos_ += 2;
        c = static_cast<uint32_t>(h1 * 16 + h2);
        return true;
      }
      if (flags_.unicode) return fail_bool("Invalid character escape");
      c = 'x';
      return true;
    }
    case 'u': {
      auto v = parse_unicode_escape(false);
      if (v) {
        c = *v;
        return true;
      }
      if (flags_.unicode) return fail_bool("Invalid unicode escape");
      c = 'u';
      return true;
    }
    default:
      break;
  }
  if (e >= '0' && e <= '7') {
    // A lone \0 is NUL in both modes; a digit after it is an error with the unicode flag and may
    // continue an octal escape without it.
    if (e == '0' && !is_digit(peek())) {
      c = 0;
      return true;
    }
    if (flags_.unicode) return fail_bool("Invalid character escape");
    // Legacy octal escape.
    uint32_t d0 = e - '0';
    if (d0 == 0 && (peek() == '8' || peek() == '9')) {
      c = 0;
      return true;
    }
    uint32_t v = d0;
    if (peek() >= '0' && peek() <= '7') {
      v = v * 8 + (u_[pos_++] - '0');
      // A third digit is taken only after a first digit of 0 to 3, which caps the value at 0377.
      // \101 gives 65, "A", while \400 stops at 040, a space, and leaves "0" as the next atom.
      if (d0 <= 3 && peek() >= '0' && peek() <= '7') v = v * 8 + (u_[pos_++] - '0');
    }
    c = v;
    return true;
  }
  // With the unicode flag only syntax characters and "/" may be escaped to themselves; without it,
  // other leftover characters may be too, so \8 is "8".
  if (is_syntax_character(e) || e == '/') {
    c = e;
    return true;
  }
  if (flags_.unicode) return fail_bool("Invalid character escape");
  c = e;
  return true;
}

bool Parser::parse_property_escape(PropertySet& out) {
  if (!try_consume('{')) return fail_bool("Invalid character at property escape start");
  std::string buf;
  std::optional<PropertyNameKind> kind = PropertyNameKind::Lone;
  for (;;) {
    uint32_t c = peek();
    if (c == kNoUnit) return fail_bool("Invalid property name");
    ++pos_;
    // Only the first "=" can match, because kind is no longer Lone afterwards; a second one, as in
    // gc=Lu=Ll, falls through to the error.
    if (c == '=' && kind == PropertyNameKind::Lone) {
      kind = property_name_kind(buf);
      if (!kind) return fail_bool("Invalid property name");
      buf.clear();
    } else if (c == '}') {
      auto p = unicode_property_from_str(buf, *kind, flags_.unicode_sets);
      if (!p) return fail_bool("Invalid property name");
      out = *p;
      return true;
    } else if (c < 0x80 && (is_ascii_letter(c) || is_digit(c) || c == '_')) {
      if (buf.size() > 64) return fail_bool("Invalid property name");
      buf += static_cast<char>(c);
    } else {
      return fail_bool("Invalid property name");
    }
  }
}

// Returns the escape's atom, or null on error. Cases that leave the switch by break haven't moved
// the cursor past the letter, so the code below can read it again as a number or a character
// escape.
Node* Parser::parse_atom_escape(std::vector<Node*>& nodes, bool& quantifier_allowed) {
  ++pos_;  // "\"
  uint32_t e = peek();
  if (e == kNoUnit) return fail("Incomplete escape");
  switch (e) {
    case 'b':
    case 'B': {
      ++pos_;
      Node* n = tree_.make(Kind::WordBoundary);
      n->invert = e == 'B';
      n->unicode_icase = flags_.unicode && flags_.icase;
      quantifier_allowed = false;
      return n;
    }
    case 'd':
    case 'D':
    case 's':
    case 'S':
    case 'w':
    case 'W': {
      ++pos_;
      Node* n = tree_.make(Kind::Bracket);
      n->x->set = class_escape_set(e, flags_.unicode && flags_.icase);
      if (flags_.icase && !add_icase_code_points(n->x->set, flags_.unicode, budget_)) return charge(0), nullptr;
      return n;
    }
    case 'p':
    case 'P': {
      // Without the unicode flag \p is just "p", and the braces after it are parsed as ordinary
      // input.
      if (!flags_.unicode) break;
      ++pos_;
      PropertySet p;
      if (!parse_property_escape(p)) return nullptr;
      if (p.is_strings) {
        if (e == 'P') return fail("Invalid character escape");
        ClassSet cs;
        for (size_t i = 0; i < p.string_count; ++i) {
          const uint32_t* d = string_data(p.strings[i]);
          // One-character strings join the code point set; the others are kept as sequences.
          if (p.strings[i].length == 1) cs.cps.add(d[0]);
          else cs.strings.emplace_back(d, d + p.strings[i].length);
        }
        if (!charge(p.string_count)) return nullptr;
        if (flags_.icase) fold_operand(cs);
        return class_set_node(cs, false);
      }
      if (!charge(p.range_count)) return nullptr;
      if (flags_.unicode_sets && flags_.icase) {
        // Folded first, complemented among the characters that fold to themselves.
        ClassSet cs;
        cs.cps = p.to_set();
        fold_operand(cs);
        if (e == 'P') cs.cps = fold_complement(cs.cps);
        return class_set_node(cs, false);
      }
      Node* n = tree_.make(Kind::Bracket);
      n->x->set = p.to_set();
      if (flags_.icase) {
        // With case folding the complement is taken first and then widened, so \P{Lu} under iu
        // also matches "A", a case variant of "a". Setting invert instead would complement the
        // widened set and give a different result.
        if (e == 'P') n->x->set = n->x->set.inverted();
        if (!add_icase_code_points(n->x->set, flags_.unicode, budget_)) return charge(0), nullptr;
      } else {
        n->invert = e == 'P';
      }
      return n;
    }
    case 'k': {
      // \k is a reference only with the unicode flag or if the prescan found a named group
      // anywhere, even a later one; otherwise it is the letter "k".
      if (!flags_.unicode && named_groups_.empty()) break;
      ++pos_;
      auto name = parse_group_name();
      if (!name) return fail("Invalid named backreference syntax");
      auto it = named_groups_.find(*name);
      if (it == named_groups_.end()) {
        error_ = Error{"Backreference to invalid named capture group: " + *name, false};
        return nullptr;
      }
      Node* n = tree_.make(Kind::BackRef);
      // A name shared by several alternatives refers to all its groups, hence the list.
      for (uint32_t i : it->second) n->x->groups.push_back(i + 1);
      n->icase = flags_.icase;
      return n;
    }
    case 'c':
      if (flags_.unicode) break;
      ++pos_;
      if (is_ascii_letter(peek())) return make_folded_char(u_[pos_++] % 32);
      // "\c" not followed by a letter: the two atoms "\" and "c".
      nodes.push_back(make_folded_char('\\'));
      return make_folded_char('c');
    default:
      break;
  }
  if (e >= '1' && e <= '9') {
    size_t back = pos_;
    uint64_t n = 0;
    while (is_digit(peek())) {
      n = n * 10 + (u_[pos_++] - '0');
      if (n > 0xFFFFFFFFu) n = 0xFFFFFFFFu;
    }
    // The total comes from the prescan, so \1(a) is a valid reference. In (a)\2 the number exceeds
    // the total of 1, and without the unicode flag the digits are read again as octal, giving
    // U+0002.
    if (n <= total_groups_) {
      Node* b = tree_.make(Kind::BackRef);
      b->x->groups.push_back(static_cast<uint32_t>(n));
      b->icase = flags_.icase;
      return b;
    }
    if (flags_.unicode) return fail("Invalid character escape");
    pos_ = back;
  }
  uint32_t c;
  if (!parse_character_escape(c)) return nullptr;
  return make_folded_char(c);
}

// The units must have been decoded for the same unicode setting as flags. The returned Parsed owns
// the tree; on failure the partial tree is dropped with out.
zw::Result<Parsed, Error> parse_pattern(const std::vector<uint32_t>& units, Flags flags, CompileBudget* budget) {
  Parsed out;
  out.tree = std::make_unique<ir::Regex>(budget);
  Parser p(units, flags, budget, *out.tree);
  if (!p.run(out)) {
    // A failing path in the parser must leave an error behind, because the next line dereferences
    // it.
    VEMLA_CHECK(p.error().has_value(), "kallix: parse failed without an error");
    return zw::Err(*p.error());
  }
  return out;
}

}  // namespace kallix::parse
