// Form control styles: the style step of inputs, buttons, selects, textareas, fieldsets, meters
// and progress bars, and the installation of the form-control hooks.
#include "vellum/layout/el_form_styles.h"

#include <cmath>

#include "vellum/css/css_length.h"
#include "vellum/document/presentational.h"
#include "vellum/layout/el_form_parts.h"

namespace vellum::layout {

namespace {

// The markers differ from each other and from round values by at least 0.01, so this tolerance
// absorbs float rounding in a parsed length and still tells 2.01 from 2.02, or 1.01 from a plain
// 1px.
constexpr float kEpsilon = 0.0001f;
// The keyword indices of the width properties (auto, min-content, max-content, fit-content).
constexpr int32_t kWidthAuto = 0;
constexpr int32_t kWidthFitContent = 3;

// Built from the same list macro as the FormStyleColor enum, so a row's index is its enumerator's
// value. A colour added to the list extends both together.
constexpr SchemeColor kColors[] = {VELLUM_FORM_STYLE_COLORS(VELLUM_SCHEME_COLOR_ROW)};

// Pass the computed colour first and the marker second: only the first argument's current-colour
// flag is tested, and a current colour never matches, whatever bytes it holds.
bool same_bytes(const WebColor& a, const WebColor& b) {
  return !a.is_current_color && a.red == b.red && a.green == b.green && a.blue == b.blue &&
         a.alpha == b.alpha;
}

// A px length within 0.0001 of the marker value.
bool is_px(const CssLength& l, float marker) {
  return l.units() == CssUnits::Px && !l.is_predefined() && std::fabs(l.val() - marker) < kEpsilon;
}

bool has_image_layer(const CssProperties& css) {
  for (const CssImage& i : css.background_layers->image)
    if (i.kind != CssImageKind::None) return true;
  return false;
}

// All four sides must carry their marker. If a sheet changes even one side, the test fails and the
// cascaded paddings stay as they are on every side. The right side may be either of two values.
bool text_box_padding_marker(const CssOffsets& p) {
  return is_px(p.top, 1.01f) && (is_px(p.right, 2.01f) || is_px(p.right, 2.02f)) &&
         is_px(p.bottom, 1.01f) && is_px(p.left, 2.01f);
}

bool button_padding_marker(const CssOffsets& p) {
  return is_px(p.top, 0.01f) && is_px(p.right, 6.01f) && is_px(p.bottom, 1.01f) &&
         is_px(p.left, 6.01f);
}

// With `clear`, the four borders and the background become transparent without looking at their
// values. Otherwise each colour is tested by itself, so a red left border survives while the other
// three sides, still markers, take `border`. Both paths destroy the markers, so
// has_author_box_style must have been asked before this runs.
void apply_native_colors(CssProperties& css, bool clear, WebColor border, WebColor background) {
  CssBorder* sides[] = {&css.borders.left, &css.borders.top, &css.borders.right,
                        &css.borders.bottom};
  if (clear) {
    for (CssBorder* s : sides) s->color = WebColor{0, 0, 0, 0};
    css.background_color = WebColor{0, 0, 0, 0};
    return;
  }
  for (CssBorder* s : sides)
    if (same_bytes(s->color, kBorderMarker)) s->color = border;
  if (same_bytes(css.background_color, kBackgroundMarker)) css.background_color = background;
}

void replace_text_marker(CssProperties& css, WebColor color) {
  if (same_bytes(css.color, kTextMarker)) css.color = color;
}

// Marker paddings become 0 6 1 6 (top, right, bottom, left) when compact and 2 6 3 6 otherwise.
// Author paddings are left alone.
void native_button_padding(CssProperties& css, bool compact) {
  if (!button_padding_marker(css.paddings)) return;
  css.paddings.left = px_length(6);
  css.paddings.right = px_length(6);
  css.paddings.top = px_length(compact ? 0 : 2);
  css.paddings.bottom = px_length(compact ? 1 : 3);
}

void native_select_padding(CssProperties& css, bool replace, float add) {
  // A percentage counts as 0, because px_value would return its bare number: 10% would otherwise
  // be added as 10px.
  const auto base = [&](const CssLength& l) {
    return replace || l.units() == CssUnits::Percentage ? 0.0f : px_value(l);
  };
  const float top = base(css.paddings.top), bottom = base(css.paddings.bottom);
  const float right = base(css.paddings.right), left = base(css.paddings.left);
  css.paddings.top = px_length(top + add);
  css.paddings.bottom = px_length(bottom + add);
  css.paddings.right = px_length(right + 22.7f);
  css.paddings.left = px_length(left + 8.5f);
}

// Keeps the outer display: block becomes flex, inline and inline-block become inline-flex. Any
// other display returns before the flex properties are touched, so a hidden control stays hidden
// and an author's own flex or grid container keeps its alignment.
void flex_conversion(CssProperties& css) {
  if (css.display == StyleDisplay::Block) css.display = StyleDisplay::Flex;
  else if (css.display == StyleDisplay::Inline || css.display == StyleDisplay::InlineBlock)
    css.display = StyleDisplay::InlineFlex;
  else return;
  css.flex_direction = FlexDirection::Row;
  css.justify_content = FlexJustifyContent::FlexStart;
  css.align_items = static_cast<int32_t>(FlexAlignItems::Center);
}

// Creates the flags on first use, which form_flags does not do. The element must have parts, since
// they are dereferenced unchecked.
FormState& flags_of(Document& doc, ElementId id) {
  TagParts& parts = *doc.el(id).parts;
  if (!parts.form_state) parts.form_state.emplace();
  return *parts.form_state;
}

void compute_children(Document& doc, StyleCx& cx, ElementId id) {
  // A copy: a textarea's style step may detach parts while its children compute.
  const std::vector<ElementId> kids = doc.el(id).parts->children;
  for (ElementId k : kids) doc.compute_styles(cx, k, true);
}

// The width of a border side, 0 when its style draws none.
float border_width(const CssBorder& b) {
  // A side declared as 30px with style none therefore counts as 0 when a legend is placed.
  return b.style == BorderStyle::None || b.style == BorderStyle::Hidden ? 0 : px_value(b.width);
}
float padding_px(const CssLength& l) {
  return l.units() == CssUnits::Percentage ? 0 : px_value(l);
}

// The start every control shares: cascade, disabled and colour scheme.
struct ControlStart {
  // A reference into the element's parts, so writes through it change the computed style directly.
  CssProperties& css;
  bool dark;
  bool disabled;
};
// The cascade has to run first: it puts the marker values back and supplies the colour scheme read
// here. The disabled attribute counts by its presence, even when its value is empty.
ControlStart control_start(Document& doc, StyleCx& cx, ElementId id) {
  doc.cascade_element(cx, id);
  CssProperties& css = doc.el(id).parts->css;
  return {css, css.color_scheme != 0, doc.get_attr(id, "disabled").has_value()};
}

// All five flags are assigned on each call, so nothing from an earlier style pass lingers when,
// say, the disabled attribute goes away.
void write_flags(Document& doc, ElementId id, const ControlStart& s, bool native, bool appearance,
                 bool center) {
  FormState& f = flags_of(doc, id);
  f.scheme_dark = s.dark;
  f.control_disabled = s.disabled;
  f.native_look = native;
  f.has_appearance = appearance;
  f.center_content = center;
}

// The button step of buttons and of submit, reset and button inputs.
bool button_styles(const ControlStart& s) {
  CssProperties& css = s.css;
  // Decided before the colours are replaced: once apply_native_colors has run, the markers are
  // gone and the box would look author-styled.
  const bool native = css.appearance != Appearance::None && !has_author_box_style(css, 0);
  native_button_padding(css, native);
  // The border and the background both take the face colour, so a button without the native look
  // gets a border that blends into its face.
  const WebColor face = form_style_color(FormStyleColor::button_face, s.dark);
  apply_native_colors(css, native, face, face);
  replace_text_marker(css, form_style_color(
                               s.disabled ? FormStyleColor::text_disabled : FormStyleColor::text_button,
                               s.dark));
  return native;
}

void el_input_compute_styles(Document& doc, StyleCx& cx, ElementId id, bool recursive) {
  const ControlStart s = control_start(doc, cx, id);
  CssProperties& css = s.css;
  const std::string type = input_state(doc, id).input_type;
  bool native = false, center = false;
  if (is_text_input_type(type)) {
    // 1. Text boxes.
    native = css.appearance != Appearance::None && !has_author_box_style(css, 0);
    // At a 13.333px font the native paddings are round(2.67) = 3 above and below and floor(6.67) =
    // 6 at the sides; a number input has 2 at the right. Without the native look each side gets
    // 1px. Paddings set by the author skip this block.
    if (text_box_padding_marker(css.paddings)) {
      const float fs = px_value(css.font_size);
      const float vertical = native ? std::round(0.2f * fs) : 1;
      const float side = native ? std::floor(0.5f * fs) : 1;
      css.paddings.top = px_length(vertical);
      css.paddings.bottom = px_length(vertical);
      css.paddings.left = px_length(side);
      css.paddings.right = px_length(native && type == "number" ? 2 : side);
    }
    apply_native_colors(css, native, form_style_color(FormStyleColor::field_border, s.dark),
                        form_style_color(FormStyleColor::field_background, s.dark));
    replace_text_marker(css, form_style_color(s.disabled ? FormStyleColor::text_disabled
                                                         : FormStyleColor::text_field,
                                              s.dark));
    // Textareas have no such step and keep their cascaded display.
    flex_conversion(css);
  } else if (type == "submit" || type == "reset" || type == "button") {
    // 2. Button inputs.
    native = button_styles(s);
    center = true;
  } else {
    // 3. Checkboxes, radios, ranges, colours, files, hidden inputs and images.
    if (type == "range" && css.appearance == Appearance::None) flex_conversion(css);
    // Nothing is cleared outright here: only marker colours turn transparent, and colours set by
    // the author stay.
    apply_native_colors(css, false, WebColor{0, 0, 0, 0}, WebColor{0, 0, 0, 0});
    replace_text_marker(css, form_style_color(FormStyleColor::text_field, s.dark));
    // Unlike text boxes and buttons, these types keep the native look whatever the author does to
    // the box; only appearance: none removes it. A checkbox with a red border is still native.
    native = css.appearance != Appearance::None;
    // The native drawing replaces a plain background colour, even one set by the author. A
    // background image or gradient leaves the colour in place.
    if (native && (type == "radio" || type == "range" || type == "color" || type == "checkbox") &&
        !has_image_layer(css))
      css.background_color = WebColor{0, 0, 0, 0};
  }
  // 4. Flags, then the children.
  write_flags(doc, id, s, native, false, center);
  // The children must be computed before the track is hidden below, because their own cascade
  // would set its display again.
  if (recursive) compute_children(doc, cx, id);
  // 5. The native slider replaces the generated track.
  if (type == "range" && native)
    for (ElementId k : doc.el(id).parts->children)
      if (doc.el(k).parts) doc.el(k).parts->css.display = StyleDisplay::None;
}

void el_button_compute_styles(Document& doc, StyleCx& cx, ElementId id, bool recursive) {
  const ControlStart s = control_start(doc, cx, id);
  const bool native = button_styles(s);
  write_flags(doc, id, s, native, false, true);
  if (recursive) compute_children(doc, cx, id);
}

void el_select_compute_styles(Document& doc, StyleCx& cx, ElementId id, bool recursive) {
  const ControlStart s = control_start(doc, cx, id);
  CssProperties& css = s.css;
  // 1. A select's marker radius is 5px.
  const bool appearance = css.appearance != Appearance::None;
  // Any other corner radius, 0 included, counts as author styling and takes the native look away.
  const bool native = appearance && !has_author_box_style(css, 5);
  // 2-3. The native colours and the text colour.
  apply_native_colors(css, native, form_style_color(FormStyleColor::select_border, s.dark),
                      form_style_color(FormStyleColor::field_background, s.dark));
  replace_text_marker(css, form_style_color(s.disabled ? FormStyleColor::text_disabled
                                                       : FormStyleColor::text_button,
                                            s.dark));
  // 4. Room for the popup arrows.
  if (native) native_select_padding(css, true, 2.5f);
  else if (appearance) native_select_padding(css, false, 0.1f * px_value(css.font_size));
  // 5-6. Flex conversion, then the flags; then the children.
  flex_conversion(css);
  // The two flags differ for a select with author borders: it has lost the native look but still
  // has its appearance, and with it the arrow room added above. With appearance: none both are
  // false.
  write_flags(doc, id, s, native, appearance, false);
  if (recursive) compute_children(doc, cx, id);
}

void el_textarea_compute_styles(Document& doc, StyleCx& cx, ElementId id, bool recursive) {
  // 1. A placeholder goes once text has been added.
  if (has_generated(doc, cx.names, id) && !textarea_text(doc, cx.names, id).empty())
    remove_generated(doc, cx.env(), id);
  // 2. The control's start; whether it keeps the native look.
  const ControlStart s = control_start(doc, cx, id);
  CssProperties& css = s.css;
  // The result affects only colours and flags here. The paddings are not rewritten, so marker
  // values such as 1.01px remain as the real paddings of a textarea.
  const bool native = css.appearance != Appearance::None && !has_author_box_style(css, 0);
  // 3. The native colours and the text colour.
  apply_native_colors(css, native, form_style_color(FormStyleColor::field_border, s.dark),
                      form_style_color(FormStyleColor::field_background, s.dark));
  replace_text_marker(css, form_style_color(s.disabled ? FormStyleColor::text_disabled
                                                       : FormStyleColor::text_field,
                                            s.dark));
  // 4. Write the flags; then the children.
  write_flags(doc, id, s, native, false, false);
  if (recursive) compute_children(doc, cx, id);
}

void el_fieldset_compute_styles(Document& doc, StyleCx& cx, ElementId id, bool recursive) {
  // 1. The legend's own style is final before it is adjusted.
  doc.cascade_element(cx, id);
  // The legend is one of these children. Adjusting it any earlier would be undone by its cascade.
  if (recursive) compute_children(doc, cx, id);
  // 2. The rendered legend and the fieldset's top border and padding.
  const std::optional<ElementId> legend = rendered_legend(doc, cx.names, id);
  if (!legend) return;
  const CssProperties& f = doc.el(id).parts->css;
  const float bt = border_width(f.borders.top);
  const float pt = padding_px(f.paddings.top);
  CssProperties& l = doc.el(*legend).parts->css;
  // The legend's height comes from its style alone: one line height plus its vertical paddings and
  // borders. Percentage paddings count as 0.
  const float h = l.line_height_px + padding_px(l.paddings.top) + padding_px(l.paddings.bottom) +
                  border_width(l.borders.top) + border_width(l.borders.bottom);
  // 3. The legend sits on the top border, centred on it when the border is the taller; the
  // content starts below the taller of the two.
  const float lowered = std::max(0.0f, (bt - h) / 2);
  // The negative margin pulls the legend up from the content edge, across the padding and the
  // border. With bt = 30, h = 20 and pt = 0, lowered is 5 and the margins are -25 and 5. With bt =
  // 2, pt = 4 and h = 20 they are -6 and 4. The following content then starts max(bt, h) + pt
  // below the fieldset's outer top edge. The margins are assigned, not added to, so repeating the
  // step without recomputing the legend gives the same result.
  l.margins.top = px_length(lowered - (bt + pt));
  l.margins.bottom = px_length(pt + std::max(0.0f, bt - h) - lowered);
  // 4. A rendered legend is as wide as its content (shrink-to-fit) unless it has a width.
  if (l.width.is_predefined() && l.width.predef() == kWidthAuto)
    l.width.set_predef(kWidthFitContent);
}

void el_meter_compute_styles(Document& doc, StyleCx& cx, ElementId id, bool recursive) {
  doc.cascade_element(cx, id);
  if (recursive) compute_children(doc, cx, id);
  const CssProperties& css = doc.el(id).parts->css;
  FormState& f = flags_of(doc, id);
  f.scheme_dark = css.color_scheme != 0;
  // The appearance alone decides; author borders or backgrounds do not take away a meter's native
  // look.
  f.native_look = css.appearance != Appearance::None;
}

}  // namespace

WebColor form_style_color(FormStyleColor c, bool dark) {
  return kColors[static_cast<size_t>(c)].in(dark);
}

// The unit is checked for calc() only, so 10% comes back as 10. Where percentages may occur,
// callers such as padding_px test the unit first.
float px_value(const CssLength& l) {
  if (l.is_predefined()) return 0;
  if (l.units() == CssUnits::Calc) {
    const float v = css_length::calc_evaluate(l.calc(), nullptr, 0);
    return std::isfinite(v) ? v : 0;
  }
  return l.val();
}

// Meaningful only between the cascade and apply_native_colors, which overwrites the markers
// compared here. Border widths, border styles and paddings are not looked at, so changing them
// keeps the native look.
bool has_author_box_style(const CssProperties& css, float radius) {
  const CssBorders& b = css.borders;
  for (const CssBorder* s : {&b.left, &b.top, &b.right, &b.bottom})
    if (!same_bytes(s->color, kBorderMarker)) return true;
  if (!same_bytes(css.background_color, kBackgroundMarker)) return true;
  if (has_image_layer(css)) return true;
  for (const CssLength* r : {&b.radius.top_left_x, &b.radius.top_right_x, &b.radius.bottom_right_x,
                             &b.radius.bottom_left_x})
    if (!(std::fabs(px_value(*r) - radius) <= 0.01f)) return true;
  return false;
}

// Only the first child that matters is considered. Comments and collapsible white space are
// skipped; anything else that is not a legend in flow ends the search, so a hidden or floated
// first legend does not hand its role to a second one.
std::optional<ElementId> rendered_legend(const Document& doc, const Names& names,
                                         ElementId fieldset) {
  const ElementData& f = doc.el(fieldset);
  if (f.parts == nullptr) return std::nullopt;
  for (ElementId k : f.parts->children) {
    const ElementData& c = doc.el(k);
    if (c.kind == ElementKind::comment) continue;
    if (c.kind == ElementKind::whitespace) {
      // A leaf's white-space is its parent's.
      const WhiteSpace w = f.parts->css.white_space;
      // Under the other white-space values the blank text is treated as content of its own, and a
      // legend after it is no longer first.
      if (w == WhiteSpace::Normal || w == WhiteSpace::Nowrap || w == WhiteSpace::PreLine) continue;
      return std::nullopt;
    }
    if (!c.is_tag() || *names.s(c.tag) != "legend") return std::nullopt;
    const CssProperties& l = c.parts->css;
    if (l.display == StyleDisplay::None || l.float_side != ElementFloat::None ||
        l.position == ElementPosition::Absolute || l.position == ElementPosition::Fixed)
      return std::nullopt;
    return k;
  }
  return std::nullopt;
}

const FormState& form_flags(const Document& doc, ElementId id) {
  // One shared instance with static lifetime, so the returned reference stays valid for elements
  // without flags and the document is not modified by asking.
  static const FormState kNone;
  const ElementData& e = doc.el(id);
  return e.parts && e.parts->form_state ? *e.parts->form_state : kNone;
}

namespace {

// A button, text box, text area or drop-down laid out as a block (or a block-level flex or
// grid container) keeps its own width (fit-content) unless it is given one, as browsers lay
// out block-level controls.
void fit_block_control(Document& doc, ElementId id) {
  const ElementKind k = doc.el(id).kind;
  if (k != ElementKind::input && k != ElementKind::select && k != ElementKind::button &&
      k != ElementKind::textarea)
    return;
  CssProperties& css = doc.el(id).parts->css;
  // This runs after the control's own style step, where flex_conversion has already turned a block
  // text box or select into a flex container. Testing for block alone would miss them. Inline-flex
  // controls are left out.
  const bool block_level = css.display == StyleDisplay::Block ||
                           css.display == StyleDisplay::Flex || css.display == StyleDisplay::Grid;
  if (block_level && css.width.is_predefined() && css.width.predef() == kWidthAuto)
    css.width.set_predef(kWidthFitContent);
}

}  // namespace

// The kinds that break go on to fit_block_control; fieldsets, meters and the default case return
// and keep their automatic width.
void compute_form_control(Document& doc, StyleCx& cx, ElementId id, bool recursive) {
  if (doc.el(id).parts == nullptr) return;
  switch (doc.el(id).kind) {
    case ElementKind::input: el_input_compute_styles(doc, cx, id, recursive); break;
    case ElementKind::select: el_select_compute_styles(doc, cx, id, recursive); break;
    case ElementKind::button: el_button_compute_styles(doc, cx, id, recursive); break;
    case ElementKind::textarea: el_textarea_compute_styles(doc, cx, id, recursive); break;
    case ElementKind::fieldset: el_fieldset_compute_styles(doc, cx, id, recursive); return;
    case ElementKind::meter: el_meter_compute_styles(doc, cx, id, recursive); return;
    default: doc.html_tag_compute_styles(cx, id, recursive); return;
  }
  // Tested again because the style step has run since the first test and fit_block_control
  // dereferences the parts.
  if (doc.el(id).parts != nullptr) fit_block_control(doc, id);
}

// Markers are not replaced on this path, and center_content is the only flag it sets.
void compute_fieldset_only(Document& doc, StyleCx& cx, ElementId id, bool recursive) {
  if (doc.el(id).parts != nullptr && doc.el(id).kind == ElementKind::fieldset) {
    el_fieldset_compute_styles(doc, cx, id, recursive);
    return;
  }
  doc.html_tag_compute_styles(cx, id, recursive);
  if (doc.el(id).parts == nullptr) return;
  fit_block_control(doc, id);
  // A button centres its content vertically, as it does with form controls installed.
  if (doc.el(id).kind == ElementKind::button) flags_of(doc, id).center_content = true;
}

void install_fieldset_hook() {
  LayoutHooks& h = layout_hooks();
  // Fills the slot only when it is empty, while install_form_hooks assigns it unconditionally.
  // Whichever runs first, the full form-control step ends up installed once both have been called.
  if (h.compute_form_control == nullptr) h.compute_form_control = &compute_fieldset_only;
}

void install_form_hooks() {
  AttributeHooks& a = attribute_hooks();
  a.input = &el_input_parse_attributes;
  a.select = &el_select_parse_attributes;
  a.textarea = &el_textarea_parse_attributes;
  layout_hooks().compute_form_control = &compute_form_control;
}

}  // namespace vellum::layout
