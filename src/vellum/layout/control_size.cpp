// The intrinsic content sizes of form controls that are laid out without generated parts (and
// the width of every text area), as browsers size them by default: a text box as wide as its
// `size` in average characters and one line tall, a check box or radio button 13 px square, a
// slider 129 × 16 px, a text area `cols` average characters and a scroll bar wide, a drop-down
// as wide as its longest option with its arrow, a list box as its longest option and its rows,
// a file chooser 34 "0" advances wide, a button input as its label. Their baselines follow:
// the text boxes', the drop-down's, the file chooser's and the button inputs' on their text
// line, an empty button's at its content bottom, a text area's at its bottom margin edge.
#include <algorithm>
#include <cmath>

#include "cstd/cstd.h"
#include "vellum/layout/layout.h"
#include "vellum/layout/lengths.h"
#include "vellum/text/html.h"

namespace vellum::layout {

namespace {

// The widest control a size attribute asks for stays within the layout's lengths.
constexpr int64_t kMaxControlColumns = 100000;
// What a browser's text area keeps beside its text for the vertical scroll bar.
constexpr float kScrollBarWidth = 15;
// A drop-down's padding and arrow beside its option text (rounded up to the whole pixel), and
// its inner padding above and below the text.
constexpr float kMenuArrowWidth = 20;
constexpr float kMenuInnerPadding = 1;
// A file chooser's width in "0" advances, and its button's padding and borders above and
// below the label.
constexpr float kFileChooserColumns = 34;
constexpr float kFileButtonEdges = 6;
// A list box option's padding beside and below its text.
constexpr float kListOptionPaddingSide = 2;
constexpr float kListOptionPaddingBottom = 1;

// A positive integer attribute (C strtol), else `fallback`.
int64_t positive_attribute(std::optional<std::string_view> v, int64_t fallback) {
  if (!v) return fallback;
  const std::string text(cut_at_nul(*v));
  const zwidget_cstd::IntRead r = zwidget_cstd::strtol(text);
  if (r.end == 0 || r.value < 1) return fallback;
  return std::min<int64_t>(r.value, kMaxControlColumns);
}

// A text area's column: the font's average character width to the whole pixel, or its "0"
// advance where it gives none.
float column_width(const FontMetrics& m) {
  return std::round(m.average_char_width > 0 ? m.average_char_width : m.ch_width);
}

// A text box's width for `columns`: with a font that gives its average character width, that
// many average characters and the room of its widest glyph beyond one of them, up to the whole
// pixel; else that many text area columns.
float text_box_width(const FontMetrics& m, float columns) {
  if (!(m.average_char_width > 0)) return columns * column_width(m);
  return std::ceil(columns * m.average_char_width + std::round(m.max_char_width) -
                   m.average_char_width);
}

// The rows of a list box: a drop-down with `multiple` or a `size` above 1 shows its options in
// a box of `size` rows (4 without one); 0 for a drop-down.
int64_t list_box_rows(const Document& doc, ElementId e) {
  const int64_t size = positive_attribute(doc.get_attr(e, "size"), 0);
  if (!doc.get_attr(e, "multiple")) return size > 1 ? size : 0;
  return size > 0 ? size : 4;
}

// A text's width on the layout's 1/64 px grid, rounded up as a line rounds up a shaped run
// (below the grid's step by less than float noise counts as on it).
float run_width(float w) {
  const double snapped = std::ceil(static_cast<double>(w) * 64.0 - 5e-4) / 64.0;
  return snapped < kMaxPixels ? static_cast<float>(snapped) : w;
}

}  // namespace

// A control laid out without generated parts: no children, or for a drop-down only its options,
// their groups and the white space between them (its list, not its content).
bool Layout::control_without_parts(RenderItemId id) {
  const ElementData& d = doc.el(it(id).element);
  if (!d.parts) return false;
  for (RenderItemId c : it(id).children) {
    if (d.kind != ElementKind::select || !st.tree.alive(c)) return false;
    const ElementId ce = it(c).element;
    if (doc.el(ce).kind != ElementKind::whitespace && !has_tag(ce, tag_name("option")) &&
        !has_tag(ce, tag_name("optgroup")))
      return false;
  }
  return true;
}

namespace {

bool is_text_like(std::string_view type) {
  static constexpr std::string_view kOther[] = {"file",   "radio", "range",  "color",  "reset",
                                                "image",  "hidden", "button", "submit", "checkbox"};
  return std::find(std::begin(kOther), std::end(kOther), type) == std::end(kOther);
}

}  // namespace

std::string Layout::control_input_type(ElementId e) const {
  return html::lowcase(cut_at_nul(doc.get_attr(e, "type").value_or("text")));
}

std::optional<std::string> Layout::control_label(ElementId e) const {
  if (doc.el(e).kind != ElementKind::input) return std::nullopt;
  const std::string type = control_input_type(e);
  if (type != "submit" && type != "reset" && type != "button") return std::nullopt;
  if (std::optional<std::string_view> v = doc.get_attr(e, "value")) return std::string(cut_at_nul(*v));
  if (type == "submit") return std::string("Submit");
  if (type == "reset") return std::string("Reset");
  return std::string();
}

std::optional<ControlContentSize> Layout::control_content_size(RenderItemId id) {
  const ElementId e = it(id).element;
  const ElementData& d = doc.el(e);
  const CssProperties& p = css(e);
  const FontMetrics& m = p.font_metrics;
  if (d.kind == ElementKind::textarea && d.parts) {
    // A text area is as wide as its columns whatever text it holds.
    const float columns = static_cast<float>(positive_attribute(doc.get_attr(e, "cols"), 20));
    return ControlContentSize{clamp_px(columns * column_width(m) + kScrollBarWidth), -1};
  }
  if (!control_without_parts(id)) return std::nullopt;
  const float line = p.line_height_px;
  switch (d.kind) {
    case ElementKind::input: {
      const std::string type = control_input_type(e);
      if (type == "checkbox" || type == "radio") return ControlContentSize{13, 13};
      if (type == "range") return ControlContentSize{129, 16};
      if (std::optional<std::string> label = control_label(e))
        return ControlContentSize{run_width(cx.container.text_width(*label, p.font)), line};
      if (type == "file") {
        // The chooser: at least 34 "0" advances wide, its button's line with the button's
        // padding and borders tall.
        return ControlContentSize{clamp_px(std::ceil(kFileChooserColumns * m.ch_width)),
                                  line + kFileButtonEdges};
      }
      if (!is_text_like(type)) return std::nullopt;
      const float columns = static_cast<float>(positive_attribute(doc.get_attr(e, "size"), 20));
      return ControlContentSize{clamp_px(text_box_width(m, columns)), line};
    }
    case ElementKind::select: {
      // The longest option's text, of the options in the drop-down's own font.
      const int64_t rows = list_box_rows(doc, e);
      float widest = 0;
      std::vector<ElementId> stack(d.parts->children.rbegin(), d.parts->children.rend());
      while (!stack.empty()) {
        const ElementId c = stack.back();
        stack.pop_back();
        if (!doc.el(c).parts) continue;
        if (has_tag(c, tag_name("optgroup"))) {
          const std::vector<ElementId>& kids = doc.el(c).parts->children;
          stack.insert(stack.end(), kids.rbegin(), kids.rend());
        } else if (has_tag(c, tag_name("option"))) {
          std::string text;
          doc.get_text(c, text);
          widest = std::max(widest, cx.container.text_width(html::trim(text, " \n\r\t\f"), p.font));
        }
      }
      if (rows > 0) {
        // A list box: its options' padding beside the text; each row a line at least 1.2 em
        // tall on the layout grid, and the option's padding below it.
        const float row = std::max(line, layout_unit(1.2f * p.font_metrics.font_size)) +
                          kListOptionPaddingBottom;
        return ControlContentSize{clamp_px(run_width(widest) + 2 * kListOptionPaddingSide),
                                  clamp_px(static_cast<float>(rows) * row)};
      }
      // The text's height: a normal line holds the font's ascent and descent without its gap.
      const float text = p.line_height.is_predefined() ? m.ascent + m.descent : line;
      return ControlContentSize{clamp_px(std::ceil(widest) + kMenuArrowWidth),
                                text + 2 * kMenuInnerPadding};
    }
    default: return std::nullopt;
  }
}

std::optional<float> Layout::control_text_baseline(RenderItemId id) {
  const RenderItem& r = it(id);
  const ElementId e = r.element;
  const ElementData& d = doc.el(e);
  // A text area stands on its bottom margin edge whatever text it holds.
  if (d.kind == ElementKind::textarea && d.parts) return margin_box_height(id);
  if (!control_without_parts(id)) return std::nullopt;
  const float content_top = r.margins.top + r.borders.top + r.padding.top;
  if (d.kind == ElementKind::button) return content_top + r.pos.height;
  const bool select = d.kind == ElementKind::select;
  if (!select && !(d.kind == ElementKind::input &&
                   (is_text_like(control_input_type(e)) || control_label(e) ||
                    control_input_type(e) == "file")))
    return std::nullopt;
  const CssProperties& p = css(e);
  const FontMetrics& m = p.font_metrics;
  // The text line's baseline: half the leading (down to a whole pixel) above the ascent, the
  // line in the middle of the content box (a list box's first row at its top).
  const float line = p.line_height_px;
  const bool list_box = select && list_box_rows(doc, e) > 0;
  if (select && !list_box && p.line_height.is_predefined()) {
    // A drop-down's normal line: the font's ascent and descent in the middle, without its gap.
    return content_top + (r.pos.height - (m.ascent + m.descent)) / 2 + m.ascent;
  }
  const float text_top = content_top + (list_box ? 0 : (r.pos.height - line) / 2);
  return text_top + ascent_with_leading(m, line);
}

}  // namespace vellum::layout
