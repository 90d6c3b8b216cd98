// One in-flow child of a block formatting context: margin collapsing, clearance, placement
// beside floats, auto margins and the relative shift; and the baselines and vertical alignment
// of a block context box.
#include <utility>

#include "vellum/layout/el_form_styles.h"
#include "vellum/layout/layout.h"
#include "vellum/layout/lengths.h"

namespace vellum::layout {

namespace {

ContainingBlockContext narrowed(const ContainingBlockContext& c, float w) {
  ContainingBlockContext out = c;
  out.width = {w, LengthKind::Absolute};
  out.content_width = {w - (c.width.value - c.content_width.value), c.content_width.kind};
  return out;
}

bool is_out_of_flow(ElementPosition p) {
  return p == ElementPosition::Absolute || p == ElementPosition::Fixed;
}

}  // namespace

namespace {
// The adjoining margins a collapsed margin stands for, given the most negative of them.
Layout::MarginStrut strut_of(float margin, float negative) {
  Layout::MarginStrut s;
  s.negative = std::min({negative, margin, 0.0f});
  s.positive = std::max(margin - s.negative, 0.0f);
  return s;
}
}  // namespace

Layout::MarginStrut Layout::top_strut(RenderItemId id) {
  return strut_of(it(id).margins.top, it(id).top_negative);
}

Layout::MarginStrut Layout::bottom_strut(RenderItemId id) {
  return strut_of(it(id).margins.bottom, it(id).bottom_negative);
}

void Layout::set_top_margin(RenderItemId id, const MarginStrut& s) {
  it(id).margins.top = s.value();
  it(id).top_negative = s.negative;
}

bool Layout::collapses_through(RenderItemId id) {
  const RenderItem& r = it(id);
  if (r.kind != RenderItemKind::BlockContext && r.kind != RenderItemKind::InlineContext)
    return false;
  if (r.kind == RenderItemKind::InlineContext && r.inline_context &&
      !r.inline_context->lines.empty())
    return false;
  const CssProperties& p = css(r.element);
  if (!(len_zero(r.pos.height) && collapse_top_margin(id) && collapse_bottom_margin(id) &&
        !establishes_formatting_context(r.element) && !is_replaced_element(r.element) &&
        p.display != StyleDisplay::ListItem && (p.height.is_predefined() || len_zero(r.pos.height))))
    return false;
  // Its own top and bottom margins adjoin only through in-flow children whose margins adjoin
  // in turn: an empty flex, grid or table box, or an empty box that clips, inside keeps them
  // apart (the walk goes no deeper than boxes of no height).
  if (r.kind != RenderItemKind::BlockContext) return true;
  for (RenderItemId c : r.children) {
    const CssProperties& cp = css(it(c).element);
    if (display(it(c).element) == StyleDisplay::None || cp.float_side != ElementFloat::None ||
        is_out_of_flow(cp.position))
      continue;
    if (!collapses_through(c)) return false;
  }
  return true;
}

Layout::BlockFlowState Layout::layout_block_child(RenderItemId parent, RenderItemId child,
                                                  const ContainingBlockContext& context,
                                                  FormattingContext* fmt, BlockFlowState state) {
  const ElementId ce = it(child).element;
  const CssProperties& cp = css(ce);
  // 1. Clearance.
  const float cleared =
      fmt ? fmt->get_cleared_top(cp.clear, cp.float_side, state.child_top) : state.child_top;
  // 2. The child's outlines.
  calc_outlines(child, context.width.value);
  // 3. Collapsing with the parent's top margin or with the margins above (the previous
  // sibling's bottom margin and those of empty blocks between): the child's border box starts
  // below the previous border box by the largest positive margin plus the most negative one.
  const bool collapse = collapse_top_margin(parent) && state.is_first;
  const MarginStrut pmt = top_strut(parent);
  // Below the first child, clearance is measured from the child's hypothetical border edge
  // (its margins collapsed with those above): only when that lies above the floats it clears
  // does the border edge move down to their bottom.
  bool has_clearance = !len_eq(cleared, state.child_top);
  auto collapsed_top = [&](const MarginStrut& own, MarginStrut& new_pmt) {
    const float mt = own.value();
    new_pmt = pmt;
    if (collapse) {
      // A first child that clears floats reaching below the parent's content edge does not
      // collapse its margins with the parent's: its border edge sits at their bottom, as in the
      // browser (however far its margin alone would take it).
      if (has_clearance) return cleared - mt;
      new_pmt.add(own);
      return cleared - mt;
    }
    MarginStrut adjoining = state.margins;
    adjoining.add(own);
    const float border = state.child_top - state.last_margin + adjoining.value();
    const float below = fmt ? fmt->get_cleared_top(cp.clear, cp.float_side, border) : border;
    has_clearance = !len_eq(below, border);
    return below - mt;
  };
  const float mt = it(child).margins.top;
  MarginStrut new_pmt = pmt;
  float top = collapsed_top(top_strut(child), new_pmt);
  // 4. A render of the child again replaces the floats its earlier render placed.
  const uint64_t floats_before = fmt ? fmt->mark() : 0;
  auto render_again = [&](const ContainingBlockContext& c, float x) {
    if (fmt) fmt->forget_floats_since(floats_before);
    return render(child, c, fmt, x, top, false);
  };
  const ContainingBlockContext inner = narrowed(context, context.content_width.value);
  Widths w = render(child, inner, fmt, 0, top, false);
  // 5. The child's own first child may have raised its top margin.
  if (!len_eq(it(child).margins.top, mt)) {
    const MarginStrut raised = top_strut(child);
    const float again = collapsed_top(raised, new_pmt);
    if (!len_eq(again, top)) {
      top = again;
      kept_top_margin_item_ = child;
      kept_top_margin_ = raised;
      has_kept_top_margin_ = true;
      w = render_again(inner, 0);
      has_kept_top_margin_ = false;
    }
  }
  // 6. Tables at their preferred width.
  if (display(ce) == StyleDisplay::Table && len_lt(w.preferred, context.content_width.value) &&
      cp.width.is_predefined()) {
    const OutlineBase kept = std::exchange(outline_base_, {child, inner.width.value, true});
    w = render_again(narrowed(context, w.preferred), 0);
    outline_base_ = kept;
  }
  float counted = w.preferred;
  // 7. Boxes with their own formatting context are placed beside the floats.
  const bool beside = is_replaced_element(ce) || display(ce) == StyleDisplay::Table ||
                      establishes_formatting_context(ce);
  if (beside && fmt) {
    // A table of an automatic width narrows to its columns' minimum beside floats.
    // A box that clips its content narrows beside them down to its margins, borders and
    // padding (and its own fixed min-width).
    const bool table = display(ce) == StyleDisplay::Table && cp.width.is_predefined();
    const bool clips = cp.overflow != Overflow::Visible && cp.overflow != Overflow::Clip &&
                       cp.width.is_predefined() && cp.width.predef() == 0 && !table &&
                       !is_replaced_element(ce);
    float least = table ? std::min(w.minimum, records(child).table_pass.least_width) : w.minimum;
    if (clips) {
      const RenderItem& k = it(child);
      const float edges = k.borders.left + k.borders.right + k.padding.left + k.padding.right;
      float inner_least = edges;
      if (!cp.min_width.is_predefined() && cp.min_width.units() != CssUnits::Percentage &&
          cp.min_width.units() != CssUnits::Calc) {
        const float mw = units().to_pixels(cp.min_width, cp.font_metrics, 0);
        inner_least = cp.box_sizing == BoxSizing::BorderBox ? std::max(mw, edges) : mw + edges;
      }
      least = std::min(least, k.margins.left + k.margins.right + inner_least);
    }
    const FloatRequest q = float_request(child, least, context.content_width.value);
    const FloatPlacement a = fmt->place_to_left(q);
    if (a.moved) {
      RenderItem& m = it(child);
      m.pos.x = a.left + m.margins.left + m.padding.left + m.borders.left;
      m.pos.y = a.top + m.margins.top + m.padding.top + m.borders.top;
      top = a.top;
      if (state.is_first && a.went_down && collapse_top_margin(parent))
        new_pmt = top_strut(parent);
    }
    if (!len_eq(a.width, context.content_width.value) && cp.width.is_predefined()) {
      top = a.top;
      w = render_again(narrowed(context, a.width), a.left);
    }
    counted = w.preferred + (context.content_width.value - a.width);
  }
  // 8. Auto margins; right alignment in right-to-left parents.
  const float shift = calc_auto_margins(child, context.content_width.value);
  if (shift != 0) {
    it(child).pos.x += shift;
  } else if (css(it(parent).element).direction == Direction::Rtl &&
             !cp.margins.left.is_predefined() && !cp.margins.right.is_predefined()) {
    RenderItem& r = it(child);
    const float left = r.pos.x - r.margins.left - r.padding.left - r.borders.left;
    r.pos.x += context.content_width.value - (left + margin_box_width(child));
  }
  // 11. Read before the relative shift moves the box.
  BlockFlowState out;
  out.child_top = top + margin_box_height(child);
  out.last_margin = it(child).margins.bottom;
  out.margins = bottom_strut(child);
  // Percentages of the width count as 0 in the widths the content asks for (they resolve
  // against the width that those widths give).
  const float percentages = percentage_outlines_width(child);
  float asked = counted - percentages, asked_minimum = w.minimum - percentages;
  // A border-box min-width holds the padding: with its percentages at 0 the box still asks
  // for the min-width.
  const CssProperties& chp = css(ce);
  if (chp.box_sizing == BoxSizing::BorderBox && !chp.min_width.is_predefined() &&
      !percentage_like(chp.min_width) && len_gt(percentages, 0)) {
    const RenderItem& k = it(child);
    float fixed_margins = 0;
    if (!percentage_like(chp.margins.left)) fixed_margins += k.margins.left;
    if (!percentage_like(chp.margins.right)) fixed_margins += k.margins.right;
    const float least = resolve_length(chp.min_width, 0) + fixed_margins;
    asked = len_max(asked, least);
    asked_minimum = len_max(asked_minimum, least);
  }
  out.preferred = len_max(state.preferred, asked);
  out.minimum = len_max(state.minimum, asked_minimum);
  out.is_first = false;
  // A fieldset's rendered legend stands apart from the fieldset's content: the margin below
  // it (which carries the fieldset's top padding) does not collapse with the margins after it.
  if (has_tag(it(parent).element, tag_name("fieldset")) &&
      rendered_legend(doc, cx.names, it(parent).element) == ce) {
    out.last_margin = 0;
    out.margins = MarginStrut{};
  }
  // An empty box that clears floats reaching below the parent's border edge moved down by the
  // margins adjoining the box's top ends the collapsing there, even when the content above
  // takes it past the floats, as in the browser: the margins after it do not join the ones
  // before it, and a float after it sits where the box's own margins end.
  bool stops_collapse = has_clearance;
  if (!stops_collapse && !collapse && fmt && cp.clear != ElementClear::None) {
    MarginStrut adjoining = state.margins;
    adjoining.add(top_strut(child));
    const RenderItem& pr = it(parent);
    const float edge = adjoining.value() - pr.padding.top - pr.borders.top;
    stops_collapse = len_gt(fmt->get_cleared_top(cp.clear, cp.float_side, edge), edge);
  }
  const bool through = collapses_through(child);
  if (stops_collapse && through) {
    // Its top and bottom margins still adjoin: together they start at its margin edge and take
    // in the margins of what follows.
    MarginStrut all = top_strut(child);
    all.add(bottom_strut(child));
    out.child_top = top + all.value();
    out.last_margin = all.value();
    out.margins = all;
  }
  if (!stops_collapse && through) {
    // The child's top and bottom margins adjoin: they join the parent's top margin (and the
    // next child is still the first), or the margins above the next child.
    MarginStrut all = top_strut(child);
    all.add(bottom_strut(child));
    if (collapse) {
      new_pmt.add(all);
      out.child_top = state.child_top;
      out.last_margin = state.last_margin;
      out.margins = state.margins;
      out.is_first = true;
    } else {
      MarginStrut adjoining = state.margins;
      adjoining.add(all);
      out.child_top = state.child_top - state.last_margin + adjoining.value();
      out.last_margin = adjoining.value();
      out.margins = adjoining;
    }
  }
  // 9. The parent's top margin.
  set_top_margin(parent, new_pmt);
  // 10. A relative shift.
  if (cp.position == ElementPosition::Relative) apply_relative_shift(child, context);
  return out;
}

namespace {
template <typename Pick>
float block_baseline(Layout& lx, RenderItemId id, bool last, Pick pick) {
  const std::vector<RenderItemId> kids = lx.it(id).children;
  const RenderItem& r = lx.it(id);
  const float outline = r.margins.top + r.padding.top + r.borders.top;
  for (size_t n = 0; n < kids.size(); ++n) {
    const RenderItemId c = kids[last ? kids.size() - 1 - n : n];
    const ElementId ce = lx.it(c).element;
    const CssProperties& p = lx.css(ce);
    if (lx.display(ce) == StyleDisplay::None || p.float_side != ElementFloat::None ||
        is_out_of_flow(p.position))
      continue;
    // A table gives no last baseline to the box around it, as in browsers: an inline block
    // holding only a table stands on its bottom margin edge.
    if (last && lx.it(c).kind == RenderItemKind::Table) continue;
    const RenderItem& k = lx.it(c);
    // Where the flow put the child: a relative offset does not move the baseline.
    const float shifted = lx.relative_flow_shift(id, c);
    const float child_top = k.pos.y - shifted - k.margins.top - k.padding.top - k.borders.top;
    return pick(c) + child_top + outline;
  }
  const RenderItem& b = lx.it(id);
  return b.margins.top + b.borders.top + b.padding.top + b.pos.height + b.padding.bottom +
         b.borders.bottom;
}
}  // namespace

float Layout::block_context_last_baseline(RenderItemId id) {
  return block_baseline(*this, id, true, [this](RenderItemId c) { return get_last_baseline(c); });
}

float Layout::block_context_first_baseline(RenderItemId id) {
  return block_baseline(*this, id, false,
                        [this](RenderItemId c) { return get_first_baseline(c); });
}

void Layout::block_context_apply_vertical_align(RenderItemId id, float baseline_shift,
                                                bool definite_height) {
  const std::vector<RenderItemId> kids = it(id).children;
  if (kids.empty()) return;
  // The content ends at the lowest margin edge of the children; margins that collapse
  // through children after the last other one make one margin with its bottom margin, from
  // its border edge.
  // (The content top stands where an earlier alignment moved it.)
  bool any = false, placed = false;
  float content_bottom = 0, edge = it(id).vertical_shift, tail = edge;
  MarginStrut open;
  for (RenderItemId c : kids) {
    const ElementId ce = it(c).element;
    if (display(ce) == StyleDisplay::None || is_out_of_flow(css(ce).position)) continue;
    const RenderItem& k = it(c);
    any = true;
    if (collapses_through(c)) {
      open.add(top_strut(c));
      open.add(bottom_strut(c));
      tail = edge + open.value();
      continue;
    }
    // A relatively positioned child counts where the flow put it (a percentage offset of a
    // cell's height that was not definite is left in).
    ContainingBlockContext flow;
    flow.height = definite_height ? TypedLength{it(id).pos.height, LengthKind::Absolute}
                                  : TypedLength{0, LengthKind::Auto};
    const float shifted = relative_offset(css(ce), flow).second;
    if (placed) content_bottom = len_max(content_bottom, tail);
    edge = k.pos.y - shifted + k.pos.height + k.padding.bottom + k.borders.bottom;
    open = bottom_strut(c);
    tail = edge + k.margins.bottom;
    placed = true;
  }
  content_bottom = placed ? len_max(content_bottom, tail) : tail;
  // Out-of-flow children alone: the content is empty, and their static positions move with it.
  if (!any) content_bottom = 0;
  RenderItem& r = it(id);
  // Content whose negative margins end it above the top takes no height.
  const float base = std::max(content_bottom - r.vertical_shift, 0.0f);
  float shift = 0;
  if (len_gt(r.pos.height, base)) {
    const float free = r.pos.height - base;
    const VerticalAlign va = css(r.element).vertical_align;
    if (va == VerticalAlign::Bottom) shift = free;
    else if (va == VerticalAlign::Middle) shift = free * 0.5f;
  }
  if (css(r.element).vertical_align == VerticalAlign::Baseline) shift = baseline_shift;
  const float delta = shift - r.vertical_shift;
  // An out-of-flow child already placed keeps its static position in its records.
  if (delta != 0)
    for (RenderItemId c : kids) {
      if (!is_out_of_flow(css(it(c).element).position)) it(c).pos.y += delta;
      else if (it(c).placed_out_of_flow) records(c).flow_pos.y += delta;
      else it(c).pos.y += delta;
    }
  it(id).vertical_shift = shift;
}

}  // namespace vellum::layout
