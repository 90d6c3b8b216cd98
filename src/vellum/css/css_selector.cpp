/*
 * Turns component values into selectors and ranks them. A token list is split at commas, each
 * piece becomes a chain of compounds linked from the rightmost one to the left, and each compound
 * collects its type selector and items. Functional pseudo-classes call the list parser again on
 * their arguments, with the nesting and compound counters shared through the one parser object. A
 * reader that fails returns nullopt or an invalid item, and the unread token then makes the
 * enclosing selector fail. Specificity is computed in a separate step, which has to run before
 * sorting by it means anything.
 */
#include "vellum/css/css_selector.h"

#include <algorithm>
#include <array>
#include <climits>

#include "cstd/cstd.h"
#include "vellum/css/builtin_ids.h"
#include "vellum/css/css_parser.h"
#include "vellum/css/css_tokenizer.h"
#include "vellum/css/media_query.h"
#include "vellum/text/html.h"

namespace vellum {
namespace {

// The comparison is exact, so the caller lowercases the name first.
template <size_t N>
bool in_list(std::string_view lower, const std::array<std::string_view, N>& list) {
  return std::find(list.begin(), list.end(), lower) != list.end();
}

// Pseudo-classes without arguments; the functional ones are told apart by name in
// read_pseudo_class. A name missing here yields an invalid item, which is how :before gets past
// the pseudo-class loop and reaches the pseudo-element loop.
constexpr std::array<std::string_view, 24> kPseudoClasses = {
    "link",          "root",          "host",         "scope",        "hover",
    "focus",         "empty",         "target",       "active",       "visited",
    "checked",       "enabled",       "any-link",     "disabled",     "local-link",
    "last-child",    "only-child",    "first-child",  "focus-within", "last-of-type",
    "only-of-type",  "target-within", "focus-visible", "first-of-type",
};
// The names that may follow a single colon. They must stay out of kPseudoClasses, which is tried
// first and would claim them.
constexpr std::array<std::string_view, 4> kSingleColonElements = {"after", "before", "first-line",
                                                                  "first-letter"};
constexpr std::array<std::string_view, 11> kDoubleColonElements = {
    "after",       "before",       "marker",
    "backdrop",    "selection",    "first-line",
    "placeholder", "first-letter", "-webkit-slider-thumb",
    "file-selector-button", "-webkit-slider-runnable-track"};
// Attributes whose values select case-insensitively (the HTML standard's list).
constexpr std::array<std::string_view, 46> kCaselessAttributes = {
    "accept",   "accept-charset", "align",    "alink",    "axis",      "bgcolor",  "charset",
    "checked",  "clear",          "codetype", "color",    "compact",   "declare",  "defer",
    "dir",      "direction",      "disabled", "enctype",  "face",      "frame",    "hreflang",
    "http-equiv", "lang",         "language", "link",     "media",     "method",   "multiple",
    "nohref",   "noresize",       "noshade",  "nowrap",   "readonly",  "rel",      "rev",
    "rules",    "scope",          "scrolling", "selected", "shape",    "target",   "text",
    "type",     "valign",         "valuetype", "vlink"};

// Read position over a component value list; past the end it yields a kind-0 token.
struct View {
  // Held by reference: the list must outlive the view and stay unchanged, because tokens returned
  // by peek are still used after the position moves on.
  const CssTokens& t;
  size_t i = 0;
  // Looking ahead past the end is allowed, so callers test peek(1) or peek(2) without checking the
  // length.
  const CssToken& peek(size_t k = 0) const {
    return i + k < t.size() ? t[i + k] : css_selector::default_token();
  }
  bool at_end() const { return i >= t.size(); }
  bool skip_whitespace() {
    bool any = false;
    while (peek().is(CssTokenType::Whitespace)) ++i, any = true;
    return any;
  }
};

class SelectorParser {
 public:
  SelectorParser(Names& names, DocumentMode mode) : names_(names), mode_(mode) {}

  // Counts open parse_list levels. Zero means the outermost list, where the compound budget
  // restarts for each comma piece.
  int32_t depth = 0;
  // Compounds tried so far, including those inside :is(), :not() and the like: a:is(b,c) uses
  // three.
  int32_t compounds = 0;

  CssSelectorList parse_list(const CssTokens& tokens, uint32_t flags);
  std::optional<CssSelector> read_complex(View& v, bool* had_pseudo_element);

 private:
  std::optional<CompoundSelector> read_compound(View& v);
  std::optional<StringId> read_namespace_prefix(View& v);
  CssAttributeSelector read_attribute(const CssTokens& block);
  CssAttributeSelector read_pseudo_class(View& v);
  bool read_nth_arguments(const CssTokens& args, bool child_form, CssAttributeSelector& item);
  StringId lower_id(std::string_view text) { return names_.id(html::lowcase(text)); }
  // In quirks mode class and id names are folded to lower case before they become ids, so .Foo and
  // .foo get the same id; in the other modes they stay distinct.
  StringId quirks_id(std::string_view text) {
    return mode_ == DocumentMode::Quirks ? lower_id(text) : names_.id(text);
  }
  void rewrite_form_control_pseudo(CssSelector& s);

  Names& names_;
  DocumentMode mode_;
};

// Without kForgiving one bad piece empties the whole result; with it, a bad piece is skipped and
// the rest stay. An empty token list still gives one empty piece, which fails to parse, so both
// ways return an empty list.
CssSelectorList SelectorParser::parse_list(const CssTokens& tokens, uint32_t flags) {
  CssSelectorList out;
  for (const CssTokens& piece : css_parser::parse_comma_separated_list(tokens)) {
    // Nested lists run with depth above zero and keep adding to the count of the selector around
    // them, so nesting cannot renew the budget.
    if (depth == 0) compounds = 0;
    ++depth;
    View v{piece};
    bool pseudo_element = false;
    std::optional<CssSelector> s = read_complex(v, &pseudo_element);
    --depth;
    if (s && (flags & css_selector::kNoPseudoElements) && pseudo_element) s.reset();
    if (s) {
      out.push_back(std::make_shared<CssSelector>(std::move(*s)));
    } else if (!(flags & css_selector::kForgiving)) {
      return {};
    }
  }
  return out;
}

// Builds the chain left to right, each new compound taking the selector so far as its left part.
// For "a > b c" the result is c, whose combinator Descendant points to b, whose combinator Child
// points to a. The whole view must be consumed for success.
std::optional<CssSelector> SelectorParser::read_complex(View& v, bool* had_pseudo_element) {
  // 1. The first compound.
  v.skip_whitespace();
  std::optional<CompoundSelector> first = read_compound(v);
  if (!first) return std::nullopt;
  CssSelector current;
  current.right = std::move(*first);
  bool pseudo = current.right.has_pseudo_element();
  for (;;) {
    // 2. A combinator, whitespace, or the end.
    const bool space = v.skip_whitespace();
    // Stands when plain whitespace separates two compounds.
    Combinator combinator = Combinator::Descendant;
    const CssToken& t = v.peek();
    if (t.is_delim('+') || t.is_delim('>') || t.is_delim('~')) {
      combinator = t.is_delim('+') ? Combinator::Adjacent
                   : t.is_delim('>') ? Combinator::Child
                                     : Combinator::Sibling;
      ++v.i;
      v.skip_whitespace();
      // A combinator with nothing after it, as in "a >", is invalid, whereas trailing whitespace
      // alone just ends the selector.
      if (v.at_end()) return std::nullopt;
    } else if (v.at_end()) {
      break;
    } else if (!space) {
      // The compound stopped at a token it could not use, with no space before it, such as a
      // rejected attribute block. This is where an unread item turns into a failed selector.
      return std::nullopt;
    }
    // 3. A pseudo-element only in the last compound.
    if (current.right.has_pseudo_element()) return std::nullopt;
    // 4. The next compound; the selector so far becomes its left part.
    std::optional<CompoundSelector> next = read_compound(v);
    if (!next) return std::nullopt;
    pseudo = pseudo || next->has_pseudo_element();
    CssSelector s;
    s.right = std::move(*next);
    s.combinator = combinator;
    // The old chain has to move into the left part before current is overwritten.
    s.left = std::make_shared<CssSelector>(std::move(current));
    current = std::move(s);
  }
  // 5. Form-control pseudo-elements name the controls' generated children.
  rewrite_form_control_pseudo(current);
  if (had_pseudo_element) *had_pseudo_element = pseudo;
  return current;
}

// Splits the last compound at its pseudo-element. input::placeholder:hover becomes a
// vl-placeholder compound carrying :hover, with input as its left part and Child between them.
// Other pseudo-elements are left as they are.
void SelectorParser::rewrite_form_control_pseudo(CssSelector& s) {
  auto& attrs = s.right.attrs;
  const auto it = std::find_if(attrs.begin(), attrs.end(), [](const CssAttributeSelector& a) {
    return a.kind == SelectorKind::PseudoElement;
  });
  if (it == attrs.end()) return;
  const std::shared_ptr<const std::string> name = names_.s(it->name);
  std::string_view tag;
  Combinator combinator = Combinator::Child;
  if (*name == "placeholder") {
    tag = "vl-placeholder";
  } else if (*name == "-webkit-slider-runnable-track") {
    tag = "vl-range-track";
  } else if (*name == "-webkit-slider-thumb") {
    tag = "vl-range-thumb";
    // Descendant lets the thumb sit deeper than a direct child of the control.
    combinator = Combinator::Descendant;
  } else {
    return;
  }
  CssSelector inner;
  // The order matters: the items after the pseudo-element move out first, then the erase drops it
  // together with the emptied tail and invalidates the iterator, and last s itself moves into the
  // left part. attrs refers into s, so it must not be used after that move.
  inner.right.attrs.assign(std::make_move_iterator(it + 1), std::make_move_iterator(attrs.end()));
  inner.right.tag = names_.id(tag);
  attrs.erase(it, attrs.end());
  inner.combinator = combinator;
  inner.left = std::make_shared<CssSelector>(std::move(s));
  s = std::move(inner);
}

// Accepts |name, *|name and ns|name and consumes everything through the bar. It does not check
// that a name follows; the caller does, and rewinds if there is none.
std::optional<StringId> SelectorParser::read_namespace_prefix(View& v) {
  const CssToken& t = v.peek();
  if (t.is_delim('|')) {
    ++v.i;
    return kEmptyName;
  }
  if ((t.is(CssTokenType::Ident) || t.is_delim('*')) && v.peek(1).is_delim('|')) {
    const StringId id = t.is_delim('*') ? kStarName : lower_id(t.str);
    v.i += 2;
    return id;
  }
  return std::nullopt;
}

std::optional<CompoundSelector> SelectorParser::read_compound(View& v) {
  // Failed attempts count too, so the limit also bounds the work spent on input that is dropped in
  // the end.
  if (++compounds > kMaxCompoundSelectors) return std::nullopt;
  CompoundSelector c;
  // The empty name marks a missing type selector until the end of the method.
  c.tag = kEmptyName;
  // 1. A namespace prefix; 2. a type selector, without which the prefix is given back.
  const size_t start = v.i;
  const std::optional<StringId> prefix = read_namespace_prefix(v);
  const CssToken& t = v.peek();
  if (t.is_delim('*')) {
    c.tag = kStarName;
    ++v.i;
  } else if (t.is(CssTokenType::Ident)) {
    c.tag = lower_id(t.str);
    ++v.i;
  } else {
    // A prefix without a type goes back to the stream. No item below starts with a bar, so it then
    // makes the selector fail.
    v.i = start;
  }
  if (c.tag != kEmptyName && prefix) c.prefix = *prefix;
  // 3. Subclass items.
  for (;;) {
    const CssToken& s = v.peek();
    if (s.is(CssTokenType::CvSquareBlock)) {
      CssAttributeSelector item = read_attribute(s.value);
      // The block stays unread here. read_attribute works on a view of its own, so a valid block
      // is stepped over by this loop, while read_pseudo_class moves v itself.
      if (!item.valid()) break;
      ++v.i;
      c.attrs.push_back(std::move(item));
    } else if (s.is(CssTokenType::Hash)) {
      if (s.hash_type != 1) break;
      c.attrs.emplace_back(SelectorKind::Id, quirks_id(s.str));
      ++v.i;
    } else if (s.is_delim('.')) {
      if (!v.peek(1).is(CssTokenType::Ident)) break;
      c.attrs.emplace_back(SelectorKind::Class, quirks_id(v.peek(1).str));
      v.i += 2;
    } else {
      CssAttributeSelector item = read_pseudo_class(v);
      if (!item.valid()) break;
      c.attrs.push_back(std::move(item));
    }
  }
  // 4. Pseudo-elements, each followed by pseudo-classes.
  for (;;) {
    // Pseudo-classes had their turn in the loop above, so a colon still unread is a pseudo-element
    // or an error. One colon plus a name uses two tokens, two colons plus a name three.
    const CssToken& colon = v.peek();
    if (!colon.is_delim(':')) break;
    std::string name;
    size_t used = 0;
    if (v.peek(1).is(CssTokenType::Ident)) {
      name = v.peek(1).ident();
      if (!in_list(name, kSingleColonElements)) break;
      used = 2;
    } else if (v.peek(1).is_delim(':') && v.peek(2).is(CssTokenType::Ident)) {
      name = v.peek(2).ident();
      if (!in_list(name, kDoubleColonElements)) break;
      used = 3;
    } else {
      break;
    }
    v.i += used;
    c.attrs.emplace_back(SelectorKind::PseudoElement, names_.id(name));
    // Nothing but pseudo-classes may follow directly: in ::before.x the .x stays unread and the
    // selector fails.
    for (;;) {
      CssAttributeSelector item = read_pseudo_class(v);
      if (!item.valid()) break;
      c.attrs.push_back(std::move(item));
    }
  }
  // 5. Something must have been read; items alone imply "*".
  if (c.tag == kEmptyName) {
    if (c.attrs.empty()) return std::nullopt;
    // calc_specificity skips this tag, so .x gains nothing for the implied type.
    c.tag = kStarName;
  }
  return c;
}

// Parses the contents of one [ ] block. A default item, which is not valid(), reports failure, and
// tokens left over at the end are a failure as well.
CssAttributeSelector SelectorParser::read_attribute(const CssTokens& block) {
  View v{block};
  // 1. The attribute name, with an optional namespace prefix.
  v.skip_whitespace();
  const size_t name_start = v.i;
  std::optional<StringId> prefix = read_namespace_prefix(v);
  if (!v.peek().is(CssTokenType::Ident)) {
    // In [lang|=en] the prefix reader takes lang and the bar as a namespace. No identifier
    // follows, so the position returns to lang and the bar is read again as part of the operator.
    v.i = name_start;
    prefix.reset();
    if (!v.peek().is(CssTokenType::Ident)) return {};
  }
  const std::string name = html::lowcase(v.peek().str);
  ++v.i;
  StringId name_id = names_.id(name);
  // 2. Presence alone.
  v.skip_whitespace();
  CssAttributeSelector out(SelectorKind::Attribute, name_id);
  if (prefix) out.prefix = *prefix;
  if (v.at_end()) return out;
  // 3. The operator.
  const CssToken& op = v.peek();
  if (op.is_delim('=')) {
    out.matcher = AttrMatcher::Equals;
    ++v.i;
  } else {
    struct Pair {
      char c;
      AttrMatcher m;
    };
    static constexpr Pair kOps[] = {{'$', AttrMatcher::EndsWith},   {'*', AttrMatcher::Substring},
                                    {'^', AttrMatcher::StartsWith}, {'|', AttrMatcher::DashMatch},
                                    {'~', AttrMatcher::ContainsWord}};
    const Pair* found = nullptr;
    for (const Pair& p : kOps)
      if (op.is_delim(p.c)) found = &p;
    // The two characters are separate tokens and must touch: whitespace between them would be the
    // token at peek(1), and the item fails.
    if (!found || !v.peek(1).is_delim('=')) return {};
    out.matcher = found->m;
    v.i += 2;
  }
  // 4. The value.
  v.skip_whitespace();
  const CssToken& value = v.peek();
  // Numbers are not accepted unquoted, so [a=1] is invalid and [a="1"] is valid.
  if (!value.is(CssTokenType::String) && !value.is(CssTokenType::Ident)) return {};
  out.value = value.str;
  ++v.i;
  // 5. An optional modifier.
  v.skip_whitespace();
  char modifier = 0;
  if (v.peek().is(CssTokenType::Ident)) {
    if (v.peek().ident_is("i")) {
      modifier = 'i';
    } else if (v.peek().ident_is("s")) {
      modifier = 's';
    } else {
      return {};
    }
    ++v.i;
  }
  // 6. The end of the block.
  v.skip_whitespace();
  if (!v.at_end()) return {};
  // 7. Case.
  out.caseless = modifier == 'i' || (modifier == 0 && in_list(name, kCaselessAttributes));
  // The stored value is folded once here. [type=A] keeps "a" because type is in the list, while
  // [type=A s] keeps "A", the modifier overriding the list.
  if (out.caseless) out.value = html::lowcase(out.value);
  return out;
}

// On failure v has not moved, so read_compound can try the same colon as a pseudo-element. On
// success it advances by two tokens: the colon and the name or function.
CssAttributeSelector SelectorParser::read_pseudo_class(View& v) {
  if (!v.peek().is_delim(':')) return {};
  const CssToken& t = v.peek(1);
  if (t.is(CssTokenType::Ident)) {
    const std::string name = html::lowcase(t.str);
    if (!in_list(name, kPseudoClasses)) return {};
    v.i += 2;
    return CssAttributeSelector(SelectorKind::PseudoClass, names_.id(name));
  }
  if (!t.is(CssTokenType::CvFunction)) return {};
  const std::string name = html::lowcase(t.str);
  CssAttributeSelector item(SelectorKind::PseudoClass, names_.id(name));
  // The list is forgiving, so :is() with no usable piece is still a valid item, with an empty
  // selector list.
  if (name == "is" || name == "where") {
    *item.selector_list =
        parse_list(t.value, css_selector::kForgiving | css_selector::kNoPseudoElements);
  } else if (name == "not") {
    *item.selector_list = parse_list(t.value, css_selector::kNoPseudoElements);
    // The strict list comes back empty when any piece is bad, and that makes the whole :not()
    // invalid.
    if (item.selector_list->empty()) return {};
  } else if (name == "lang") {
    item.value = css_tokenizer::get_repr(t.value);
  } else if (name == "nth-child" || name == "nth-last-child") {
    if (!read_nth_arguments(t.value, true, item)) return {};
  } else if (name == "nth-of-type" || name == "nth-last-of-type") {
    if (!read_nth_arguments(t.value, false, item)) return {};
  } else {
    return {};
  }
  v.i += 2;
  return item;
}

// A whole text read as a decimal integer (C strtol, which skips leading whitespace and takes a
// sign), stored as its low 32 bits.
std::optional<int32_t> read_whole_integer(std::string_view text) {
  const zwidget_cstd::IntRead r = zwidget_cstd::strtol(text);
  // The number must fill the text: "12x" stops at 2 of 3 characters, and a text without digits
  // stops at 0.
  if (r.end == 0 || r.end != text.size()) return std::nullopt;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(r.value)));
}

// Fills item.a and item.b for the positions a*n+b, and for the -child forms the selector list
// after "of". In the -of-type forms "of" stays in the text, where it fails as a number.
bool SelectorParser::read_nth_arguments(const CssTokens& args, bool child_form,
                                        CssAttributeSelector& item) {
  // 1. An "of" list for the -child forms.
  size_t end = args.size();
  if (child_form) {
    for (size_t i = 0; i < args.size(); ++i) {
      if (args[i].is(CssTokenType::Ident) && args[i].ident() == "of") {
        const CssTokens rest(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
        *item.selector_list =
            parse_list(rest, css_selector::kForgiving | css_selector::kNoPseudoElements);
        // The An+B text ends just before "of"; the selectors after it are already parsed.
        end = i;
        break;
      }
    }
  }
  // 2. The An+B text.
  const std::string text = html::lowcase(
      html::trim(css_tokenizer::get_repr(args, 0, static_cast<int64_t>(end)), html::kWhitespace));
  // 3. Keywords.
  if (text == "odd") {
    // Keywords come before the search for "n", since "even" contains one and would be split there.
    // odd is 2n+1 and even is 2n.
    item.a = 2, item.b = 1;
    return true;
  }
  if (text == "even") {
    item.a = 2, item.b = 0;
    return true;
  }
  // Reached for empty arguments and for those that begin with "of".
  if (text.empty()) return false;
  // 4. B alone.
  const size_t n = text.find('n');
  if (n == std::string::npos) {
    const std::optional<int32_t> b = read_whole_integer(text);
    if (!b) return false;
    // With a = 0 the formula is the constant b, so "5" means the fifth position alone.
    item.a = 0, item.b = *b;
    return true;
  }
  // 5. A before the "n", B after it.
  const std::string before = text.substr(0, n);
  // A bare sign stands for one: "n" and "+n" give 1, "-n+3" gives -1 with b = 3.
  if (before.empty() || before == "+") {
    item.a = 1;
  } else if (before == "-") {
    item.a = -1;
  } else {
    const std::optional<int32_t> a = read_whole_integer(before);
    if (!a) return false;
    item.a = *a;
  }
  std::string after = html::trim(std::string_view(text).substr(n + 1), html::kWhitespace);
  if (after.empty()) {
    item.b = 0;
    return true;
  }
  if ((after[0] == '+' || after[0] == '-') && after.size() > 1) {
    size_t k = 1;
    while (k < after.size() && html::kWhitespace.find(after[k]) != std::string_view::npos) ++k;
    // strtol allows no space between sign and digits, so "+  3" is closed up to "+3": k stops at 3
    // and two characters go.
    after.erase(1, k - 1);
  }
  const std::optional<int32_t> b = read_whole_integer(after);
  if (!b) return false;
  item.b = *b;
  return true;
}

int32_t saturating_add(int32_t x, int32_t y) {
  // Adding in 64 bits cannot overflow, so INT32_MAX plus 1 is clamped instead of wrapping.
  const int64_t s = static_cast<int64_t>(x) + y;
  return s > INT32_MAX ? INT32_MAX : s < INT32_MIN ? INT32_MIN : static_cast<int32_t>(s);
}

// Ends a C string comparison at a NUL byte reached in both at the same place.
bool equal_i_c(std::string_view a, std::string_view b) {
  a = a.substr(0, a.find('\0'));
  b = b.substr(0, b.find('\0'));
  return html::equal_i(a, b);
}

}  // namespace

// The cases come from the macro list, so a kind added to that list gets its name without an edit
// here. The two functions below work the same way, and a value outside the lists gives an empty
// text.
std::string_view selector_kind_name(SelectorKind k) {
  switch (k) {
#define VELLUM_SELECTOR_KIND_NAME(name) \
  case SelectorKind::name:              \
    return #name;
    VELLUM_SELECTOR_KINDS(VELLUM_SELECTOR_KIND_NAME)
#undef VELLUM_SELECTOR_KIND_NAME
  }
  return "";
}

std::string_view attr_matcher_text(AttrMatcher m) {
  switch (m) {
#define VELLUM_ATTR_MATCHER_TEXT(name, text) \
  case AttrMatcher::name:                    \
    return text;
    VELLUM_ATTR_MATCHERS(VELLUM_ATTR_MATCHER_TEXT)
#undef VELLUM_ATTR_MATCHER_TEXT
  }
  return "";
}

std::string_view combinator_text(Combinator c) {
  switch (c) {
#define VELLUM_COMBINATOR_TEXT(name, text) \
  case Combinator::name:                   \
    return text;
    VELLUM_COMBINATORS(VELLUM_COMBINATOR_TEXT)
#undef VELLUM_COMBINATOR_TEXT
  }
  return "";
}

bool CompoundSelector::has_pseudo_element() const {
  return std::any_of(attrs.begin(), attrs.end(), [](const CssAttributeSelector& a) {
    return a.kind == SelectorKind::PseudoElement;
  });
}

std::optional<CssSelector> CssSelector::parse(Names& names, std::string_view text,
                                              DocumentMode mode) {
  const CssTokens tokens = css_parser::normalize(text, css_parser::kComponentize);
  SelectorParser p(names, mode);
  // Starting at 1 marks this as already inside a selector, so a nested list does not reset the
  // compound count. Commas are not split here: "a, b" is a failure, not two selectors.
  p.depth = 1;
  View v{tokens};
  return p.read_complex(v, nullptr);
}

// Adds to the counters already stored, so run it once per selector. For "ul li.x" the part ul gets
// d = 1; li.x gets c = 1 and d = 1 of its own, then adds ul's and ends with c = 1, d = 2.
void CssSelector::calc_specificity() {
  // The chain from this selector leftwards; shared left parts are made unique first.
  std::vector<CssSelector*> chain{this};
  for (CssSelector* s = this; s->left; s = s->left.get()) {
    // A copy still shares its own left part with the original, so the next step finds that one
    // shared too and copies it. Without this, the counters would be written into selectors that
    // others hold.
    if (s->left.use_count() > 1) s->left = std::make_shared<CssSelector>(*s->left);
    chain.push_back(s->left.get());
  }
  // From the leftmost part: each part's own counters, then those of its left part.
  for (size_t k = chain.size(); k-- > 0;) {
    CssSelector& s = *chain[k];
    SelectorSpecificity& sp = s.specificity;
    if (s.right.tag != kStarName) sp.d = 1;
    for (const CssAttributeSelector& item : s.right.attrs) {
      if (item.kind == SelectorKind::Id) {
        // Ids count in b and other items in c, except :where, which adds nothing.
        sp.b = saturating_add(sp.b, 1);
      } else if (!(item.kind == SelectorKind::PseudoClass && item.name == css_names::kWhere)) {
        sp.c = saturating_add(sp.c, 1);
      }
    }
    if (k + 1 < chain.size()) {
      const SelectorSpecificity& l = chain[k + 1]->specificity;
      sp.a = saturating_add(sp.a, l.a);
      sp.b = saturating_add(sp.b, l.b);
      sp.c = saturating_add(sp.c, l.c);
      sp.d = saturating_add(sp.d, l.d);
    }
  }
}

bool CssSelector::less(const CssSelector& other) const {
  if (specificity != other.specificity) return specificity < other.specificity;
  return order < other.order;
}

// A selector without a media query is valid everywhere.
bool CssSelector::is_media_valid() const { return !media || media->is_used(); }

namespace css_selector {

const CssToken& default_token() {
  // One static token serves all out-of-range reads, so the reference returned by peek never
  // dangles.
  static const CssToken token = CssToken::with_str(0, "");
  return token;
}

CssSelectorList parse_selector_list(Names& names, const CssTokens& tokens, uint32_t flags,
                                    DocumentMode mode) {
  SelectorParser p(names, mode);
  return p.parse_list(tokens, flags);
}

void sort_selectors(CssSelectorList& list) {
  const auto less = [](const std::shared_ptr<CssSelector>& x,
                       const std::shared_ptr<CssSelector>& y) { return x->less(*y); };
  // Both branches are stable. The insertion sort swaps on strictly less alone, so selectors equal
  // in specificity and order keep their places, as stable_sort guarantees for longer lists.
  if (list.size() <= 20) {
    for (size_t i = 1; i < list.size(); ++i)
      for (size_t j = i; j > 0 && less(list[j], list[j - 1]); --j) std::swap(list[j], list[j - 1]);
    return;
  }
  std::stable_sort(list.begin(), list.end(), less);
}

// Looks at the items of each compound along the left chain, but does not enter the selector lists
// of :is() or :not(). An empty text accepts any item of the given kind.
bool has_selector(const Names& names, const CssSelector& selector, SelectorKind kind,
                  std::string_view text) {
  for (const CssSelector* s = &selector; s; s = s->left.get()) {
    for (const CssAttributeSelector& item : s->right.attrs) {
      if (item.kind != kind) continue;
      if (text.empty() || equal_i_c(*names.s(item.name), text)) return true;
    }
  }
  return false;
}

}  // namespace css_selector
}  // namespace vellum
