// Used margins, padding and borders against the containing block, the context a box hands its
// children, auto margins, box sizing, the relative shift and the margin-collapsing tests.
#include <algorithm>

#include "base/fatal.h"
#include "base/small_vector.h"
#include "vellum/layout/flex_line.h"
#include "vellum/layout/layout.h"
#include "vellum/layout/lengths.h"

namespace vellum::layout {

namespace {

bool is_flex_display(StyleDisplay d) {
  return d == StyleDisplay::Flex || d == StyleDisplay::InlineFlex;
}
bool is_row(FlexDirection f) {
  return f == FlexDirection::Row || f == FlexDirection::RowReverse;
}
bool is_out_of_flow(ElementPosition p) {
  return p == ElementPosition::Absolute || p == ElementPosition::Fixed;
}

}  // namespace

void Layout::calc_outlines(RenderItemId id, float base) {
  const CssProperties& p = css(it(id).element);
  RenderItem& r = it(id);
  if (!doc.el(r.element).parts) return;
  // Each edge notes, in the branch that resolves it, whether it is a percentage and whether it
  // is a keyword (as box_edge_length resolves them: a keyword is 0, a length its value on the
  // grid of box edges); of the keywords only the margins' auto counts.
  bool percentage = false, keyword = false;
  auto edge = [&](const CssLength& l) {
    if (l.is_predefined()) {
      keyword = true;
      return 0.0f;
    }
    if (l.units() != CssUnits::Percentage && l.units() != CssUnits::Calc)
      return layout_unit(l.val());
    percentage = true;
    return box_edge_length(l, base);
  };
  r.padding.left = edge(p.paddings.left);
  r.padding.right = edge(p.paddings.right);
  r.padding.top = edge(p.paddings.top);
  r.padding.bottom = edge(p.paddings.bottom);
  keyword = false;
  r.margins.left = edge(p.margins.left);
  r.margins.right = edge(p.margins.right);
  r.margins.top = edge(p.margins.top);
  r.margins.bottom = edge(p.margins.bottom);
  r.top_negative = std::min(r.margins.top, 0.0f);
  r.bottom_negative = std::min(r.margins.bottom, 0.0f);
  r.percentage_outlines = percentage;
  r.auto_margins = keyword;
  // The table settles the borders of its cells and its own under collapsed borders.
  if (r.collapsed_border_sides & kHalfCollapsedBorders) return;
  r.borders.left = resolve_length(p.borders.left.width, base);
  r.borders.right = resolve_length(p.borders.right.width, base);
}

void Layout::resolve_context_length(ElementId e, const CssLength& l, float base,
                                    TypedLength& out) {
  if (l.is_predefined()) return;
  if (l.units() == CssUnits::Percentage || l.units() == CssUnits::Calc) {
    // On the 1/64 px grid, cut as the browser's layout units cut a resolved percentage.
    out = {layout_unit(resolve_length(l, base)), LengthKind::Percentage};
    return;
  }
  out = {units().to_pixels(l, css(e).font_metrics, base), LengthKind::Absolute};
}

ContainingBlockContext Layout::calculate_containing_block_context(
    RenderItemId id, const ContainingBlockContext& c) {
  const ElementId e = it(id).element;
  const CssProperties& p = css(e);
  const RenderItem& r = it(id);
  const float ch = r.margins.left + r.margins.right + r.borders.left + r.borders.right +
                   r.padding.left + r.padding.right;
  const float cv = r.margins.top + r.margins.bottom + r.borders.top + r.borders.bottom +
                   r.padding.top + r.padding.bottom;
  // 1. One level deeper, sized from the context's width less the outlines.
  ZW_ASSERT(c.depth != INT16_MAX, "a context depth within i16");
  ContainingBlockContext out;
  out.depth = static_cast<int16_t>(c.depth + 1);
  out.size_mode = 0;
  // Outlines wider than the context leave no room, not a negative one.
  const float room = std::max(c.width.value - ch, 0.0f);
  out.width = {room, LengthKind::Auto};
  out.content_width = {0, LengthKind::Auto};
  out.min_width = {0, LengthKind::None};
  out.max_width = {room, LengthKind::None};
  out.height = {0, LengthKind::Auto};
  out.min_height = {0, LengthKind::None};
  out.max_height = {0, LengthKind::None};
  // 2. An in-flow box's height less the outlines.
  if (!is_out_of_flow(p.position)) out.height.value = c.height.value - cv;
  // Flex items with a definite flex-basis take their main size from the container.
  RenderItemId parent{};
  const bool has_parent = live_parent(id, parent);
  const CssProperties* pp = has_parent ? &css(it(parent).element) : nullptr;
  // An absolutely positioned child of a flex container is no flex item.
  const bool flex_parent = pp && is_flex_display(pp->display) && !is_out_of_flow(p.position);
  // A percentage of a containing block whose height depends on its content is auto (for
  // heights and minimum heights) or none (maximum heights); a flex item's containing block is
  // its container's content box, whose height is as definite as for any block, a grid item's
  // area is definite once its grid hands it a height, and boxes out of the flow have their own
  // containing blocks.
  const bool indefinite = c.height.is(LengthKind::Auto) && !is_out_of_flow(p.position);
  auto percent_of_indefinite = [&](const CssLength& l) {
    return indefinite && !l.is_predefined() &&
           (l.units() == CssUnits::Percentage || l.units() == CssUnits::Calc);
  };
  auto basis_definite = [&] {
    if (p.flex_basis.is_predefined()) return false;
    return !(length_value(p.flex_basis) < 0);
  };
  // 3. Table cells keep an Auto width.
  if (p.display != StyleDisplay::TableCell) {
    // 4. Width.
    if (c.size_mode & kExactWidth) {
      out.width = {c.width.value, LengthKind::Absolute};
    } else if (flex_parent && basis_definite() && is_row(pp->flex_direction)) {
      out.width = {0, LengthKind::Auto};
    } else {
      resolve_context_length(e, p.width, c.width.value, out.width);
    }
    // 5. Height.
    if (c.size_mode & kExactHeight) {
      out.height = {c.height.value, LengthKind::Absolute};
    } else if (flex_parent && basis_definite() && !is_row(pp->flex_direction)) {
      out.height = {0, LengthKind::Auto};
    } else if ((c.size_mode & kRestrictedCellChild) && percentage_like(p.height) &&
               (p.overflow == Overflow::Auto || p.overflow == Overflow::Scroll) &&
               !is_inline_level(p.display)) {
      // A scrolling child of a cell of a restricted height takes its percentage height as 0
      // while the cell's rows are measured.
      out.height = {0, LengthKind::Absolute};
    } else if (!percent_of_indefinite(p.height)) {
      resolve_context_length(e, p.height, c.height.value, out.height);
    } else if ((p.overflow == Overflow::Auto || p.overflow == Overflow::Scroll) && pp &&
               pp->display == StyleDisplay::TableCell && !pp->height.is_predefined() &&
               !percentage_like(pp->height) &&
               p.display != StyleDisplay::InlineBlock && p.display != StyleDisplay::InlineFlex &&
               p.display != StyleDisplay::InlineGrid && p.display != StyleDisplay::InlineTable) {
      // A block-level scroll container's percentage of a cell of a set length, which the
      // cell's row resolves once measured, asks nothing of the row's height.
      out.height = {0, LengthKind::Absolute};
    }
    // 6. The root takes its outlines out of a definite size. A table's sizes are those of any
    // box, as browsers size tables: its margins stay outside them and its box sizing says
    // whether its borders and padding lie inside (the browser's sheet makes a table element
    // border-box).
    const bool root = doc.el(e).parent == kNoElement;
    const bool table = p.display == StyleDisplay::Table || p.display == StyleDisplay::InlineTable;
    if (root && !table && !out.width.is(LengthKind::Auto)) out.width.value -= ch;
    if (root && !table && !out.height.is(LengthKind::Auto)) out.height.value -= cv;
  }
  // 8. The content width is the width.
  out.content_width = out.width;
  // 9. The minimum and maximum sizes.
  resolve_context_length(e, p.min_width, c.width.value, out.min_width);
  resolve_context_length(e, p.max_width, c.width.value, out.max_width);
  // A table cell's height is its row's: browsers leave its min-height and max-height out.
  const bool cell = p.display == StyleDisplay::TableCell;
  if (!cell && !percent_of_indefinite(p.min_height))
    resolve_context_length(e, p.min_height, c.height.value, out.min_height);
  if (!cell && !percent_of_indefinite(p.max_height))
    resolve_context_length(e, p.max_height, c.height.value, out.max_height);
  // A flex or grid item laid out at a height its container gives has had its height limits
  // applied against the container already, as a positioned box laid out at the height its
  // placement gives has against its containing block; its own height is no base for them.
  const bool grid_parent =
      pp && (pp->display == StyleDisplay::Grid || pp->display == StyleDisplay::InlineGrid);
  if ((c.size_mode & kExactHeight) && (flex_parent || grid_parent || is_out_of_flow(p.position)))
    out.min_height.kind = out.max_height.kind = LengthKind::None;
  // 10. Box sizing: a border-box size or limit smaller than the padding and borders leaves a
  // content box of 0, so the box is never narrower or shorter than its padding and borders.
  const float bw = box_sizing_width(id), bh = box_sizing_height(id);
  auto less = [](float size, float outline) { return std::max(size - outline, 0.0f); };
  if (!out.width.is(LengthKind::Auto)) out.content_width.value = less(out.width.value, bw);
  if (!out.min_width.is(LengthKind::None)) out.min_width.value = less(out.min_width.value, bw);
  if (!out.max_width.is(LengthKind::None)) out.max_width.value = less(out.max_width.value, bw);
  if (!out.min_height.is(LengthKind::None)) out.min_height.value = less(out.min_height.value, bh);
  if (!out.max_height.is(LengthKind::None)) out.max_height.value = less(out.max_height.value, bh);
  // A definite height is the one its limits leave: the children's percentages take that (a
  // border-box height below the padding and borders leaves a content box of 0).
  if (!out.height.is(LengthKind::Auto)) {
    float h = less(out.height.value, bh);
    if (!out.max_height.is(LengthKind::None)) h = std::min(h, out.max_height.value);
    if (!out.min_height.is(LengthKind::None)) h = std::max(h, out.min_height.value);
    out.height.value = h + bh;
  }
  // 11. An imposed width drops the width limits of row flex items; so does a measurement
  // that asks for the content's width without them.
  const bool drop = (c.size_mode & kNoWidthLimits) ||
                    ((c.size_mode & kExactWidth) && flex_parent && is_row(pp->flex_direction));
  if (drop) out.min_width.kind = out.max_width.kind = LengthKind::None;
  return out;
}

float Layout::percentage_outlines_width_of(RenderItemId id) {
  const RenderItem& r = it(id);
  const CssProperties& p = css(r.element);
  auto part = [](const CssLength& l, float used) {
    return !l.is_predefined() &&
                   (l.units() == CssUnits::Percentage || l.units() == CssUnits::Calc)
               ? used
               : 0.0f;
  };
  const float margins = part(p.margins.left, r.margins.left) + part(p.margins.right, r.margins.right);
  const float padding = part(p.paddings.left, r.padding.left) + part(p.paddings.right, r.padding.right);
  const bool fixed_width = !p.width.is_predefined() && p.width.units() != CssUnits::Percentage &&
                           p.width.units() != CssUnits::Calc;
  if (p.box_sizing != BoxSizing::BorderBox || !fixed_width || len_zero(padding))
    return margins + padding;
  // A border-box width holds its padding: with the percentages at 0 the box is as wide as its
  // width unless the rest of its padding and borders are wider.
  // The width held to the box's own fixed limits.
  float w = units().to_pixels(p.width, p.font_metrics, 0);
  auto fixed = [](const CssLength& l) { return !l.is_predefined() && !percentage_like(l); };
  if (fixed(p.max_width)) w = len_min(w, units().to_pixels(p.max_width, p.font_metrics, 0));
  if (fixed(p.min_width)) w = len_max(w, units().to_pixels(p.min_width, p.font_metrics, 0));
  const float outlines = box_sizing_width(id);
  return margins + std::max(w, outlines) - std::max(w, outlines - padding);
}

float Layout::percentage_outlines_height_of(RenderItemId id) {
  const RenderItem& r = it(id);
  const CssProperties& p = css(r.element);
  auto part = [](const CssLength& l, float used) {
    return percentage_like(l) ? used : 0.0f;
  };
  const float margins =
      part(p.margins.top, r.margins.top) + part(p.margins.bottom, r.margins.bottom);
  // A border-box height of its own holds its padding.
  if (p.box_sizing == BoxSizing::BorderBox && !p.height.is_predefined()) return margins;
  return margins + part(p.paddings.top, r.padding.top) + part(p.paddings.bottom, r.padding.bottom);
}

float Layout::box_sizing_width(RenderItemId id) {
  const RenderItem& r = it(id);
  if (css(r.element).box_sizing != BoxSizing::BorderBox) return 0;
  return r.padding.left + r.padding.right + r.borders.left + r.borders.right;
}

float Layout::box_sizing_height(RenderItemId id) {
  const RenderItem& r = it(id);
  if (css(r.element).box_sizing != BoxSizing::BorderBox) return 0;
  return r.padding.top + r.padding.bottom + r.borders.top + r.borders.bottom;
}

float Layout::calc_auto_margins(RenderItemId id, float parent_width) {
  const CssProperties& p = css(it(id).element);
  const StyleDisplay d = p.display;
  const bool applies = (d == StyleDisplay::Block || d == StyleDisplay::ListItem ||
                        d == StyleDisplay::Table || d == StyleDisplay::Flex ||
                        d == StyleDisplay::Grid) &&
                       p.position != ElementPosition::Absolute &&
                       p.float_side == ElementFloat::None;
  if (!applies || !doc.el(it(id).element).parts) return 0;
  const bool left_auto = p.margins.left.is_predefined();
  const bool right_auto = p.margins.right.is_predefined();
  RenderItem& r = it(id);
  const float w = r.pos.width + r.borders.left + r.borders.right + r.padding.left + r.padding.right;
  if (left_auto && right_auto) {
    if (len_le(w, parent_width)) {
      r.margins.left = (parent_width - w) * 0.5f;
      r.margins.right = (parent_width - w) - r.margins.left;
    } else {
      r.margins.left = r.margins.right = 0;
    }
  } else if (left_auto) {
    const float m = parent_width - (w + r.margins.right);
    r.margins.left = len_lt(m, 0) ? 0 : m;
  } else if (right_auto) {
    const float m = parent_width - (w + r.margins.left);
    r.margins.right = len_lt(m, 0) ? 0 : m;
  } else {
    // A parent centred by its align attribute (-webkit-center) centres a block of set margins
    // in the room they leave, as browsers do; the margins themselves stay as set.
    RenderItemId parent{};
    const float room = parent_width - (w + r.margins.left + r.margins.right);
    if (live_parent(id, parent) && css(it(parent).element).text_align == TextAlign::WebkitCenter &&
        len_gt(room, 0))
      return room * 0.5f;
  }
  return left_auto ? r.margins.left : 0;
}

std::pair<float, float> Layout::relative_offset(const CssProperties& p,
                                                const ContainingBlockContext& context) {
  float dx = 0, dy = 0;
  // Percentages are of the containing block's content width.
  const float w = context.content_width.value;
  if (!p.offsets.left.is_predefined()) dx = resolve_length(p.offsets.left, w);
  else if (!p.offsets.right.is_predefined()) dx = -resolve_length(p.offsets.right, w);
  // A percentage of a height that depends on the content is auto.
  auto set = [&](const CssLength& l) {
    return !l.is_predefined() &&
           !(context.height.is(LengthKind::Auto) &&
             (l.units() == CssUnits::Percentage || l.units() == CssUnits::Calc));
  };
  if (set(p.offsets.top)) dy = resolve_length(p.offsets.top, context.height.value);
  else if (set(p.offsets.bottom)) dy = -resolve_length(p.offsets.bottom, context.height.value);
  return {dx, dy};
}

float Layout::relative_flow_shift(RenderItemId parent, RenderItemId child) {
  const CssProperties& p = css(it(child).element);
  if (p.position != ElementPosition::Relative) return 0;
  const RenderItem& b = it(parent);
  const CssProperties& bp = css(b.element);
  ContainingBlockContext c;
  c.width = c.content_width = {b.pos.width, LengthKind::Absolute};
  c.height = {b.pos.height, bp.height.is_predefined() ? LengthKind::Auto : LengthKind::Absolute};
  // An auto height that an aspect ratio gives is definite: the height across the ratio from
  // the width, which taller content may exceed, is the base (for a flex item only one that a
  // row's cross axis does not stretch: another's is the size its line gives).
  RenderItemId grand{};
  bool sized_by_line = false;
  if (live_parent(parent, grand) && is_flex_display(display(it(grand).element))) {
    const CssProperties& gp = css(it(grand).element);
    const int32_t align = bp.align_self != 0 ? bp.align_self : gp.align_items;
    sized_by_line =
        !is_row(gp.flex_direction) || flex_align_stretches(static_cast<uint32_t>(align));
  }
  if (c.height.is(LengthKind::Auto) && bp.aspect_ratio > 0 && !sized_by_line) {
    const float bh = box_sizing_height(parent);
    float h = clamp_px((b.pos.width + box_sizing_width(parent)) / bp.aspect_ratio - bh);
    auto fixed = [](const CssLength& l) { return !l.is_predefined() && !percentage_like(l); };
    if (fixed(bp.max_height)) h = len_min(h, length_value(bp.max_height) - bh);
    if (fixed(bp.min_height)) h = len_max(h, length_value(bp.min_height) - bh);
    c.height = {std::max(h, 0.0f), LengthKind::Absolute};
  }
  return relative_offset(p, c).second;
}

void Layout::apply_relative_shift(RenderItemId id, const ContainingBlockContext& context) {
  const CssProperties& p = css(it(id).element);
  if (p.position != ElementPosition::Relative) return;
  const auto [dx, dy] = relative_offset(p, context);
  RenderItem& r = it(id);
  r.pos.x += dx;
  r.pos.y += dy;
}

namespace {
bool clips_or_contains(const CssProperties& p) {
  const Overflow o = p.overflow;
  // A table cell, like these, holds its children's margins (it starts a formatting context).
  return p.flow_root || p.display == StyleDisplay::TableCell || o == Overflow::Hidden ||
         o == Overflow::Scroll || o == Overflow::Auto ||
         (p.contain & (0x04u | 0x10u)) != 0;
}
}  // namespace

bool Layout::collapse_top_margin(RenderItemId id) {
  const RenderItem& r = it(id);
  const CssProperties& p = css(r.element);
  return len_zero(r.borders.top) && len_zero(r.padding.top) && !is_out_of_flow(p.position) &&
         p.display != StyleDisplay::None && p.float_side == ElementFloat::None &&
         !is_flex_item(id) && !render_is_root(id) && !clips_or_contains(p) &&
         !keeps_child_margins(r.element);
}

bool Layout::collapse_bottom_margin(RenderItemId id) {
  const RenderItem& r = it(id);
  const CssProperties& p = css(r.element);
  return len_zero(r.borders.bottom) && len_zero(r.padding.bottom) &&
         !is_out_of_flow(p.position) && p.display != StyleDisplay::None &&
         p.float_side == ElementFloat::None && !is_flex_item(id) && !render_is_root(id) &&
         !clips_or_contains(p) && !keeps_child_margins(r.element);
}

bool Layout::keeps_child_margins(ElementId e) const {
  // An inline block and a table cell or caption lay their content out in a formatting context
  // of their own: no child margin collapses through their edges.
  const StyleDisplay d = css(e).display;
  return d == StyleDisplay::InlineBlock || d == StyleDisplay::TableCell ||
         d == StyleDisplay::TableCaption;
}

bool Layout::is_flex_item(RenderItemId id) {
  RenderItemId p;
  if (!live_parent(id, p)) return false;
  const StyleDisplay d = display(it(p).element);
  return d == StyleDisplay::Flex || d == StyleDisplay::InlineFlex || d == StyleDisplay::Grid ||
         d == StyleDisplay::InlineGrid;
}

bool Layout::render_is_root(RenderItemId id) {
  const RenderItem& r = it(id);
  return !r.parent || !st.tree.alive(*r.parent);
}

void Layout::y_shift(RenderItemId id, float dy) {
  // Shifts one box; true when it has pieces (a split text) to shift with it.
  auto shift = [&](RenderItem& r) {
    if (!keeps_fragments(r.kind)) {
      r.pos.y += dy;
      return false;
    }
    // A text, and a line break (its box is its place), move by their own position.
    if (display(r.element) == StyleDisplay::InlineText ||
        (r.boxes.empty() && is_forced_break(r.element)))
      r.pos.y += dy;
    for (Position& b : r.boxes) b.y += dy;
    return r.kind == RenderItemKind::InlineText && r.text_data && !r.text_data->pieces.empty();
  };
  RenderItem& first = it(id);
  if (!shift(first)) return;
  // Pieces of a split text are shifted with their text: an explicit stack keeps this flat.
  // A split text has a few pieces: the stack stays off the heap.
  zw::SmallVector<RenderItemId, 8> stack;
  for (RenderItemId p : first.text_data->pieces) stack.push_back(p);
  while (!stack.empty()) {
    RenderItem& r = it(stack.back());
    stack.pop_back();
    if (shift(r))
      for (RenderItemId p : r.text_data->pieces) stack.push_back(p);
  }
}

}  // namespace vellum::layout
