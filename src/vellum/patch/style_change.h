#pragma once
// Style-change classification: pure tests on the old and the new text of an element's `style`
// attribute that tell the patch code how little a change needs (paint only, a width alone, a
// background colour alone, an in-place replacement of opacity, transform or background-color,
// nothing another element can depend on, nothing that changes the render tree).
//
// Every test works on the raw attribute bytes with a declaration splitter of its own (no CSS
// tokenizer; only the width test hands one value to the CSS value code). Whitespace here is tab,
// line feed and space only; property names are lowercased (custom property names keep their
// case) and values are compared byte for byte. Texts are read up to their first NUL. Each test
// runs in one or two linear passes over its texts (plus a sort of their declarations) and gives
// the conservative answer, false, for anything it does not understand: the caller then takes
// the complete path. A text whose last declaration is left unfinished (a quote or parenthesis
// open at its end) is one: the splitter drops that declaration, but the CSS parser reads it, so
// the tests that compare split declarations refuse such a text. Nothing here reads or changes a
// document.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vellum/document/patch_state.h"
#include "vellum/names/string_id.h"

namespace vellum::patch {

// One declaration of a style text: its name (trimmed, lowercased unless it starts with "--")
// and its raw value, everything after the first colon, untrimmed (a slice of the text).
struct Declaration {
  std::string name;
  std::string_view value;
  friend bool operator==(const Declaration& a, const Declaration& b) {
    return a.name == b.name && a.value == b.value;
  }
};
using DeclarationList = std::vector<Declaration>;

// Declarations by name in byte order, one per name. Built from a list in O(n log n).
class DeclarationMap {
 public:
  DeclarationMap() = default;
  // For a name declared twice, the later value.
  static DeclarationMap of(DeclarationList list);
  // None when a name is declared twice.
  static std::optional<DeclarationMap> of_distinct(DeclarationList list);
  const std::string_view* find(std::string_view name) const;
  bool contains(std::string_view name) const { return find(name) != nullptr; }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const DeclarationList& entries() const { return entries_; }

 private:
  DeclarationList entries_;
};

// What an in-place property patch of one element replaces: the property ids (opacity,
// transform, background-color) and their declarations as "name:value;" text. `background_only`
// stays true while only background-color is patched.
struct PropertyPatch {
  std::vector<StringId> properties;
  std::string declarations;
  bool background_only = true;
};

// The declarations of a text in source order, duplicates kept. Quotes (" and ') and
// parentheses protect semicolons; an unfinished last declaration (open quote or parenthesis
// at the end) is dropped.
DeclarationList split_style_declarations(std::string_view text);
// Both texts split into maps (the later of two equal names wins).
std::pair<DeclarationMap, DeclarationMap> declaration_maps(std::string_view old_text,
                                                           std::string_view new_text);
// Whether the needle's bytes occur in the text (case-sensitive).
bool text_contains(std::string_view text, std::string_view needle);

// The strict reading of the tree-neutral test: false for a text with quotes, backslashes,
// braces, comments or url(), or a segment without a colon that is not blank.
bool strict_declaration_map(std::string_view text, DeclarationMap& out);
// Whether a change of the property keeps the render tree and the element's formatting role.
bool tree_neutral_property(bool is_inline, bool is_table_part, std::string_view name);
// Whether every changed property is tree-neutral for an element of that display.
bool tree_neutral_change(std::string_view old_text, std::string_view new_text, bool is_inline,
                         bool is_table_part);

// Whether the change stays away from counters and custom properties: the declarations between
// the common leading and trailing runs hold no "--" name, and neither text says "counter".
bool style_change_is_local(std::string_view old_text, std::string_view new_text);
// Whether every changed property is on the paint-only list.
bool style_change_is_paint_only(std::string_view old_text, std::string_view new_text);
// Whether the texts differ only in a width written in px or percent.
bool style_change_is_width_only(std::string_view old_text, std::string_view new_text);
// Whether the name is on the paint-only list (exact bytes).
bool paint_only_property(std::string_view name);
// Whether a property a parsed declaration block holds is paint-only: on the paint-only list, or
// one of the longhands the paint-only `background` and `background-position` shorthands store
// (size, origin, clip, attachment, the position halves, the gradient and the image's base URL).
bool paint_only_longhand(std::string_view name);

// Whether the change is an in-place replacement of opacity, transform and background-color
// declarations; fills `patch` as it goes (its contents are meaningless after false).
bool style_change_property_patch(const PatchSwitches& switches, std::string_view old_text,
                                 std::string_view new_text, PropertyPatch& patch);
// The map of a list whose every name is plain (a to z and hyphen, not "background" or "all")
// and declared once; false otherwise.
bool patchable_declaration_map(const DeclarationList& list, DeclarationMap& out);
// Whether the texts are equal once background-color and -vl-anim declarations are dropped
// (whether the colour itself changed is not checked).
bool style_change_is_background_color(const PatchSwitches& switches, std::string_view old_text,
                                      std::string_view new_text);

// The two fixed lists, as written.
extern const std::string_view kPaintOnlyProperties[36];
extern const std::string_view kTreeNeutralProperties[63];

}  // namespace vellum::patch
