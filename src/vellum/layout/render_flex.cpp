// Flex containers: collecting and ordering the items, breaking them into lines, sizing and
// aligning the lines on the cross axis (align-content, wrap-reverse, gaps), handing each line to
// the line operations (flex_line.cpp) and the baseline a flex container reports.
#include <algorithm>
#include <optional>

#include "base/fatal.h"
#include "vellum/layout/layout.h"
#include "vellum/layout/lengths.h"

namespace vellum::layout {

namespace {

bool is_out_of_flow(ElementPosition p) {
  return p == ElementPosition::Absolute || p == ElementPosition::Fixed;
}

// A gap along the axis whose percentages resolve against `base` (only when `resolves`).
float gap_length(const CssLength& l, float base, bool resolves) {
  if (l.is_predefined()) return 0;
  switch (l.units()) {
    case CssUnits::Percentage:
      return resolves ? clamp_px(finite_or_zero(base * l.val() / 100)) : 0;
    case CssUnits::Calc: return finite_or_zero(css_length::calc_evaluate(l.calc(), nullptr, 0));
    default: return l.val();
  }
}

}  // namespace

Widths Layout::flex_render_content(RenderItemId id, const ContainingBlockContext& container,
                                   FormattingContext* fmt) {
  // The items' percentage margins and padding resolve against the container's content width,
  // whatever width an item is laid out at.
  ContainingBlockContext context = container;
  context.outline_base = container.content_width.value;
  // The items' containing block is the content box: a border-box width holds the padding and
  // borders, and a border-box height that they exceed leaves no room.
  context.width.value = context.content_width.value;
  if (!context.height.is(LengthKind::Auto) && len_lt(context.height.value, 0))
    context.height.value = 0;
  const ElementId e = it(id).element;
  const CssProperties& p = css(e);
  it(id).pos.height = 0;
  // 1. The main axis and its size.
  bool is_row = true, reverse_main = false, single_line = p.flex_wrap == FlexWrap::Nowrap,
       fit = false, ratio_lines = false;
  float main_size = context.content_width.value;
  switch (p.flex_direction) {
    case FlexDirection::Column:
    case FlexDirection::ColumnReverse: {
      is_row = false;
      reverse_main = p.flex_direction == FlexDirection::ColumnReverse;
      const bool max_definite = context.max_height.is(LengthKind::Absolute) ||
                                context.max_height.is(LengthKind::Percentage);
      if (!context.height.is(LengthKind::Auto) && !(context.size_mode & kContentHeight)) {
        // The box has taken its padding and borders out of a border-box height already.
        // Held to max-height, then to min-height, which wins.
        main_size = context.height.value;
        if (max_definite && len_gt(main_size, context.max_height.value))
          main_size = context.max_height.value;
        if (!context.min_height.is(LengthKind::None) && len_lt(main_size, context.min_height.value))
          main_size = context.min_height.value;
      } else {
        // A height that taller content exceeds (an aspect ratio's) is a minimum.
        main_size = context.height.is(LengthKind::Auto) ? 0 : context.height.value;
        if (!context.min_height.is(LengthKind::None) && len_lt(main_size, context.min_height.value))
          main_size = context.min_height.value;
        single_line = true;
        fit = true;
        if (p.flex_wrap != FlexWrap::Nowrap && p.aspect_ratio > 0 &&
            (context.size_mode & kContentHeight) && !context.min_height.is(LengthKind::None)) {
          // The height an aspect ratio gives (held to the max-height) is definite: the lines
          // break at it.
          single_line = false;
          ratio_lines = true;
          main_size = context.min_height.value;
        } else if (max_definite && p.flex_wrap != FlexWrap::Nowrap) {
          single_line = false;
          main_size = context.max_height.value;
        }
        // Measured for its content (or for a flex basis that leaves its height out), a wrapping
        // column breaks its lines at its own height all the same: the content is its longest
        // line.
        if (p.flex_wrap != FlexWrap::Nowrap && !(p.aspect_ratio > 0)) {
          std::optional<float> own;
          if (!context.height.is(LengthKind::Auto)) {
            own = context.height.value;
          } else if (!p.height.is_predefined() && !percentage_like(p.height)) {
            own = std::max(resolve_length(p.height, 0) - box_sizing_height(id), 0.0f);
            if (max_definite) own = len_min(*own, context.max_height.value);
            if (!context.min_height.is(LengthKind::None))
              own = len_max(*own, context.min_height.value);
          }
          if (own) {
            single_line = false;
            main_size = *own;
          }
        }
      }
      break;
    }
    case FlexDirection::RowReverse: reverse_main = true; break;
    default: break;
  }
  // 2-3. Build the lines and hold their items.
  std::vector<FlexLine> lines =
      flex_build_lines(id, context, fmt, main_size, is_row, single_line);
  // A column sized by its content is as tall as its longest line within its min and max heights
  // (the minimum wins); its items flex in that height.
  if (fit) {
    float used = 0;
    for (const FlexLine& l : lines) used = len_max(used, l.main_size);
    if (context.max_height.is(LengthKind::Absolute) ||
        context.max_height.is(LengthKind::Percentage))
      used = len_min(used, context.max_height.value);
    if (!context.min_height.is(LengthKind::None)) used = len_max(used, context.min_height.value);
    if (!context.height.is(LengthKind::Auto)) used = len_max(used, context.height.value);
    main_size = used;
    fit = false;
  }
  flex_hold_lines(id, lines);
  // 4. Lay the lines out.
  Widths widths =
      flex_layout_lines(id, lines, main_size, context, fmt, fit, is_row, reverse_main);
  // That height follows the width: what the column asks of its container is the width of its
  // items on one line, as without a height.
  if (ratio_lines && lines.size() > 1) {
    float asked = 0;
    for (const FlexLine& l : lines)
      for (const FlexItem& i : l.items) asked = len_max(asked, i.contribution);
    widths.preferred = asked;
    widths.minimum = len_min(widths.minimum, asked);
  }
  // 5. Store the lines.
  records(id).flex_lines = std::move(lines);
  return widths;
}

std::vector<FlexLine> Layout::flex_build_lines(RenderItemId id,
                                               const ContainingBlockContext& context,
                                               FormattingContext* fmt, float main_size,
                                               bool is_row, bool single_line) {
  const CssProperties& p = css(it(id).element);
  // 1. The main gap: column-gap in a row, row-gap in a column.
  const float gap = is_row ? gap_length(p.column_gap, context.content_width.value, true)
                           : gap_length(p.row_gap, main_size, !context.height.is(LengthKind::Auto));
  // 2. Collect the items.
  bool sort = false;
  std::vector<FlexItem> items = flex_collect_items(id, context, fmt, is_row, sort);
  // 3. Stable by (order, src_order): src_order already follows document order.
  if (sort && items.size() >= 2)
    std::stable_sort(items.begin(), items.end(),
                     [](const FlexItem& a, const FlexItem& b) { return a.order < b.order; });
  // 4. Break them into lines.
  const bool reverse_main = is_row ? p.flex_direction == FlexDirection::RowReverse
                                   : p.flex_direction == FlexDirection::ColumnReverse;
  return flex_break_lines(std::move(items), reverse_main, p.flex_wrap == FlexWrap::WrapReverse,
                          single_line, gap, main_size);
}

std::vector<FlexItem> Layout::flex_collect_items(RenderItemId id,
                                                 const ContainingBlockContext& context,
                                                 FormattingContext* fmt, bool is_row,
                                                 bool& sort) {
  std::vector<FlexItem> items;
  sort = false;
  const int32_t align_items = css(it(id).element).align_items;
  const std::vector<RenderItemId> kids = it(id).children;
  for (RenderItemId c : kids) {
    const ElementId ce = it(c).element;
    if (is_out_of_flow(css(ce).position)) {
      if (display(ce) != StyleDisplay::None) {
        ContainingBlockContext own = context;
        own.outline_base = ContainingBlockContext{}.outline_base;
        render_out_of_flow(c, own, fmt, 0);
      }
      continue;
    }
    FlexItem item;
    item.item = c;
    item.is_row = is_row;
    item.single_line = css(it(id).element).flex_wrap == FlexWrap::Nowrap;
    flex_item_init(item, context, fmt, align_items);
    ZW_ASSERT(items.size() < INT32_MAX, "a flex container within 2^31 - 1 items");
    item.src_order = static_cast<int32_t>(items.size());
    if (!items.empty() && item.order != items.front().order) sort = true;
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<FlexLine> Layout::flex_break_lines(std::vector<FlexItem> items, bool reverse_main,
                                               bool reverse_cross, bool single_line,
                                               float main_gap, float main_size) {
  std::vector<FlexLine> lines;
  // 1. Start an empty line.
  auto fresh = [&] {
    FlexLine l;
    l.main_gap = main_gap;
    l.reverse_main = reverse_main;
    l.reverse_cross = reverse_cross;
    return l;
  };
  FlexLine line = fresh();
  // 2. An item that does not fit closes the line; a wrapping line starts with it.
  for (FlexItem& item : items) {
    if (!line.items.empty()) {
      if (!single_line && len_gt(main_gap + line.main_size + item.main_size, main_size)) {
        lines.push_back(std::move(line));
        line = fresh();
      } else {
        line.main_size += main_gap;
        line.base_size += main_gap;
      }
    }
    line.main_size += item.main_size;
    line.base_size += item.base_size;
    if (item.auto_margin_main_start) ++line.auto_margin_start_count;
    if (item.auto_margin_main_end) ++line.auto_margin_end_count;
    line.items.push_back(std::move(item));
  }
  // 3. The last line, when it has items.
  if (!line.items.empty()) lines.push_back(std::move(line));
  return lines;
}

void Layout::flex_hold_lines(RenderItemId id, const std::vector<FlexLine>& lines) {
  // References are taken before the previous ones go, so a box that stays an item keeps a
  // count above 0 throughout.
  for (const FlexLine& l : lines)
    for (const FlexItem& i : l.items) {
      it(i.item);
      st.tree.add_ref(i.item);
    }
  std::vector<FlexLine> previous = std::move(records(id).flex_lines);
  records(id).flex_lines.clear();
  for (const FlexLine& l : previous)
    for (const FlexItem& i : l.items)
      if (st.tree.alive(i.item)) release_render_item(i.item);
}

Widths Layout::flex_layout_lines(RenderItemId id, std::vector<FlexLine>& lines, float main_size,
                                 const ContainingBlockContext& context, FormattingContext* fmt,
                                 bool fit, bool is_row, bool reverse) {
  const CssProperties& p = css(it(id).element);
  // 1. The cross gap: row-gap in a row, column-gap in a column.
  // A percentage row-gap resolves against a definite height.
  const float cross_gap =
      is_row ? gap_length(p.row_gap, context.height.value, !context.height.is(LengthKind::Auto))
             : gap_length(p.column_gap, context.content_width.value, true);
  // 2. The gaps between the lines.
  float total = lines.size() >= 2 ? static_cast<float>(lines.size() - 1) * cross_gap : 0;
  float content_width = 0;
  const bool multi_line = p.flex_wrap != FlexWrap::Nowrap;
  // What the container asks for when sized to its content counts percentage gaps as 0.
  const float asked_gap = gap_length(p.column_gap, 0, false);
  float asked_cross = lines.size() >= 2 ? static_cast<float>(lines.size() - 1) * asked_gap : 0;
  // A row asks for all its items on one line, however the lines break.
  size_t item_count = 0;
  for (const FlexLine& line : lines) item_count += line.items.size();
  if (is_row && item_count >= 2) content_width = static_cast<float>(item_count - 1) * asked_gap;
  float minimum = !multi_line && is_row ? content_width : 0;
  // A wrapping row is at least as wide as its widest item on a line of its own.
  float widest_alone = 0;
  // 3. Size each line and note the content width.
  for (FlexLine& line : lines) {
    line.multi_line = multi_line;
    if (is_row) {
      // Sized to its content, the container asks for its items' contributions.
      for (const FlexItem& i : line.items) {
        content_width += i.contribution;
        widest_alone = len_max(widest_alone, len_max(i.alone_contribution, i.contribution));
        // A single line asks for all its items' minimums side by side, lines for the largest.
        if (multi_line) minimum = len_max(minimum, i.min_contribution);
        else minimum += i.min_contribution;
      }
      flex_size_line(line, fit, true, context, main_size, fmt);
    } else {
      flex_size_line(line, fit, false, context, main_size, fmt);
      float asked = 0;
      for (const FlexItem& i : line.items) {
        asked = len_max(asked, i.contribution);
        minimum = len_max(minimum, i.min_contribution);
      }
      asked_cross += asked;
      if (!multi_line && !(context.size_mode & kContentSize) &&
          len_gt(line.cross_size, context.content_width.value))
        line.cross_size = len_gt(context.content_width.value, 0) ? context.content_width.value : 0;
    }
    total += line.cross_size;
    if (reverse) std::reverse(line.items.begin(), line.items.end());
  }
  if (is_row && multi_line) {
    content_width = len_max(content_width, widest_alone);
    // Given no room (a table cell measured at its narrowest), every item stands on a line of
    // its own: the row asks for its widest item's minimum alone.
    if (!len_gt(main_size, 0)) content_width = minimum;
  }
  // What a wrapping column asks for counts its items' percentage margins and padding along the
  // main axis as 0 too: they resolve against the width it asks for, so its lines break without
  // them.
  if (!is_row && multi_line) {
    bool percentages = false;
    for (const FlexLine& line : lines)
      for (const FlexItem& i : line.items)
        percentages = percentages || percentage_outlines_height(i.item) > 0;
    if (percentages) asked_cross = flex_column_asked_width(lines, main_size, asked_gap, reverse);
  }
  // 4. Free cross space.
  float free = 0;
  if (!is_row) {
    free = context.content_width.value - total;
    content_width = asked_cross;
  } else if (context.height.is(LengthKind::Auto) || (context.size_mode & kContentHeight)) {
    // The lines' height held to the container's max-height, then its min-height; a height
    // that taller content exceeds is a minimum.
    float used = total;
    if (!context.max_height.is(LengthKind::None)) used = len_min(used, context.max_height.value);
    if (!context.min_height.is(LengthKind::None)) used = len_max(used, context.min_height.value);
    if (!context.height.is(LengthKind::Auto)) used = len_max(used, context.height.value);
    free = used - total;
  } else {
    free = context.height.value - total;
  }
  // 5. align-content and its fallbacks. The line of a single-line container fills the
  // container's cross size, which align-content does not move it in.
  const size_t n = lines.size();
  FlexAlignContent align = p.align_content;
  if (!multi_line) {
    if (n > 0 && len_gt(free, 0)) lines.front().cross_size += free;
    free = 0;
    align = FlexAlignContent::FlexStart;
  }
  if (align == FlexAlignContent::SpaceBetween &&
      (n == 1 || (free < 0 && !len_zero(free))))
    align = FlexAlignContent::FlexStart;
  // space-around and space-evenly fall back to safe centring: overflowing lines start at the
  // start edge, which wrap-reverse does not move.
  const bool distributed =
      align == FlexAlignContent::SpaceAround || align == FlexAlignContent::SpaceEvenly;
  if (distributed && len_lt(free, 0)) align = FlexAlignContent::Start;
  else if (distributed && n == 1) align = FlexAlignContent::Center;
  if (align == FlexAlignContent::Stretch && n > 0 && len_gt(free, 0)) {
    for (FlexLine& line : lines) line.cross_size += free / static_cast<float>(n);
    free = 0;
  }
  // 6. wrap-reverse reverses the lines.
  const bool wrap_reverse = p.flex_wrap == FlexWrap::WrapReverse;
  if (wrap_reverse) std::reverse(lines.begin(), lines.end());
  // 7. (offset, before, after).
  float offset = 0, before = 0, after = 0;
  switch (align) {
    case FlexAlignContent::FlexEnd: offset = wrap_reverse ? 0 : free; break;
    case FlexAlignContent::Start: break;
    case FlexAlignContent::End: offset = free; break;
    case FlexAlignContent::Center: offset = free / 2; break;
    case FlexAlignContent::SpaceBetween:
      after = n > 1 ? free / static_cast<float>(n - 1) : 0;
      break;
    case FlexAlignContent::SpaceAround:
      before = after = free / static_cast<float>(2 * n);
      break;
    case FlexAlignContent::SpaceEvenly:
      offset = after = free / static_cast<float>(n + 1);
      break;
    default: offset = wrap_reverse ? free : 0; break;
  }
  // 8. Each line's cross start.
  float at = offset;
  for (FlexLine& line : lines) {
    line.cross_start = at + before;
    at = at + before + line.cross_size + after + cross_gap;
  }
  // 9. Without lines there is nothing to place.
  if (lines.empty()) return {content_width, len_min(minimum, content_width)};
  // 10. The justification; left and right mean start in a column.
  int32_t justify = static_cast<int32_t>(p.justify_content);
  if (!is_row && (p.justify_content == FlexJustifyContent::Left ||
                  p.justify_content == FlexJustifyContent::Right))
    justify = static_cast<int32_t>(FlexJustifyContent::Start);
  const float justify_size = main_size;
  // 11. Place each line's items; a row is as tall as the lowest, a column as its main size
  // (where negative margins can take it below its items' bottoms).
  for (FlexLine& line : lines) {
    const float bottom = flex_place_items(line, static_cast<FlexJustifyContent>(justify), is_row,
                                          context, justify_size, fmt);
    if (is_row && len_lt(it(id).pos.height, bottom)) it(id).pos.height = bottom;
  }
  if (!is_row) it(id).pos.height = std::max(main_size, 0.0f);
  // 12. The widths the container asks for: its content's, and at least its minimum.
  return {content_width, len_min(minimum, content_width)};
}

float Layout::flex_column_asked_width(const std::vector<FlexLine>& lines, float main_size,
                                      float cross_gap, bool reversed) {
  float asked = 0, line_main = 0, line_cross = 0;
  size_t in_line = 0, line_count = 0;
  auto take = [&](const FlexItem& i, float main_gap) {
    // The hypothetical main size (the lines have flexed main_size since).
    float m = i.base_size;
    if (i.max_size && len_gt(m, *i.max_size)) m = *i.max_size;
    if (len_lt(m, i.min_size)) m = i.min_size;
    m -= percentage_outlines_height(i.item);
    if (in_line > 0 && len_gt(main_gap + line_main + m, main_size)) {
      asked += line_cross;
      ++line_count;
      line_main = line_cross = 0;
      in_line = 0;
    } else if (in_line > 0) {
      line_main += main_gap;
    }
    line_main += m;
    line_cross = len_max(line_cross, i.contribution);
    ++in_line;
  };
  // The items in their order: a reversed main axis has reversed each line's.
  for (const FlexLine& line : lines) {
    if (reversed)
      for (auto i = line.items.rbegin(); i != line.items.rend(); ++i) take(*i, line.main_gap);
    else
      for (const FlexItem& i : line.items) take(i, line.main_gap);
  }
  if (in_line > 0) {
    asked += line_cross;
    ++line_count;
  }
  if (line_count >= 2) asked += static_cast<float>(line_count - 1) * cross_gap;
  return asked;
}

std::optional<float> Layout::flex_container_baseline(RenderItemId id, bool first) {
  const RenderItem& r = it(id);
  const float top = r.margins.top + r.padding.top + r.borders.top;
  const CssProperties& p = css(r.element);
  const bool row =
      p.flex_direction == FlexDirection::Row || p.flex_direction == FlexDirection::RowReverse;
  const std::vector<FlexLine>* lines = r.records ? &r.records->flex_lines : nullptr;
  // 1. A row's first line gives the baseline it has.
  if (row && lines && !lines->empty()) {
    const FlexLine& line = lines->front();
    FlexBaseline b = first ? line.first_baseline : line.last_baseline;
    if (b.kind == BaselineKind::None) b = first ? line.last_baseline : line.first_baseline;
    if (b.kind != BaselineKind::None) {
      const float q = b.kind == BaselineKind::Top ? b.value : line.cross_size - b.value;
      return top + line.cross_start + q;
    }
  }
  // 2. Otherwise the startmost item's, where the item sits: the line holds its items in their
  // visual order (a reversed main axis has reversed them), so the first; none without an item.
  if (!lines || lines->empty() || lines->front().items.empty()) return std::nullopt;
  const FlexLine& line = lines->front();
  const FlexItem& first_item = line.items.front();
  const RenderItemId item = first_item.item;
  const RenderItem& k = it(item);
  // Where the item was placed: a relative offset does not move the baseline.
  const float item_top =
      k.pos.y - first_item.relative_dy - k.margins.top - k.padding.top - k.borders.top;
  return top + item_top + item_baseline(item, first);
}

}  // namespace vellum::layout
