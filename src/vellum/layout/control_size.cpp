// The intrinsic content sizes of form controls that are laid out without generated parts, as
// browsers size them by default: a text box as wide as its `size` in average characters and
// one line tall, a check box or radio button 13 px square, a slider 129 × 16 px, a text area
// `cols` average characters and a scroll bar wide, a drop-down as wide as its longest option
// with its arrow, a button input as its label. Their baselines follow: the text boxes', the
// drop-down's and the button inputs' on their text line, an empty button's at its content
// bottom.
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
// A drop-down's padding and arrow beside its option text, and its inner padding above and
// below the text line.
constexpr float kMenuArrowWidth = 21;
constexpr float kMenuInnerPadding = 1;

// A positive integer attribute (C strtol), else `fallback`.
int64_t positive_attribute(std::optional<std::string_view> v, int64_t fallback) {
  if (!v) return fallback;
  const std::string text(cut_at_nul(*v));
  const zwidget_cstd::IntRead r = zwidget_cstd::strtol(text);
  if (r.end == 0 || r.value < 1) return fallback;
  return std::min<int64_t>(r.value, kMaxControlColumns);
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
    if (doc.el(ce).kind != ElementKind::whitespace && !has_tag(ce, "option") &&
        !has_tag(ce, "optgroup"))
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
  if (!control_without_parts(id)) return std::nullopt;
  const CssProperties& p = css(e);
  const FontMetrics& m = p.font_metrics;
  const float line = p.line_height_px;
  switch (d.kind) {
    case ElementKind::input: {
      const std::string type = control_input_type(e);
      if (type == "checkbox" || type == "radio") return ControlContentSize{13, 13};
      if (type == "range") return ControlContentSize{129, 16};
      if (std::optional<std::string> label = control_label(e))
        return ControlContentSize{cx.container.text_width(*label, p.font), line};
      if (!is_text_like(type)) return std::nullopt;
      const float columns = static_cast<float>(positive_attribute(doc.get_attr(e, "size"), 20));
      return ControlContentSize{clamp_px(columns * std::round(m.ch_width)), line};
    }
    case ElementKind::textarea: {
      const float columns = static_cast<float>(positive_attribute(doc.get_attr(e, "cols"), 20));
      return ControlContentSize{clamp_px(columns * std::round(m.ch_width) + kScrollBarWidth), -1};
    }
    case ElementKind::select: {
      // The longest option's text, of the options in the drop-down's own font.
      float widest = 0;
      std::vector<ElementId> stack(d.parts->children.rbegin(), d.parts->children.rend());
      while (!stack.empty()) {
        const ElementId c = stack.back();
        stack.pop_back();
        if (!doc.el(c).parts) continue;
        if (has_tag(c, "optgroup")) {
          const std::vector<ElementId>& kids = doc.el(c).parts->children;
          stack.insert(stack.end(), kids.rbegin(), kids.rend());
        } else if (has_tag(c, "option")) {
          std::string text;
          doc.get_text(c, text);
          widest = std::max(widest, cx.container.text_width(html::trim(text, " \n\r\t\f"), p.font));
        }
      }
      return ControlContentSize{clamp_px(widest + kMenuArrowWidth), line + 2 * kMenuInnerPadding};
    }
    default: return std::nullopt;
  }
}

std::optional<float> Layout::control_text_baseline(RenderItemId id) {
  const RenderItem& r = it(id);
  const ElementId e = r.element;
  const ElementData& d = doc.el(e);
  if (!control_without_parts(id)) return std::nullopt;
  const float content_top = r.margins.top + r.borders.top + r.padding.top;
  if (d.kind == ElementKind::button) return content_top + r.pos.height;
  const bool select = d.kind == ElementKind::select;
  if (!select && !(d.kind == ElementKind::input &&
                   (is_text_like(control_input_type(e)) || control_label(e))))
    return std::nullopt;
  const CssProperties& p = css(e);
  const FontMetrics& m = p.font_metrics;
  // The text line's baseline: half the leading above the font's ascent, the line in the
  // middle of the content box.
  const float line = p.line_height_px;
  const float leading_top = (line - m.height) / 2;
  const float text_top = content_top + (r.pos.height - line) / 2;
  return text_top + leading_top + (m.height - m.descent);
}

}  // namespace vellum::layout
