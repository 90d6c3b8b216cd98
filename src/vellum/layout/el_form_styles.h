#pragma once
// Form control styles: after the cascade has computed a form control, the control adjusts its
// computed style. It decides whether it draws with the native look, replaces the marker values a
// style sheet uses to ask for native defaults (colours, paddings) by values that depend on the
// colour scheme and the font size, turns text boxes and selects into flex containers so that
// their generated parts line up, places a fieldset's legend on its top border, and records the
// flags (FormState) that painting and block layout read. Every pass starts from the fresh
// cascade, so the adjustments never accumulate.

#include <optional>

#include "vellum/document/document.h"

namespace vellum::layout {

// A colour of the light and of the dark scheme; the rows of the colour tables below.
struct SchemeColor {
  WebColor light, dark;
  constexpr WebColor in(bool dark_scheme) const { return dark_scheme ? dark : light; }
};
// A table row from two "(red, green, blue, alpha)" lists.
#define VELLUM_RGBA(r, g, b, a) WebColor{r, g, b, a}
#define VELLUM_SCHEME_COLOR_ROW(name, light, dark) SchemeColor{VELLUM_RGBA light, VELLUM_RGBA dark},

// The colours of the style step: (enumerator, light RGBA, dark RGBA).
#define VELLUM_FORM_STYLE_COLORS(X)                                                   \
  X(text_field, (0, 0, 0, 255), (255, 255, 255, 255))  /* text boxes, textareas */    \
  X(text_button, (0, 0, 0, 216), (255, 255, 255, 216)) /* buttons, selects */         \
  X(text_disabled, (0, 0, 0, 64), (255, 255, 255, 64))                                \
  X(field_background, (255, 255, 255, 255), (30, 30, 30, 255))                        \
  X(field_border, (128, 128, 128, 255), (128, 128, 128, 255))                         \
  X(select_border, (0, 0, 0, 216), (255, 255, 255, 216))                              \
  X(button_face, (192, 192, 192, 255), (90, 90, 90, 255))

enum class FormStyleColor : uint8_t {
#define VELLUM_FORM_STYLE_COLOR_ENUM(name, light, dark) name,
  VELLUM_FORM_STYLE_COLORS(VELLUM_FORM_STYLE_COLOR_ENUM)
#undef VELLUM_FORM_STYLE_COLOR_ENUM
};
WebColor form_style_color(FormStyleColor c, bool dark);

// The marker colours a sheet writes to ask for the native ones.
inline constexpr WebColor kBorderMarker{1, 2, 3, 1};
inline constexpr WebColor kBackgroundMarker{3, 2, 1, 1};
inline constexpr WebColor kTextMarker{2, 3, 1, 1};

// A length's px value: 0 for a keyword, an evaluated calc() (0 when not finite), else the value.
float px_value(const CssLength& l);
// Whether the author styled the control's box: false exactly when every border colour and the
// background colour carry their markers, no background layer holds an image or gradient, and
// every corner's horizontal radius is within 0.01 of `radius`.
bool has_author_box_style(const CssProperties& css, float radius);
// The fieldset's rendered legend: its first element child when that is a legend in flow.
std::optional<ElementId> rendered_legend(const Document& doc, const Names& names,
                                         ElementId fieldset);
// The form control's flags; the defaults for an element that has none.
const FormState& form_flags(const Document& doc, ElementId id);

// The style step of every form-control kind (input, select, button, textarea, fieldset, meter
// and progress): the document's hook for their computation.
void compute_form_control(Document& doc, StyleCx& cx, ElementId id, bool recursive);

// The style step of those kinds where form controls are not installed: a fieldset still
// places its rendered legend on its top border, a button still centres its content
// vertically, and a control laid out as a block keeps its own width; the others take their
// tag's styles.
void compute_fieldset_only(Document& doc, StyleCx& cx, ElementId id, bool recursive);
// Makes compute_fieldset_only the document's hook unless form controls installed theirs.
void install_fieldset_hook();

// Installs the attribute parsers and the style step in the document's hook tables.
void install_form_hooks();

}  // namespace vellum::layout
