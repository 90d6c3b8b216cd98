#pragma once
// The element records of the layout document. Every element of a page is one ElementData in the
// document's array, addressed by its ElementId; links between elements are ids, never pointers.
//
// Layout: a record holds what every element has (its text, the text-measurement state, parent,
// tag, id, kind) inline; the parts only tag elements, script and style elements have (children,
// attributes, classes, declarations, computed style, per-kind state) live in one TagParts out of
// line, so a one-byte whitespace leaf stays small (see the size check in element.cpp). The
// document owns every TagParts in one array whose items never move; records point into it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "vellum/container/records.h"
#include "vellum/css/css_token.h"
#include "vellum/names/string_id.h"
#include "vellum/css/css_selector.h"
#include "vellum/document/patch_memory.h"
#include "vellum/style/css_properties.h"
#include "vellum/style/style.h"

namespace vellum {

// Built-in names the tree operations compare against.
namespace name_ids {
inline constexpr StringId caption = 20;
inline constexpr StringId col = 24;
inline constexpr StringId colgroup = 25;
inline constexpr StringId link = 65;
inline constexpr StringId tbody = 104;
inline constexpr StringId tfoot = 108;
inline constexpr StringId thead = 110;
inline constexpr StringId generated_before = 121;
inline constexpr StringId generated_after = 122;
inline constexpr StringId root = 125;
inline constexpr StringId active = 144;
inline constexpr StringId hover = 145;
}  // namespace name_ids

// The kinds of element records: (enumerator, name). Kinds up to generated_after are tag
// elements; script and style keep their content's text; the last four are leaves.
#define VELLUM_ELEMENT_KINDS(X)                                                              \
  X(generic, "generic") X(anchor, "anchor") X(base, "base") X(body, "body")                  \
  X(line_break, "line break") X(div, "div") X(font, "font") X(image, "image")                \
  X(link, "link") X(paragraph, "paragraph") X(table, "table") X(table_cell, "table cell")    \
  X(title, "title") X(table_row, "table row") X(svg, "svg") X(input, "input")                \
  X(select, "select") X(button, "button") X(textarea, "textarea") X(fieldset, "fieldset")    \
  X(meter, "meter") X(generated_before, "generated before")                                  \
  X(generated_after, "generated after") X(script, "script") X(style, "style")                \
  X(text, "text") X(whitespace, "whitespace") X(comment, "comment") X(cdata, "CDATA")

enum class ElementKind : uint8_t {
#define VELLUM_KIND_ENUM(e, n) e,
  VELLUM_ELEMENT_KINDS(VELLUM_KIND_ENUM)
#undef VELLUM_KIND_ENUM
};

std::string_view element_kind_name(ElementKind k);
constexpr bool is_tag_kind(ElementKind k) { return k <= ElementKind::generated_after; }
constexpr bool is_leaf_kind(ElementKind k) { return k >= ElementKind::text; }
constexpr bool is_text_kind(ElementKind k) {
  return k == ElementKind::text || k == ElementKind::whitespace;
}
constexpr bool is_generated_kind(ElementKind k) {
  return k == ElementKind::generated_before || k == ElementKind::generated_after;
}
// Whether records of this kind carry TagParts (tag elements, script and style).
constexpr bool has_tag_parts(ElementKind k) { return !is_leaf_kind(k); }

// The kind that create_element gives a tag name (exact comparison; every other name: generic).
ElementKind kind_of_tag(std::string_view name);

// One style declaration queued on an element, parsed later into its own style.
struct RawDeclaration {
  std::variant<std::string, CssTokens> value;
  std::string base_url;
  StringId name = kEmptyName;
  bool important = false;
  bool host_checked = false;
};

// Per-kind state.
inline constexpr uint8_t kImageLoadRequested = 1;  // ImageData::flags: the source was asked for
struct ImageData {
  uint8_t flags = 0;
  std::string source;
};
// The state of an input control, kept across attribute passes (the form-control attribute
// parser writes it; styling and painting read it). A fresh record is the state of an input
// whose attributes were never read: an empty type, unchecked, at the middle, opaque black.
struct InputData {
  std::string input_type;  // the type attribute with A to Z lowered
  WebColor color;          // type color: the parsed value
  float fraction = 0.5f;   // type range: the value's place between minimum (0) and maximum (1)
  bool checked = false;
};
struct GeneratedData {
  int32_t applies = 0;
  int32_t pieces = 0;
  uint64_t bytes = 0;
};
struct SvgData {};
using KindData = std::variant<std::monostate, ImageData, InputData, GeneratedData, SvgData>;

// What form controls keep on their records besides their kind's state: the flags their style
// step writes for painting and block layout, the paint cache, and the generated parts an
// attribute pass detached, kept for the next pass to reuse. On a generated part, the flags of
// the document's pending style-sheet pass.
struct FormState {
  bool scheme_dark = false;       // the computed color-scheme is dark
  bool control_disabled = false;  // the "disabled" attribute is present
  bool native_look = false;       // drawn with the engine's own look
  bool has_appearance = false;    // selects: appearance is not none
  bool center_content = false;    // block layout centres the content vertically
  bool accent_controls = false;   // paint cache: the host's accent-controls answer
  WebColor accent{0, 122, 255, 255};  // paint cache: the accent colour in use
  bool sheets_pending = false;    // a part the pending style-sheet pass must still match
  bool sheets_applied = false;
  // Detached generated parts of this control: tag records and text leaves that no element
  // lists any more.
  std::vector<ElementId> spare_parts;
  std::vector<ElementId> spare_texts;
};

// A rule whose selector matched the element, and whether it applies now (false when it matches
// only with its pseudo-classes ignored).
struct MatchedRule {
  std::shared_ptr<CssSelector> selector;
  bool applies = true;
};
inline constexpr size_t kMaxMatchedRules = 256;

// The parts of a record that only tag elements, script and style elements have.
struct TagParts {
  std::vector<ElementId> children;
  std::vector<std::string> classes;
  std::vector<StringId> class_ids;
  std::vector<StringId> pseudo_classes;
  std::vector<RawDeclaration> declarations;
  std::vector<ElementId> sheet_texts;
  // Attributes sorted by name in byte order, one value per name.
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<std::pair<StringId, int32_t>> counters;  // sorted by id
  std::vector<MatchedRule> matched_rules;
  CssProperties css;
  Style style;
  Style base_style;
  // The declarations flushed from presentational attributes and patches, which a re-application
  // of the matched rules puts back after the master sheet's rules.
  Style presentational;
  KindData kind_data;
  std::optional<FormState> form_state;
  // The flip memory and match memo of in-place patches, made on first use.
  std::unique_ptr<PatchMemory> patch_memory;
  uint64_t declarations_flushed = 0;
  uint32_t increments_applied = 0;
  uint32_t anon_refs = 0;
  bool late_master_sheet = false;
  bool late_master_applied = false;
  bool style_cached = false;
  bool anonymous = false;
  // Set when anything but matched rules and the style attribute wrote `style` (patches, flushed
  // presentational declarations): such an element never shares a computed style.
  bool own_declarations = false;
  // In the document's layout-dirty list (each element once until layout takes the list).
  bool layout_dirty = false;
};

struct ElementData {
  // Content of leaves; collected text of a script element.
  std::string text;
  TagParts* parts = nullptr;  // present exactly when has_tag_parts(kind); owned by the document
  std::unique_ptr<std::string> transformed_text;  // made by the text code when needed
  uint64_t measured_font = 0;
  uint64_t line_breaker = 0;
  float measured_width = 0;
  float measured_height = 0;
  int32_t measured_variant = -1;
  ElementId parent = kNoElement;
  StringId tag = kEmptyName;
  StringId id = kEmptyName;
  ElementKind kind = ElementKind::generic;
  bool use_transformed = false;
  bool draw_spaces = true;
  bool width_dirty = false;
  // The computed display of a leaf (tag elements keep theirs in parts->css).
  StyleDisplay leaf_display = StyleDisplay::InlineText;

  explicit ElementData(ElementKind k) : kind(k) {}
  ElementData(const ElementData&) = delete;
  ElementData& operator=(const ElementData&) = delete;
  ElementData(ElementData&&) noexcept = default;
  ElementData& operator=(ElementData&&) noexcept = default;
  bool is_tag() const { return is_tag_kind(kind); }
  std::optional<ElementId> parent_id() const {
    return parent == kNoElement ? std::nullopt : std::optional<ElementId>(parent);
  }
};

// Text cut at its first NUL byte.
inline std::string_view cut_at_nul(std::string_view s) {
  // Most texts cut are short words and single spaces: a loop beats a library call there.
  if (s.size() <= 16) {
    for (size_t i = 0; i < s.size(); ++i)
      if (s[i] == '\0') return s.substr(0, i);
    return s;
  }
  return s.substr(0, s.find('\0'));
}

}  // namespace vellum
