#pragma once
// Style: a declaration block, the ordered set of declarations that applies to one element or one
// style rule: for each property id its parsed value, importance, declaration order and whether
// it still holds var(). Style sheets build one block per rule body, the cascade merges matched
// blocks and the style attribute into an element's own block, var() substitution rewrites it in
// place, and updatable documents patch it.
//
// Layout: built-in properties (ids below kBuiltinNameCount) sit in one small vector sorted by
// id, every other name (custom properties, raw copies) in a second sorted vector beside it, so
// iterating the first and then the second is ascending id order. Order numbers are 64-bit: only
// their relative order is observable, and a block that gets its inline declarations again on
// every cascade must not run out of them.
//
// A block created for recording keeps an edit log: every store and removal is appended, so the
// changes can be replayed on another block (the declaration cache stores these logs).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vellum/css/css_token.h"
#include "vellum/names/string_id.h"
#include "vellum/style/parsed_value.h"

namespace vellum {

class DocumentContainer;
class DeclarationCache;
class VarElement;

#define VELLUM_STYLE_EDIT_KINDS(X) X(Set) X(Remove)
enum class StyleEditKind : uint8_t {
#define VELLUM_STYLE_EDIT_KIND_ENUM(name) name,
  VELLUM_STYLE_EDIT_KINDS(VELLUM_STYLE_EDIT_KIND_ENUM)
#undef VELLUM_STYLE_EDIT_KIND_ENUM
};

// One entry of a block's edit log. A removal carries the Invalid value.
struct StyleEdit {
  ParsedValue value;
  StringId property = kEmptyName;
  StyleEditKind kind = StyleEditKind::Set;
  bool force = false;  // a removal that takes an important declaration too
};

using StyleEdits = std::vector<StyleEdit>;

// A declared property and its value.
using Declaration = std::pair<StringId, ParsedValue>;

class Style {
 public:
  Style() = default;
  // A block whose changes are logged.
  static Style recording() {
    Style s;
    s.edits_.emplace();
    return s;
  }

  // --- Reading ---
  // The stored value, or the shared Invalid value when the property is not declared.
  const ParsedValue& get_property(StringId id) const;
  const ParsedValue* find(StringId id) const;
  bool has(StringId id) const { return find(id) != nullptr; }
  bool empty() const { return builtin_.empty() && others_.empty(); }
  size_t size() const { return builtin_.size() + others_.size(); }
  // Calls f(id, value) for every declaration in ascending id order.
  template <typename F>
  void for_each(F&& f) const {
    for (const Declaration& d : builtin_) f(d.first, d.second);
    for (const Declaration& d : others_) f(d.first, d.second);
  }
  bool has_var_property() const;
  // Whether every declared property id is one of `ids` (true for an empty block).
  bool declares_only(std::span<const StringId> ids) const;
  // Whether some declared name is longer than two bytes and starts with "--".
  bool declares_custom_property(const Names& names) const;
  int64_t next_order() const { return next_order_; }
  bool raw_copies_off() const { return raw_copies_off_; }
  const std::optional<StyleEdits>& edits() const { return edits_; }
  // A readable dump, one "name: value" line per declaration in id order (tests, fuzzing).
  std::string describe(const Names& names) const;

  // --- Storing ---
  // Stores one value under the importance rule: a normal value never replaces an important
  // one; a stored value gets the next order number. Logged first when the block records.
  void add_parsed_property(StringId id, ParsedValue value);
  // Stores a value as it is, keeping its order number (no log, no importance rule).
  void put(StringId id, ParsedValue value);
  // Removes a declaration; an important one only with `force`. Logged whether or not declared.
  void remove_property(StringId id, bool force);
  // Replaces the order number of a stored value.
  void set_order(StringId id, int64_t order);

  // --- Parsing (parse_property.cpp) ---
  // Parses one declaration's value and stores what it means; what does not parse is dropped.
  void parse_property(Names& names, StringId id, const CssTokens& tokens, std::string_view base_url,
                      bool important, DocumentContainer* container);
  void parse_property_owned(Names& names, StringId id, CssTokens&& tokens,
                            std::string_view base_url, bool important,
                            DocumentContainer* container);
  void add_property(Names& names, StringId id, const CssTokens& tokens, std::string_view base_url,
                    bool important, DocumentContainer* container) {
    parse_property(names, id, tokens, base_url, important, container);
  }
  void add_property_owned(Names& names, StringId id, CssTokens tokens, std::string_view base_url,
                          bool important, DocumentContainer* container) {
    parse_property_owned(names, id, std::move(tokens), base_url, important, container);
  }
  void add_property_text(Names& names, StringId id, std::string_view text,
                         std::string_view base_url, bool important, DocumentContainer* container);
  // The component values of a block body as declarations; nested rules are dropped.
  void add_declarations(Names& names, CssTokens tokens, std::string_view base_url,
                        DocumentContainer* container);

  // --- Declaration lists (declaration_list.cpp) ---
  // A style text (a style attribute, a generated style) through the declaration cache. The
  // declarations after a "-vl-anim" declaration (the sampled values of running animations) are
  // parsed but never cached.
  void add_text(Names& names, DeclarationCache& cache, std::string_view text,
                std::string_view base_url, DocumentContainer* container);
  // The same without the fast path and cache: the whole text through the CSS syntax.
  void add_text_slow(Names& names, std::string_view text, std::string_view base_url,
                     DocumentContainer* container);
  void add(Names& names, const CssTokens& tokens, std::string_view base_url,
           DocumentContainer* container);
  // Appends other's declarations after this block's, keeping their relative order.
  void combine(const Style& other);
  // Removes every declaration; the log, the counter and the raw-copy switch stay.
  void clear();
  // Replays a recorded edit log; raw copies are skipped when `skip_raw` is set.
  void replay(Names& names, const StyleEdits& edits, bool skip_raw);

  // Puts back the style-sheet declarations of `ids` from base, then the overlay's on top.
  void replace_properties(std::span<const StringId> ids, const Style& base, Style& overlay);

  // --- var() (var_subst.cpp) ---
  void subst_vars(Names& names, VarElement& element);

 private:
  std::vector<Declaration>& bucket(StringId id) {
    return id < kBuiltinNameCount ? builtin_ : others_;
  }
  const std::vector<Declaration>& bucket(StringId id) const {
    return id < kBuiltinNameCount ? builtin_ : others_;
  }
  ParsedValue* find_mut(StringId id);
  // Takes the value out of the block (none when not declared).
  std::optional<ParsedValue> take(StringId id);
  int64_t bump_order();

  std::optional<StyleEdits> edits_;
  std::vector<Declaration> builtin_;
  std::vector<Declaration> others_;
  int64_t next_order_ = 0;
  bool raw_copies_off_ = false;

  friend class StyleParse;
};

// The steps of Style::parse_property (parse_property.cpp); `owned` is the same list as `tokens`
// when it was handed over and may be moved from. `folded` is set for the second run over the
// tokens that math folding produced.
class StyleParse {
 public:
  static void run(Style& style, Names& names, StringId id, const CssTokens& tokens,
                  CssTokens* owned, std::string_view base_url, bool important,
                  DocumentContainer* container, bool folded = false);
};

// Raw copies: the properties whose declared tokens are kept under "-vl-raw-" + name.
bool is_raw_declaration(Names& names, StringId id);
// The raw id of a property, or kEmptyName when it has none.
StringId raw_declaration_id(Names& names, StringId id);

namespace style {

// Whether any token, at any depth, is a function named var (any ASCII case).
bool has_var(const CssTokens& tokens);
// The address of a URL token, or of url()/src() holding exactly one string.
std::optional<std::string> parse_url(const CssToken& token);
// The declared text of a value a shorthand gives one of its longhands (a colour, a length, a
// number), for the longhand's raw copy; empty for a value without a plain text (a keyword,
// calc(), a list).
std::string value_text(const ParsedValue& v);
std::string length_text(const CssLength& l);

}  // namespace style

// The longhands that a CSS-wide keyword on a shorthand is stored on; empty for other ids.
std::span<const StringId> shorthand_longhands(StringId id);

}  // namespace vellum
