#pragma once
// The selector model: a complex selector (`CssSelector`) as a chain of compound selectors
// linked leftwards through shared pointers, its items (`CssAttributeSelector`), the parser, the
// specificity and the order in which a sheet's selectors apply. Every name is interned and case
// folded at parse time, so matching compares integers.
//
// Bounds: one top-level selector holds at most 128 compound selectors in all, counting those
// inside :is(), :where(), :not() and "of" lists, which also bounds the parser's recursion.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vellum/css/css_token.h"
#include "vellum/names/string_id.h"

namespace vellum {

class MediaQueryListList;
class Style;

inline constexpr int32_t kMaxCompoundSelectors = 128;

// The document's mode as the HTML parser reports it; only Quirks changes selector parsing.
enum class DocumentMode : uint8_t { NoQuirks = 0, Quirks = 1, LimitedQuirks = 2 };

#define VELLUM_SELECTOR_KINDS(X) X(Class) X(Id) X(Attribute) X(PseudoClass) X(PseudoElement)
enum class SelectorKind : uint8_t {
#define VELLUM_SELECTOR_KIND_ENUM(name) name,
  VELLUM_SELECTOR_KINDS(VELLUM_SELECTOR_KIND_ENUM)
#undef VELLUM_SELECTOR_KIND_ENUM
};

// Attribute operators, by their text ("" for presence).
#define VELLUM_ATTR_MATCHERS(X) \
  X(Exists, "")                 \
  X(Equals, "=")                \
  X(Substring, "*=")            \
  X(ContainsWord, "~=")         \
  X(StartsWith, "^=")           \
  X(DashMatch, "|=")            \
  X(EndsWith, "$=")
enum class AttrMatcher : uint8_t {
#define VELLUM_ATTR_MATCHER_ENUM(name, text) name,
  VELLUM_ATTR_MATCHERS(VELLUM_ATTR_MATCHER_ENUM)
#undef VELLUM_ATTR_MATCHER_ENUM
};

#define VELLUM_COMBINATORS(X) X(Descendant, " ") X(Child, ">") X(Adjacent, "+") X(Sibling, "~")
enum class Combinator : uint8_t {
#define VELLUM_COMBINATOR_ENUM(name, text) name,
  VELLUM_COMBINATORS(VELLUM_COMBINATOR_ENUM)
#undef VELLUM_COMBINATOR_ENUM
};

std::string_view selector_kind_name(SelectorKind k);
std::string_view attr_matcher_text(AttrMatcher m);
std::string_view combinator_text(Combinator c);

struct CssSelector;
using CssSelectorList = std::vector<std::shared_ptr<CssSelector>>;

// One item of a compound selector. The empty name marks an invalid item.
struct CssAttributeSelector {
  std::string value;  // attribute value; the argument text of :lang()
  std::shared_ptr<CssSelectorList> selector_list = std::make_shared<CssSelectorList>();
  StringId prefix = kEmptyName;
  StringId name = kEmptyName;
  int32_t a = 0, b = 0;  // An+B of the nth pseudo-classes
  bool caseless = false;
  SelectorKind kind = SelectorKind::Class;
  AttrMatcher matcher = AttrMatcher::Exists;

  CssAttributeSelector() = default;
  CssAttributeSelector(SelectorKind k, StringId n) : name(n), kind(k) {}
  bool valid() const { return name != kEmptyName; }
};

// One element test: a type selector and its subclass items.
struct CompoundSelector {
  std::vector<CssAttributeSelector> attrs;
  StringId prefix = kEmptyName;  // namespace prefix, lower-cased; matching never reads it
  StringId tag = kStarName;      // lower-cased tag or "*"
  bool has_pseudo_element() const;
};

// Counters compared lexicographically; `a` is never raised here.
struct SelectorSpecificity {
  int32_t a = 0, b = 0, c = 0, d = 0;
  friend bool operator==(const SelectorSpecificity&, const SelectorSpecificity&) = default;
  friend auto operator<=>(const SelectorSpecificity&, const SelectorSpecificity&) = default;
};

struct CssSelector {
  CompoundSelector right;
  SelectorSpecificity specificity;
  std::shared_ptr<CssSelector> left;
  std::shared_ptr<MediaQueryListList> media;
  std::shared_ptr<Style> style;
  int32_t order = 0;
  uint32_t sheet_value = 0;
  bool sheet_flag = false;
  Combinator combinator = Combinator::Descendant;

  // One complex selector from text (no comma list); absent when invalid.
  static std::optional<CssSelector> parse(Names& names, std::string_view text, DocumentMode mode);
  // Adds this selector's specificity (and each left part's, made unique first) to the counters.
  void calc_specificity();
  // Sorts before `other`: smaller specificity, or equal with a smaller order.
  bool less(const CssSelector& other) const;
  // True without media lists, else whether their last evaluation put the rule in force.
  bool is_media_valid() const;
};

namespace css_selector {

// The token read in place of any token at or past the end of a selector's token list: kind 0,
// which no selector test accepts. Built on first use, then only read.
const CssToken& default_token();

inline constexpr uint32_t kForgiving = 1;
inline constexpr uint32_t kNoPseudoElements = 2;

// One selector per comma-separated item; empty means the list is invalid. Forgiving drops the
// invalid items; NoPseudoElements makes an item with a pseudo-element invalid.
CssSelectorList parse_selector_list(Names& names, const CssTokens& tokens, uint32_t flags,
                                    DocumentMode mode);
// Stable: insertion for up to 20 selectors, a merge sort beyond.
void sort_selectors(CssSelectorList& list);
// Whether some item of some compound has `kind` and, for a non-empty `text`, a name equal to it
// ASCII case-insensitively.
bool has_selector(const Names& names, const CssSelector& selector, SelectorKind kind,
                  std::string_view text);

}  // namespace css_selector
}  // namespace vellum
