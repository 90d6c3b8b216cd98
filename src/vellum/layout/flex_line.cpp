// Flex lines: resolving the flexible lengths of a line (the freeze loop), laying its items out
// at their main sizes and measuring it, main-axis auto margins, justify-content with its
// leftover pixels, and placing each item on both axes (cross auto margins, align-self, stretch).
#include "base/fatal.h"
#include "vellum/layout/layout.h"
#include "vellum/layout/lengths.h"

namespace vellum::layout {

namespace {

// The low byte of an align value.
FlexAlignItems align_of(uint32_t align) { return static_cast<FlexAlignItems>(align & 0xFF); }

bool stretches(FlexAlignItems a) {
  switch (a) {
    case FlexAlignItems::Start:
    case FlexAlignItems::End:
    case FlexAlignItems::FlexStart:
    case FlexAlignItems::FlexEnd:
    case FlexAlignItems::Center:
    case FlexAlignItems::Baseline: return false;
    default: return true;
  }
}

// An inset that resolves against the containing block's size.
bool inset_of_size(const CssLength& l) {
  return !l.is_predefined() && (l.units() == CssUnits::Percentage || l.units() == CssUnits::Calc);
}

// A min-height or max-height that resolves in `context`: set, and no percentage of a height the
// container takes from its content.
bool resolvable_limit(const CssLength& l, const ContainingBlockContext& context) {
  return !l.is_predefined() && !(context.height.is(LengthKind::Auto) && inset_of_size(l));
}

// The move of a relatively positioned item. Its insets resolve against the container's content
// box; a percentage of a height the container takes from its content acts as auto.
std::pair<float, float> relative_item_offset(const CssProperties& p,
                                             const ContainingBlockContext& context) {
  const float w = context.content_width.value;
  const bool height_definite = !context.height.is(LengthKind::Auto);
  auto vertical = [&](const CssLength& l) {
    return !l.is_predefined() && (height_definite || !inset_of_size(l));
  };
  float dx = 0, dy = 0;
  if (!p.offsets.left.is_predefined()) dx = resolve_length(p.offsets.left, w);
  else if (!p.offsets.right.is_predefined()) dx = -resolve_length(p.offsets.right, w);
  if (vertical(p.offsets.top)) dy = resolve_length(p.offsets.top, context.height.value);
  else if (vertical(p.offsets.bottom)) dy = -resolve_length(p.offsets.bottom, context.height.value);
  return {dx, dy};
}

// The share of the free cross space each auto margin of an item takes: none when the item
// overflows its line (the margins then act as 0 and the item sits at the cross start).
float cross_auto_margin(float free, const FlexItem& item) {
  const float flags = (item.auto_margin_cross_start ? 1.0f : 0.0f) +
                      (item.auto_margin_cross_end ? 1.0f : 0.0f);
  return len_gt(free, 0) ? free / flags : 0;
}

}  // namespace

bool flex_align_stretches(uint32_t align) { return stretches(align_of(align)); }

// Resolving flexible lengths (CSS Flexible Box Layout, 9.7) with factors in thousandths.
void Layout::flex_resolve_lengths(FlexLine& line, float main_size) {
  std::vector<FlexItem>& items = line.items;
  // 1. Grow or shrink.
  const float gaps =
      items.size() >= 2 ? static_cast<float>(items.size() - 1) * line.main_gap : 0;
  const float avail = main_size - gaps;
  const float used = line.main_size - gaps;
  const bool growing = len_gt(avail, used);
  // 2. Freeze the inflexible items and take the initial free space.
  float initial = avail;
  bool any_unfrozen = false;
  for (FlexItem& i : items) {
    const int32_t f = growing ? i.grow : i.shrink;
    i.frozen = f == 0 || (growing && len_gt(i.base_size, i.main_size)) ||
               (!growing && len_gt(i.main_size, i.base_size));
    i.clamp = i.frozen ? FlexClamp::Inflexible : FlexClamp::None;
    initial -= i.frozen ? i.main_size : i.base_size;
    any_unfrozen = any_unfrozen || !i.frozen;
  }
  if (!any_unfrozen) return;
  // 3. Each pass freezes at least one item.
  for (;;) {
    // a.
    float remaining = avail;
    int64_t factors = 0;
    float scaled = 0;
    for (const FlexItem& i : items) {
      remaining -= i.frozen ? i.main_size : i.base_size;
      if (i.frozen) continue;
      factors += growing ? i.grow : i.shrink;
      if (!growing) scaled += i.scaled_shrink;
    }
    // b. A sum of factors below 1 takes only that share of the initial free space.
    if (factors < 1000) {
      const float v = initial * static_cast<float>(factors) / 1000.0f;
      if (growing ? len_gt(remaining, v) : len_gt(v, remaining)) remaining = v;
    }
    // c. Each unfrozen item starts again from its flex base size, with its share of what
    // remains (none when nothing does).
    for (FlexItem& i : items) {
      if (i.frozen) continue;
      i.main_size = i.base_size;
      if (len_zero(remaining)) continue;
      if (growing)
        i.main_size += remaining * static_cast<float>(i.grow) / static_cast<float>(factors);
      else if (scaled >= kTolerance)
        i.main_size += remaining * i.scaled_shrink / scaled;
    }
    // d. Fix min and max violations: clamped by the maximum, then the minimum, which wins.
    float total = 0;
    for (FlexItem& i : items) {
      if (i.frozen) continue;
      float clamped = i.main_size;
      if (i.max_size && len_gt(clamped, *i.max_size)) clamped = *i.max_size;
      if (len_gt(i.min_size, clamped)) clamped = i.min_size;
      if (len_gt(clamped, i.main_size)) i.clamp = FlexClamp::MinViolation;
      else if (len_lt(clamped, i.main_size)) i.clamp = FlexClamp::MaxViolation;
      else continue;
      total += clamped - i.main_size;
      i.main_size = clamped;
    }
    // e.
    if (len_zero(total)) return;
    // f.
    const FlexClamp k = total > 0 ? FlexClamp::MinViolation : FlexClamp::MaxViolation;
    bool left = false;
    for (FlexItem& i : items) {
      if (i.frozen) continue;
      if (i.clamp == k) {
        i.frozen = true;
      } else {
        i.clamp = FlexClamp::None;
        left = true;
      }
    }
    // g.
    if (!left) return;
  }
}

bool Layout::children_read_auto_height(RenderItemId id) {
  for (RenderItemId c : it(id).children)
    if (const RenderItem* k = st.tree.get(c); k && !k->auto_height_unread) return true;
  return false;
}

ContainingBlockContext Layout::flex_line_context(const FlexItem& item,
                                                 const ContainingBlockContext& context) {
  ContainingBlockContext c = narrowed_context(context, item.sized_width);
  if (item.is_row) {
    c.size_mode = kExactWidth;
  } else {
    c.height.value = item.sized_height;
    c.size_mode = kExactWidth | kExactHeight | kNoWidthLimits |
                  (item.main_size_indefinite() ? kIndefiniteHeight : 0);
    // Across a column an auto-width table is at its fit-content width until it is stretched.
    const RenderItem& r = it(item.item);
    const CssLength& w = css(r.element).width;
    if (r.kind == RenderItemKind::Table && w.is_predefined() && w.predef() == 0)
      c.size_mode |= kFitWidth;
  }
  return c;
}

void Layout::flex_size_line(FlexLine& line, bool fit, bool is_row,
                            const ContainingBlockContext& context, float main_size,
                            FormattingContext* fmt) {
  // Part A.
  if (!fit) flex_resolve_lengths(line, main_size);
  // Part B: measuring the line.
  line.main_size = line.cross_size = 0;
  line.first_baseline = line.last_baseline = {};
  const size_t gaps = line.items.empty() ? 0 : line.items.size() - 1;
  if (is_row) {
    // 1. The maximum cross size.
    std::optional<float> max_cross;
    // A single line is as tall as a definite height (which its limits hold already), else at
    // most the max-height. A height that taller content exceeds (an aspect ratio's) is the
    // least, which stretched items take and others may exceed.
    const bool exceedable = (context.size_mode & kContentHeight) != 0;
    if (!line.multi_line) {
      if (!context.height.is(LengthKind::Auto) && !exceedable) max_cross = context.height.value;
      else if (!context.max_height.is(LengthKind::None)) max_cross = context.max_height.value;
    }
    const bool stretch_to_height =
        !line.multi_line && exceedable && !context.height.is(LengthKind::Auto);
    // 2. Render each item at its main size; track the baselines and the tallest.
    std::optional<float> first_top, first_bottom, last_top, last_bottom;
    float tallest = 0;
    for (FlexItem& i : line.items) {
      // An item with a cross auto margin takes no part in baseline alignment.
      const FlexAlignItems a = i.auto_margin_cross_start || i.auto_margin_cross_end
                                   ? FlexAlignItems::FlexStart
                                   : align_of(i.align);
      // An aspect ratio gives an auto height from this width; taller content exceeds it
      // under an automatic minimum height.
      i.sized_width = i.main_size - render_offset_width(i.item);
      // Baselines read the item's children, so a baseline-aligned item is laid out now; the
      // others are only sized and laid out once, when placed.
      if (a == FlexAlignItems::Baseline) {
        render(i.item, flex_line_context(i, context), fmt, 0, 0, false);
      } else {
        size_box(i.item, flex_line_context(i, context), fmt, 0, 0);
        i.render_pending = true;
      }
      const float h = margin_box_height(i.item);
      if (a == FlexAlignItems::Baseline && (i.align & kLastBaselineFlag)) {
        line.last_baseline.kind = line.reverse_cross ? BaselineKind::Top : BaselineKind::Bottom;
        const float b = item_baseline(i.item, false);
        if (!last_top || len_lt(-b, *last_top)) last_top = -b;
        if (!last_bottom || len_gt(h - b, *last_bottom)) last_bottom = h - b;
      } else if (a == FlexAlignItems::Baseline) {
        line.first_baseline.kind = line.reverse_cross ? BaselineKind::Bottom : BaselineKind::Top;
        const float b = item_baseline(i.item, true);
        if (!first_top || len_lt(-b, *first_top)) first_top = -b;
        if (!first_bottom || len_gt(h - b, *first_bottom)) first_bottom = h - b;
      } else if (stretch_to_height && stretches(a) &&
                 css(it(i.item).element).height.is_predefined()) {
        // Stretched, its content does not make the line taller, but its outlines do.
        const RenderItem& r = it(i.item);
        tallest = len_max(tallest, r.margins.top + r.margins.bottom + r.padding.top +
                                       r.padding.bottom + r.borders.top + r.borders.bottom);
      } else if (len_gt(h, tallest)) {
        tallest = h;
      }
      line.main_size += margin_box_width(i.item);
    }
    if (stretch_to_height) tallest = len_max(tallest, context.height.value);
    // 3. Add the gaps.
    line.main_size += static_cast<float>(gaps) * line.main_gap;
    // 4. The cross size, held to the maximum.
    float cross = first_bottom.value_or(0) - first_top.value_or(0);
    const float last_cross = last_bottom.value_or(0) - last_top.value_or(0);
    if (len_gt(last_cross, cross)) cross = last_cross;
    if (len_gt(tallest, cross)) cross = tallest;
    line.cross_size = max_cross && len_gt(cross, *max_cross) ? *max_cross : cross;
    // 5. The baselines' values.
    auto value = [](const FlexBaseline& b, std::optional<float> top,
                    std::optional<float> bottom) {
      if (b.kind == BaselineKind::Bottom) return bottom.value_or(0);
      if (b.kind == BaselineKind::Top) return -top.value_or(0);
      return 0.0f;
    };
    line.first_baseline.value = value(line.first_baseline, first_top, first_bottom);
    line.last_baseline.value = value(line.last_baseline, last_top, last_bottom);
    return;
  }
  // Column container. 1.
  std::optional<float> max_cross;
  if (!line.multi_line &&
      !(context.width.is(LengthKind::Auto) && context.max_width.is(LengthKind::None))) {
    if (context.width.is(LengthKind::Auto)) max_cross = context.max_width.value;
    else if (context.max_width.is(LengthKind::None)) max_cross = context.width.value;
    else max_cross = len_gt(context.max_width.value, context.width.value) ? context.max_width.value
                                                                          : context.width.value;
  }
  // 2. Render each item in the container's context; the widest gives the cross size.
  const float cw = context.content_width.value;
  for (FlexItem& i : line.items) {
    const CssProperties& p = css(it(i.item).element);
    // Only the preferred width of an auto-width item is read here, so a width-stable one
    // need not be sized at this width unless it is wider than the container.
    auto preferred = [&](const ContainingBlockContext& c, Widths& sized) {
      std::optional<float> fits;
      if (p.width.is_predefined()) fits = fitting_preferred_width(i.item, c, fmt);
      sized = fits && !len_gt(*fits, cw) ? Widths{*fits, *fits} : size_box(i.item, c, fmt, 0, 0);
      return fits;
    };
    // A height of the item's own is its children's base for what it asks for, though a
    // definite flex basis sets its main size.
    ContainingBlockContext own = context;
    if (!p.height.is_predefined() && children_read_auto_height(i.item) &&
        (!percentage_like(p.height) || !context.height.is(LengthKind::Auto)))
      if (const std::optional<float> h = flex_item_definite_height(i, context)) {
        own.height = {*h, LengthKind::Absolute};
        own.size_mode |= kExactHeight;
      }
    Widths sized;
    const std::optional<float> fits = preferred(own, sized);
    const float w = fits ? *fits : sized.preferred;
    const float offset = render_offset_width(i.item);
    // An auto width fits the content into the container: at most its preferred width, at
    // least its minimum.
    float outer = p.width.is_predefined() ? len_min(w, len_max(sized.minimum, cw))
                                          : margin_box_width(i.item);
    // Content that reads the item's height fits it to the content laid out at its flexed
    // height, when that is definite (what the item asks for reads its own height).
    if (p.width.is_predefined() && !i.main_size_indefinite() &&
        children_read_auto_height(i.item)) {
      ContainingBlockContext flexed = context;
      flexed.height = {i.main_size - render_offset_height(i.item), LengthKind::Absolute};
      flexed.size_mode |= kExactHeight;
      Widths at;
      const std::optional<float> f = preferred(flexed, at);
      outer = len_min(f ? *f : at.preferred, len_max(at.minimum, cw));
    }
    // A table that is not stretched lays itself out to that width, though one without columns
    // drops the spacing it asks for.
    const bool table = it(i.item).kind == RenderItemKind::Table;
    const bool stretched = flex_align_stretches(i.align) && !i.auto_margin_cross_start &&
                           !i.auto_margin_cross_end;
    if (table && !stretched && p.width.is_predefined() && !(p.aspect_ratio > 0)) {
      if (fits && !len_gt(*fits, cw)) size_box(i.item, context, fmt, 0, 0);
      outer = len_min(outer, margin_box_width(i.item));
    }
    // What the container asks for the item when sized to its content: its preferred width with
    // percentages of the container's width at 0 (a percentage width is the content's, and a
    // percentage limit holds nothing).
    const float percentages = percentage_outlines_width(i.item);
    float asked = w - percentages;
    // An item of an auto width and an aspect ratio is as wide as its height gives, where a
    // single line does not stretch it (and in a wrapping container), and one of a set height
    // under an automatic minimum width at least as wide as its content's minimum; it asks for
    // that width in a single line only (in a wrapping container its height is its line's).
    if (p.aspect_ratio > 0 && p.width.is_predefined()) {
      float ratio_outer = std::max((i.main_size - render_offset_height(i.item)) * p.aspect_ratio -
                                       box_sizing_width(i.item),
                                   0.0f) +
                          offset + box_sizing_width(i.item);
      // A percentage height is a set one once the container's height resolves it.
      const bool height_set = !p.height.is_predefined() &&
                              (!percentage_like(p.height) || !context.height.is(LengthKind::Auto));
      if (p.min_width.is_predefined() && p.overflow == Overflow::Visible && height_set) {
        const RenderItem& r = it(i.item);
        ContainingBlockContext n = narrowed_context(
            context, r.margins.left + r.margins.right + r.borders.left + r.borders.right +
                         r.padding.left + r.padding.right);
        n.size_mode = kContentSize | kIntrinsicContent;
        const Widths least = measure(i.item, n, fmt, 0, 0, false, nullptr);
        ratio_outer = len_max(ratio_outer, len_min(least.preferred, least.minimum));
      }
      if (!(i.single_line && flex_align_stretches(i.align) && !i.auto_margin_cross_start &&
            !i.auto_margin_cross_end)) {
        outer = ratio_outer;
        if (i.single_line) asked = ratio_outer - percentages;
      } else {
        // Stretched, it asks for its content's width within its min-height and max-height
        // through the ratio.
        const float ch = context.height.value;
        const bool definite = !context.height.is(LengthKind::Auto);
        auto through = [&](const CssLength& l) {
          return std::max(resolve_length(l, ch) - box_sizing_height(i.item), 0.0f) *
                     p.aspect_ratio +
                 box_sizing_width(i.item) + offset - percentages;
        };
        if (!p.max_height.is_predefined() && (definite || !percentage_like(p.max_height)))
          asked = len_min(asked, through(p.max_height));
        if (!p.min_height.is_predefined() && (definite || !percentage_like(p.min_height)))
          asked = len_max(asked, through(p.min_height));
      }
    }
    // A border-box limit is never below the padding and borders it holds.
    auto limit = [&](const CssLength& l) {
      return std::max(resolve_length(l, cw), box_sizing_width(i.item)) + offset;
    };
    if (!p.max_width.is_predefined()) {
      const float cap = limit(p.max_width);
      if (len_gt(outer, cap)) outer = cap;
      if (!percentage_like(p.max_width)) asked = len_min(asked, cap - percentages);
    }
    if (!p.min_width.is_predefined()) {
      const float floor = limit(p.min_width);
      if (len_lt(outer, floor)) outer = floor;
      if (!percentage_like(p.min_width)) asked = len_max(asked, floor - percentages);
    }
    // A table is never narrower than its columns' minimum, whatever its limits.
    std::optional<float> table_least;
    if (const std::optional<float> columns = table_min_content_width(i.item)) {
      const RenderItem& r = it(i.item);
      table_least = *columns + r.margins.left + r.margins.right - percentages;
      asked = len_max(asked, *table_least);
    }
    i.sized_width = outer - offset;
    i.contribution = asked;
    float least = (p.width.is_predefined() || percentage_like(p.width) ? sized.minimum : w) -
                  percentages;
    if (!p.max_width.is_predefined() && !percentage_like(p.max_width))
      least = len_min(least, limit(p.max_width) - percentages);
    if (!p.min_width.is_predefined() && !percentage_like(p.min_width))
      least = len_max(least, limit(p.min_width) - percentages);
    if (table_least) least = len_max(least, *table_least);
    i.min_contribution = len_min(least, asked);
    i.sized_height = i.main_size - render_offset_height(i.item);
    size_box(i.item, flex_line_context(i, context), fmt, 0, 0);
    i.render_pending = true;
    line.main_size += margin_box_height(i.item);
    line.cross_size = len_max(line.cross_size, margin_box_width(i.item));
  }
  // Items aligned by a baseline line their border boxes' left edges up: the line is at least
  // as wide as the widest margins before that edge and the widest boxes after it.
  for (const bool last : {false, true}) {
    float before = 0, after = 0;
    bool any = false;
    for (const FlexItem& i : line.items) {
      if (align_of(i.align) != FlexAlignItems::Baseline || i.auto_margin_cross_start ||
          i.auto_margin_cross_end || ((i.align & kLastBaselineFlag) != 0) != last)
        continue;
      const float left = it(i.item).margins.left;
      before = any ? len_max(before, left) : left;
      after = any ? len_max(after, margin_box_width(i.item) - left) : margin_box_width(i.item) - left;
      any = true;
    }
    if (any) line.cross_size = len_max(line.cross_size, before + after);
  }
  // A wrapping container's line that is wider than the container gives the items it does not
  // stretch its width to fit their content into (never narrower than they are).
  if (line.multi_line && len_gt(line.cross_size, cw)) {
    for (FlexItem& i : line.items) {
      const CssProperties& p = css(it(i.item).element);
      const bool stretched = flex_align_stretches(i.align) && !i.auto_margin_cross_start &&
                             !i.auto_margin_cross_end;
      if (stretched || !p.width.is_predefined() || p.aspect_ratio > 0 ||
          it(i.item).kind == RenderItemKind::Table)
        continue;
      const Widths sized = size_box(i.item, context, fmt, 0, 0);
      const float offset = render_offset_width(i.item);
      auto limit = [&](const CssLength& l) {
        return std::max(resolve_length(l, cw), box_sizing_width(i.item)) + offset;
      };
      float outer = len_min(sized.preferred, len_max(sized.minimum, line.cross_size));
      if (!p.max_width.is_predefined()) outer = len_min(outer, limit(p.max_width));
      if (!p.min_width.is_predefined()) outer = len_max(outer, limit(p.min_width));
      if (len_gt(outer - offset, i.sized_width)) i.sized_width = outer - offset;
      size_box(i.item, flex_line_context(i, context), fmt, 0, 0);
    }
  }
  // 3. Add the gaps; the cross size is held to the maximum.
  line.main_size += static_cast<float>(gaps) * line.main_gap;
  if (max_cross && len_gt(line.cross_size, *max_cross)) line.cross_size = *max_cross;
}

bool Layout::flex_distribute_main_auto_margins(FlexLine& line, float free) {
  if (!(free >= kTolerance) ||
      (line.auto_margin_start_count == 0 && line.auto_margin_end_count == 0))
    return false;
  int64_t count = 0;
  for (const FlexItem& i : line.items)
    count += (i.auto_margin_main_start ? 1 : 0) + (i.auto_margin_main_end ? 1 : 0);
  ZW_ASSERT(count <= INT32_MAX, "a count of auto margins within i32");
  if (count == 0) return false;
  const float share = free / static_cast<float>(count);
  for (FlexItem& i : line.items)
    for (std::optional<float>* m : {&i.auto_margin_main_start, &i.auto_margin_main_end})
      if (*m) {
        **m = share;
        i.main_size += share;
        line.main_size += share;
      }
  return true;
}

float Layout::flex_place_items(FlexLine& line, FlexJustifyContent justify, bool is_row,
                               const ContainingBlockContext& context, float main_size,
                               FormattingContext* fmt) {
  // 1. Distribute the main auto margins; note the largest cross margins of a column's items
  // that baseline alignment lines up.
  flex_distribute_main_auto_margins(line, main_size - line.main_size);
  if (!is_row) {
    line.first_group = line.last_group = {};
    for (const FlexItem& i : line.items) {
      if (align_of(i.align) != FlexAlignItems::Baseline || i.auto_margin_cross_start ||
          i.auto_margin_cross_end)
        continue;
      const RenderItem& r = it(i.item);
      FlexBaselineGroup& g = (i.align & kLastBaselineFlag) ? line.last_group : line.first_group;
      const float after = margin_box_width(i.item) - r.margins.left;
      g.before = g.any ? len_max(g.before, r.margins.left) : r.margins.left;
      g.after = g.any ? len_max(g.after, after) : after;
      g.any = true;
    }
  }
  // 2. The free space.
  const float free = main_size - line.main_size;
  const float n = static_cast<float>(line.items.size());
  // 3. Fallbacks, then the justification table.
  const bool cramped = line.items.size() == 1 || len_lt(free, 0);
  if (justify == FlexJustifyContent::SpaceBetween && cramped)
    justify = FlexJustifyContent::FlexStart;
  // space-around and space-evenly fall back to safe centring: an overflowing line starts at
  // the start edge, which a reversed direction does not move.
  if ((justify == FlexJustifyContent::SpaceAround || justify == FlexJustifyContent::SpaceEvenly) &&
      len_lt(free, 0))
    justify = FlexJustifyContent::Start;
  if ((justify == FlexJustifyContent::SpaceAround || justify == FlexJustifyContent::SpaceEvenly) &&
      cramped)
    justify = FlexJustifyContent::Center;
  float offset = 0, before = 0, after = 0, leftover = 0;
  switch (justify) {
    case FlexJustifyContent::FlexEnd: offset = line.reverse_main ? 0 : free; break;
    case FlexJustifyContent::Center: offset = free * 0.5f; break;
    case FlexJustifyContent::SpaceBetween:
      after = free / (n - 1);
      leftover = free - (n - 1) * after;
      break;
    case FlexJustifyContent::SpaceAround:
      before = after = free / (2 * n);
      leftover = free - 2 * n * before;
      break;
    case FlexJustifyContent::SpaceEvenly:
      before = free / (n + 1);
      leftover = free - (n + 1) * before;
      break;
    case FlexJustifyContent::Start:
    case FlexJustifyContent::Left: break;
    case FlexJustifyContent::End:
    case FlexJustifyContent::Right: offset = free; break;
    default: offset = line.reverse_main ? free : 0; break;
  }
  // 4. Place the items in order.
  float pos = offset, bottom = 0;
  for (FlexItem& i : line.items) {
    pos += before;
    if (len_gt(before, 0) && len_gt(leftover, 0)) {
      pos += 1;
      leftover -= 1;
    }
    flex_item_place(i, line, context, fmt, pos);
    pos += (is_row ? margin_box_width(i.item) : margin_box_height(i.item)) + after + line.main_gap;
    if (len_gt(after, 0) && len_gt(leftover, 0)) {
      pos += 1;
      leftover -= 1;
    }
    RenderItem& r = it(i.item);
    const float b = r.pos.y - r.margins.top - r.padding.top - r.borders.top + margin_box_height(i.item);
    if (len_gt(b, bottom)) bottom = b;
    // A relative offset moves the item after the line is laid out, as if it were not there.
    const CssProperties& p = css(r.element);
    if (p.position == ElementPosition::Relative) {
      const auto [dx, dy] = relative_item_offset(p, context);
      r.pos.x += dx;
      r.pos.y += dy;
      i.relative_dy = dy;
    }
  }
  // 5. The lowest bottom.
  return bottom;
}

void Layout::flex_item_place(FlexItem& item, const FlexLine& line,
                             const ContainingBlockContext& context, FormattingContext* fmt,
                             float main_pos) {
  const RenderItemId id = item.item;
  const CssProperties& p = css(it(id).element);
  const bool border_box = p.box_sizing == BoxSizing::BorderBox;
  const FlexAlignItems a = align_of(item.align);
  const float cs = line.cross_start, size = line.cross_size;
  // An item that measuring the line only sized is laid out now in its line context, unless
  // the stretch below lays it out anew.
  const bool cross_auto = item.auto_margin_cross_start || item.auto_margin_cross_end;
  // A row item whose aspect ratio's height its content exceeds (an automatic minimum height)
  // stays as it is in a line that this content sized to its own height: the content's
  // percentages keep the ratio's height as their base.
  const bool content_holds =
      item.is_row && stretches(a) && !cross_auto && p.aspect_ratio > 0 &&
      (line.multi_line || context.height.is(LengthKind::Auto)) && p.height.is_predefined() &&
      p.min_height.is_predefined() &&
      (p.overflow == Overflow::Visible || p.overflow == Overflow::Clip) &&
      content_exceeds_ratio_height(id) && len_eq(size, margin_box_height(id));
  const bool restretched = stretches(a) && !cross_auto && !content_holds &&
                           (item.is_row ? p.height.is_predefined() : true);
  if (item.render_pending && !restretched)
    render_placed(id, flex_line_context(item, context), fmt, 0, 0);
  item.render_pending = false;
  if (item.is_row) {
    // 1. Main auto margins.
    RenderItem& r = it(id);
    if (item.auto_margin_main_start) r.margins.left = *item.auto_margin_main_start;
    if (item.auto_margin_main_end) r.margins.right = *item.auto_margin_main_end;
    // 2. The main position.
    r.pos.x = main_pos + r.margins.left + r.padding.left + r.borders.left;
    // 3. Cross auto margins centre within the line's size from the content top.
    if (item.auto_margin_cross_start || item.auto_margin_cross_end) {
      const float m = cross_auto_margin(size - margin_box_height(id), item);
      RenderItem& w = it(id);
      if (item.auto_margin_cross_start) w.margins.top = m;
      w.pos.y = cs + w.margins.top + w.borders.top + w.padding.top;
      if (item.auto_margin_cross_end) w.margins.bottom = m;
      return;
    }
    // 4. Otherwise align on the cross axis.
    const float outer = margin_box_height(id);
    const float off = r.margins.top + r.padding.top + r.borders.top;
    auto start = [&] { it(id).pos.y = cs + off; };
    auto end = [&] { it(id).pos.y = cs + size - outer + off; };
    switch (a) {
      case FlexAlignItems::Start: start(); return;
      case FlexAlignItems::End: end(); return;
      case FlexAlignItems::FlexStart: line.reverse_cross ? end() : start(); return;
      case FlexAlignItems::FlexEnd: line.reverse_cross ? start() : end(); return;
      case FlexAlignItems::Center: it(id).pos.y = size * 0.5f + cs - outer * 0.5f + off; return;
      case FlexAlignItems::Baseline: {
        const bool last = (item.align & kLastBaselineFlag) != 0;
        const FlexBaseline L = last ? line.last_baseline : line.first_baseline;
        const float b = item_baseline(id, !last);
        const float q = L.kind == BaselineKind::Top ? L.value : size - L.value;
        it(id).pos.y = cs + q - b + off;
        return;
      }
      default: break;
    }
    // An item of a definite height is not stretched: it sits at the line's cross start, which
    // wrap-reverse puts at its bottom.
    if (!p.height.is_predefined() || content_holds) {
      line.reverse_cross ? end() : start();
      return;
    }
    it(id).pos.y = cs + off;
    // Stretch: lay the item out again at the line's cross size.
    const RenderItem& s = it(id);
    const float ph = s.padding.left + s.padding.right + s.borders.left + s.borders.right;
    const float pv = s.padding.top + s.padding.bottom + s.borders.top + s.borders.bottom;
    ContainingBlockContext c = narrowed_context(context, s.pos.width + (border_box ? ph : 0));
    c.height.value = size - (s.margins.top + s.margins.bottom + pv) + (border_box ? pv : 0);
    // The stretched height within the item's limits, which resolve against the container.
    if (resolvable_limit(p.max_height, context))
      c.height.value = len_min(c.height.value, resolve_length(p.max_height, context.height.value));
    if (resolvable_limit(p.min_height, context))
      c.height.value = len_max(c.height.value, resolve_length(p.min_height, context.height.value));
    c.size_mode = kExactWidth | kExactHeight;
    render_placed(id, c, fmt, s.pos.x - s.margins.left - s.padding.left - s.borders.left, cs);
    RenderItem& w = it(id);
    if (item.auto_margin_main_start) {
      w.margins.left = *item.auto_margin_main_start;
      w.pos.x += w.margins.left;
    }
    if (item.auto_margin_main_end) w.margins.right = *item.auto_margin_main_end;
    // One its max-height holds shorter than the line sits at the cross start, which
    // wrap-reverse puts at the line's bottom.
    if (line.reverse_cross)
      w.pos.y = cs + size - margin_box_height(id) + w.margins.top + w.padding.top + w.borders.top;
    return;
  }
  // Column container. 1.
  {
    RenderItem& r = it(id);
    if (item.auto_margin_main_start) r.margins.top = *item.auto_margin_main_start;
    if (item.auto_margin_main_end) r.margins.bottom = *item.auto_margin_main_end;
    r.pos.y = main_pos + r.margins.top + r.padding.top + r.borders.top;
  }
  // 2. Cross auto margins take the free space of the line; the item keeps the width it was
  // laid out at.
  if (cross_auto) {
    const float m = cross_auto_margin(size - margin_box_width(id), item);
    RenderItem& w = it(id);
    if (item.auto_margin_cross_start) w.margins.left = m;
    if (item.auto_margin_cross_end) w.margins.right = m;
    w.pos.x = cs + w.margins.left + w.padding.left + w.borders.left;
    return;
  }
  // 3. Otherwise align on the cross axis.
  const RenderItem& r = it(id);
  const float outer = margin_box_width(id);
  const float off = r.margins.left + r.padding.left + r.borders.left;
  auto start = [&] { it(id).pos.x = cs + off; };
  auto end = [&] { it(id).pos.x = cs + size - outer + off; };
  switch (a) {
    case FlexAlignItems::Start: start(); return;
    case FlexAlignItems::End: end(); return;
    case FlexAlignItems::FlexStart: line.reverse_cross ? end() : start(); return;
    case FlexAlignItems::FlexEnd: line.reverse_cross ? start() : end(); return;
    case FlexAlignItems::Center: it(id).pos.x = size * 0.5f + cs - outer * 0.5f + off; return;
    case FlexAlignItems::Baseline: {
      // A column's items have no baseline across it: those aligned by it line their border
      // boxes' left edges up as a group that sits at the line's cross start (its cross end for
      // the last baseline), which wrap-reverse swaps.
      const bool last = (item.align & kLastBaselineFlag) != 0;
      const FlexBaselineGroup& g = last ? line.last_group : line.first_group;
      const float left = last == line.reverse_cross ? cs + g.before : cs + size - g.after;
      const RenderItem& b = it(id);
      it(id).pos.x = left + b.borders.left + b.padding.left;
      return;
    }
    default: break;
  }
  // Stretch: always laid out again across the line. An auto width fills the line within the
  // item's min and max widths; a width of its own, like those limits, resolves against the
  // container, not against what the item's outlines leave of it.
  const float ph = r.padding.left + r.padding.right + r.borders.left + r.borders.right;
  const float pv = r.padding.top + r.padding.bottom + r.borders.top + r.borders.bottom;
  ContainingBlockContext c = context;
  c.size_mode = kExactHeight;
  if (p.width.is_predefined()) {
    const float cw = context.content_width.value;
    float w = size - (r.margins.left + r.margins.right) - (border_box ? 0 : ph);
    if (!p.max_width.is_predefined()) w = len_min(w, resolve_length(p.max_width, cw));
    if (!p.min_width.is_predefined()) w = len_max(w, resolve_length(p.min_width, cw));
    c = narrowed_context(context, w);
    // The limits are in the width already.
    const bool limited = !p.max_width.is_predefined() || !p.min_width.is_predefined();
    c.size_mode = kExactHeight | kExactWidth | (limited ? kNoWidthLimits : 0);
  }
  c.height.value = r.pos.height + (border_box ? pv : 0);
  if (item.main_size_indefinite()) c.size_mode |= kIndefiniteHeight;
  render_placed(id, c, fmt, cs, r.pos.y - r.margins.top - r.padding.top - r.borders.top);
  RenderItem& w = it(id);
  if (item.auto_margin_main_start) {
    w.margins.top = *item.auto_margin_main_start;
    w.pos.y += w.margins.top;
  }
  if (item.auto_margin_main_end) w.margins.bottom = *item.auto_margin_main_end;
  // An item of a definite width, or one its max-width holds narrower than the line, sits at
  // the line's cross start, which wrap-reverse puts at its right.
  if (line.reverse_cross)
    w.pos.x = cs + size - margin_box_width(id) + w.margins.left + w.padding.left + w.borders.left;
}

}  // namespace vellum::layout
