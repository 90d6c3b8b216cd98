#pragma once
// Get: the context of one element's style computation (the document, the style context and the
// element), and the resolution rule that turns a property's declared value into a computed
// field value:
//   1. a declared value of the field's kind is the result;
//   2. initial gives the initial value; unset gives the parent's value for an inherited field
//      and the initial value otherwise; revert takes the user-agent value when it has the
//      field's kind (or is inherit), else behaves as unset;
//   3. anything else (undeclared, inherit, a value of another kind): the parent's value for an
//      inherited field or an explicit inherit, the initial value otherwise;
//   4. the parent's value is the parent's computed field; without a parent the initial value.
// The rule never reads the parent's declarations nor the element's previous record.

#include <optional>
#include <utility>

#include "vellum/document/document.h"
#include "vellum/document/fonts_units.h"
#include "vellum/style/css_properties.h"
#include "vellum/style/property_ids.h"
#include "vellum/style/style.h"

namespace vellum {

struct Get {
  Document& doc;
  StyleCx& cx;
  ElementId id;
  const Style& style;           // the element's own declarations
  const CssProperties* parent;  // the parent's record; null without a parent

  static Get make(Document& doc, StyleCx& cx, ElementId id);

  // Which value the rule picks.
  enum class Source : uint8_t { Value, Parent, Initial };

  const ParsedValue& declared(StringId property) const { return style.get_property(property); }
  bool has_own_property(StringId property) const { return !declared(property).is_invalid(); }
  // The declared tokens when the declared value is a token list.
  const CssTokens* tokens(StringId property) const {
    const ParsedValue& v = declared(property);
    return v.is(ParsedValueKind::TokenList) ? &v.token_list() : nullptr;
  }

  // The rule's choice for a property; for Source::Value, `*out` points at the value to read
  // (the declaration, or `ua` when the user-agent value was taken).
  Source rule(StringId property, ParsedValueKind expected, bool inherited, ParsedValue& ua,
              const ParsedValue*& out) const;

  // The rule for a field of any type: `read` turns a value of the expected kind into T, and
  // `parent_field` gives the parent's field.
  template <typename T, typename Read, typename Field>
  T resolve(StringId property, ParsedValueKind expected, bool inherited, T initial,
            Field parent_field, Read read) const {
    ParsedValue ua;
    const ParsedValue* v = nullptr;
    switch (rule(property, expected, inherited, ua, v)) {
      case Source::Value: return read(*v);
      case Source::Parent:
        if (parent != nullptr) return parent_field(*parent);
        return initial;
      case Source::Initial: break;
    }
    return initial;
  }

  // A keyword field.
  template <typename E>
  E keyword(StringId property, bool inherited, E initial, E CssProperties::*field) const {
    return resolve(
        property, ParsedValueKind::Integer, inherited, initial,
        [field](const CssProperties& p) { return p.*field; },
        [](const ParsedValue& v) { return css_values::from_index<E>(v.integer_value()); });
  }
  int32_t integer(StringId property, bool inherited, int32_t initial,
                  int32_t (*field)(const CssProperties&)) const {
    return resolve(property, ParsedValueKind::Integer, inherited, initial, field,
                   [](const ParsedValue& v) { return v.integer_value(); });
  }
  uint32_t bits(StringId property, bool inherited, uint32_t initial,
                uint32_t CssProperties::*field) const {
    return resolve(
        property, ParsedValueKind::Integer, inherited, initial,
        [field](const CssProperties& p) { return p.*field; },
        [](const ParsedValue& v) { return static_cast<uint32_t>(v.integer_value()); });
  }
  float number(StringId property, bool inherited, float initial,
               float CssProperties::*field) const {
    return resolve(
        property, ParsedValueKind::Float, inherited, initial,
        [field](const CssProperties& p) { return p.*field; },
        [](const ParsedValue& v) { return v.float_value(); });
  }
  WebColor color(StringId property, bool inherited, WebColor initial,
                 WebColor (*field)(const CssProperties&)) const {
    return resolve(property, ParsedValueKind::Color, inherited, initial, field,
                   [](const ParsedValue& v) { return v.color_value(); });
  }
  std::string text(StringId property, bool inherited, std::string initial,
                   std::string CssProperties::*field) const {
    return resolve(
        property, ParsedValueKind::Text, inherited, std::move(initial),
        [field](const CssProperties& p) { return p.*field; },
        [](const ParsedValue& v) { return v.text_value(); });
  }
  // A length field; `field` gives the parent's length (the accessors of css_properties.h).
  CssLength length(StringId property, bool inherited, CssLength initial,
                   LengthAccessor field) const {
    return resolve(property, ParsedValueKind::Length, inherited, std::move(initial),
                   [field](const CssProperties& p) { return field(p); },
                   [](const ParsedValue& v) { return v.length_value(); });
  }
  // The text-decoration-line bit set, inheriting or not as the caller decides.
  uint32_t decoration_line(bool inherited) const {
    return bits(props::text_decoration_line, inherited, 0, &CssProperties::text_decoration_line);
  }

  // The length context of the element; `self` is the record being computed (its font size is
  // the root font size when the element is the root).
  Units length_context(const CssProperties& self) const;
  // Unit resolution: keywords and percentages stay, calc() keeps what needs a percentage, other
  // units become px against the record's font metrics.
  void resolve_units(const CssProperties& self, CssLength& length) const;
};

namespace css_properties {

// The font size read from a font_size field: a keyword 0, calc() evaluated (non-finite 0).
float font_size_px(const CssLength& font_size);
// A length's number: a keyword 0, calc() evaluated without base (non-finite 0), else its value.
float length_number(const CssLength& length);
// Metrics whose font size and x-height are `size` and whose other measures are 0.
FontMetrics provisional_metrics(float size);
// A colour with the current-colour flag becomes the element's colour; others lose the flag.
WebColor resolve_current_color(const WebColor& c, const WebColor& color);
// Border and outline widths in half pixels; a width below half a pixel stays visible as 0.5.
float snap_width(float w);
// A float truncated toward zero to i32, saturating; NaN gives 0.
int32_t saturate_i32(float v);

// 1 right-to-left, -1 left-to-right, 0 when the text has no strong character.
int32_t strong_direction(std::string_view text);
// strong_direction of the first text below the element (document order) that has one.
int32_t subtree_direction(const Document& doc, ElementId id);
// Fills a grid item's placement from the shorthand and its start and end longhands.
void grid_placement(const Get& g, StringId shorthand, StringId start, StringId end,
                    GridPlacement& placement);
// Font feature texts merged by tag, `b` winning; tags in byte order.
std::string merge_font_features(std::string_view a, std::string_view b);
// The letter- or word-spacing length as px.
CssLength compute_spacing(const Get& g, float font_size, const CssProperties& self,
                          StringId property, LengthAccessor parent_field);

}  // namespace css_properties
}  // namespace vellum
