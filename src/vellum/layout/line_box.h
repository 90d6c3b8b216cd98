#pragma once
// The records of line boxes: one LineBox per line of an inline formatting context, holding its
// items (leaf boxes and the edges of inline elements) in visual order once finished.

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "vellum/container/records.h"
#include "vellum/css/css_values.h"
#include "vellum/layout/render_item_id.h"

namespace vellum::layout {

// The content area of a font's text and inline boxes: its ascent and descent, without the line
// gap that a normal line height adds to them.
inline float content_height(const FontMetrics& m) { return m.ascent + m.descent; }

// How far the layout bounds of a box in font `m` with `line_height` reach above its baseline:
// the ascent and the part of the leading (the line height beyond the content area, the line
// gap included) above it, half of it rounded down to a whole pixel, so that an odd pixel of
// leading lies below the descent.
inline float ascent_with_leading(const FontMetrics& m, float line_height) {
  return m.ascent + std::floor((line_height - content_height(m)) * 0.5f);
}

// Element: a leaf box (its geometry is the box's own); Start and End: the left and right edges
// of an inline element; Continue: an inline element going on from the previous line.
enum class LineItemKind : uint8_t { Element, Start, Continue, End };

struct LineBoxItem {
  // Start, Continue and End only; the width also of an Element item whose natural width
  // differs from its minimum (`natural_in_width`).
  float x = 0, y = 0, width = 0, height = 0;
  RenderItemId box;
  float min_width = 0;  // the rendered minimum width of an Element item
  LineItemKind kind = LineItemKind::Element;
  bool min_width_set = false;  // carries its own minimum and natural width (text pieces)
  // An atomic inline: `width` holds its natural (preferred) width, `min_width` its minimum.
  bool natural_in_width = false;
  // An Element item whose box is a forced break that does not clear: nothing joins its line
  // after it. Set when the item joins a line (add_item in render_inline_context.cpp).
  bool ends_line = false;
};

struct LineBox {
  std::vector<LineBoxItem> items;
  FontMetrics font_metrics;
  float line_height_px = 0;
  float natural_width = 0;
  float min_width = 0;
  float top = 0;
  float left = 0, right = 0;
  float height = 0;
  float width = 0;     // the widths of the items placed so far
  float baseline = 0;  // from the baseline to the bottom of the line
  // The collapsible white space dropped at the end of a line that wraps: it still separates
  // the words on either side of the wrap when the content is measured unbroken.
  float dropped_space = 0;
  TextAlign text_align = TextAlign::Left;
  bool rtl = false;
  bool ends_with_break = false;  // the line ends with a forced break
  // The forced break taken off the line's end, placed after its last item; it moves with the
  // line.
  std::optional<RenderItemId> ending_break;
  // Absolutely positioned boxes placed on the line: each keeps its static position after the
  // item it followed (`after` items were on the line, the last of them then at `x`), and
  // moves with that item when the line is finished; a block-level one (`below`, laid out at
  // `at`) goes to the start of the line's bottom instead.
  struct OutOfFlow {
    RenderItemId box;
    size_t after = 0;
    float x = 0;
    bool below = false;
    float at = 0;
  };
  std::vector<OutOfFlow> out_of_flow;
  float bottom() const { return top + height; }
};

}  // namespace vellum::layout
