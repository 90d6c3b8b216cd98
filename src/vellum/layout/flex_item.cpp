// Flex item initialisation: flex factors, the automatic minimum size, the maximum size, the flex
// base size from flex-basis and the hypothetical main size.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "base/fatal.h"

#include "vellum/layout/layout.h"
#include "vellum/layout/lengths.h"

namespace vellum::layout {

namespace {

// A flex factor × 1000, rounded half to even in double precision, within [lo, 2^31 - 1].
int32_t factor(float v, int32_t lo) {
  if (!(v == v)) return 0;
  const double r = std::nearbyint(static_cast<double>(v) * 1000.0);
  if (r >= 2147483647.0) return INT32_MAX;
  if (r <= lo) return lo;
  return static_cast<int32_t>(r);
}

// A flex-basis length below 0 acts as auto (calc() tested at a percentage base of 0).
bool negative_basis(const CssLength& l) {
  if (l.units() == CssUnits::Calc) {
    const float v = css_length::calc_evaluate(l.calc(), nullptr, 0);
    return std::isfinite(v) && v < 0;
  }
  return l.val() < 0;
}

// A height, min-height or max-height that resolves in `context`: set, and no percentage of a
// height the container takes from its content.
bool resolvable_height(const CssLength& l, const ContainingBlockContext& context) {
  return !l.is_predefined() && !(context.height.is(LengthKind::Auto) && percentage_like(l));
}

// `v` within the min and max lengths along one axis (the minimum wins).
float within(float v, const CssLength& min, const CssLength& max, float base, bool min_set,
             bool max_set) {
  if (max_set) v = len_min(v, resolve_length(max, base));
  if (min_set) v = len_max(v, resolve_length(min, base));
  return v;
}

bool overflow_visible(const CssProperties& p) {
  return p.overflow == Overflow::Visible || p.overflow == Overflow::Clip;
}

// The margin-box height a measurement of a box in `c` gives, when no width can change it: the
// subtree is width-stable and unbreakable (RenderItem::unbreakable), so its lines are the same
// at every width and only their horizontal placement differs. Measured once at an open width in
// the same mode, a measurement that serves every width the ancestors of a nested flex item try;
// none for other boxes. Check mode compares it bit for bit with the measurement in `c`.
std::optional<float> width_independent_height(Layout& lx, RenderItemId id,
                                              const ContainingBlockContext& c,
                                              FormattingContext* fmt) {
  const RenderItem& r = lx.it(id);
  if (!r.width_stable || !r.unbreakable || !lx.cx.switches.layout_cache) return std::nullopt;
  float open = 0;
  lx.measure_cached(id, Layout::narrowed_context(c, Layout::kOpenWidth), fmt, 0, 0, false,
                    &open);
  if (lx.cx.switches.layout_cache_check) {
    float fresh = 0;
    lx.measure_cached(id, c, fmt, 0, 0, false, &fresh);
    if (!same_bits(fresh, open)) raise_counter(lx.st.cache_mismatches);
    return fresh;
  }
  return open;
}

// The sizes of an item along one axis as the flexible-length loop sees them: outer sizes
// (margins, borders and padding included) over content sizes. A border-box length holds the
// borders and padding, so they come out of it first, and a content size is never negative.
struct AxisSizes {
  float outer = 0;       // margins, borders and padding of both sides
  float box_sizing = 0;  // borders and padding that a length of the item holds
  float of(float length) const { return std::max(length - box_sizing, 0.0f) + outer; }
};

// `c` with the height a row item's content is measured at, when it has one.
ContainingBlockContext at_measure_height(ContainingBlockContext c, const FlexItem& item) {
  if (item.measure_height) {
    c.height = {*item.measure_height, LengthKind::Absolute};
    c.size_mode |= kExactHeight;
  }
  return c;
}

}  // namespace

ContainingBlockContext Layout::narrowed_context(const ContainingBlockContext& c, float w) {
  ContainingBlockContext out = c;
  out.width.value = w;
  out.content_width.value = w - (c.width.value - c.content_width.value);
  return out;
}

float Layout::render_offset_width(RenderItemId id) {
  const RenderItem& r = it(id);
  const float m = r.margins.left + r.margins.right;
  if (css(r.element).box_sizing == BoxSizing::BorderBox) return m;
  return m + r.borders.left + r.borders.right + r.padding.left + r.padding.right;
}

float Layout::render_offset_height(RenderItemId id) {
  const RenderItem& r = it(id);
  const float m = r.margins.top + r.margins.bottom;
  if (css(r.element).box_sizing == BoxSizing::BorderBox) return m;
  return m + r.borders.top + r.borders.bottom + r.padding.top + r.padding.bottom;
}

void Layout::flex_item_init(FlexItem& item, const ContainingBlockContext& context,
                            FormattingContext* fmt, int32_t container_align_items) {
  const CssProperties& p = css(it(item.item).element);
  // 1. The alignment: align-self, else the container's align-items (first, since whether a
  // column item stretches decides the width an aspect ratio reads).
  item.align = static_cast<uint32_t>(p.align_self != 0 ? p.align_self : container_align_items);
  // 2-3. The grow and shrink factors; a negative shrink is 1000.
  item.grow = factor(p.flex_grow, 0);
  item.shrink = factor(p.flex_shrink, -1);
  if (item.shrink < 0) item.shrink = 1000;
  // 4. Resolve the margins, padding and borders.
  calc_outlines(item.item, context.content_width.value);
  // 5. The order.
  item.order = p.order;
  // 6. The direction's part.
  if (item.is_row) flex_item_init_row(item, context, fmt);
  else flex_item_init_column(item, context, fmt);
  // 7. The hypothetical main size: the base size held to the maximum, then to the minimum,
  // which wins.
  item.main_size = item.base_size;
  if (item.max_size && len_gt(item.main_size, *item.max_size)) item.main_size = *item.max_size;
  if (len_lt(item.main_size, item.min_size)) item.main_size = item.min_size;
  // 8. Not frozen.
  item.frozen = false;
}

std::optional<float> Layout::flex_item_definite_width(const FlexItem& item,
                                                      const ContainingBlockContext& context) {
  const RenderItemId id = item.item;
  const CssProperties& p = css(it(id).element);
  const RenderItem& r = it(id);
  const float cw = context.content_width.value;
  float w = 0;
  if (!p.width.is_predefined()) {
    w = resolve_length(p.width, cw);
  } else if (item.single_line && flex_align_stretches(item.align) &&
             !item.auto_margin_cross_start && !item.auto_margin_cross_end) {
    // Stretched in a single line, which is as wide as the container.
    w = cw - (r.margins.left + r.margins.right);
    if (p.box_sizing != BoxSizing::BorderBox)
      w -= r.padding.left + r.padding.right + r.borders.left + r.borders.right;
  } else {
    return std::nullopt;
  }
  // A border-box width is never less than the padding and borders it holds.
  return std::max(within(w, p.min_width, p.max_width, cw, !p.min_width.is_predefined(),
                         !p.max_width.is_predefined()),
                  box_sizing_width(id));
}

std::optional<float> Layout::flex_item_definite_height(const FlexItem& item,
                                                       const ContainingBlockContext& context) {
  const RenderItemId id = item.item;
  const CssProperties& p = css(it(id).element);
  const RenderItem& r = it(id);
  const float ch = context.height.value;
  float h = 0;
  if (resolvable_height(p.height, context)) {
    h = resolve_length(p.height, ch);
  } else if (p.height.is_predefined() && item.single_line && flex_align_stretches(item.align) &&
             !item.auto_margin_cross_start && !item.auto_margin_cross_end &&
             !context.height.is(LengthKind::Auto)) {
    // Stretched in a single line, which is as tall as the container.
    h = ch - (r.margins.top + r.margins.bottom);
    if (p.box_sizing != BoxSizing::BorderBox)
      h -= r.padding.top + r.padding.bottom + r.borders.top + r.borders.bottom;
  } else {
    return std::nullopt;
  }
  return std::max(within(h, p.min_height, p.max_height, ch, resolvable_height(p.min_height, context),
                         resolvable_height(p.max_height, context)),
                  box_sizing_height(id));
}

float Layout::flex_item_row_contribution(FlexItem& item, const ContainingBlockContext& context,
                                         FormattingContext* fmt, std::optional<float> max_content,
                                         std::optional<float> min_content) {
  const RenderItemId id = item.item;
  const CssProperties& p = css(it(id).element);
  const RenderItem& r = it(id);
  const float cw = context.content_width.value;
  const float outer = r.margins.left + r.margins.right + r.borders.left + r.borders.right +
                      r.padding.left + r.padding.right;
  // Percentages of the container's width count as 0 here: they resolve against the width
  // these contributions give. So do percentage sizes, limits and bases (auto, none and content).
  const float percentages = percentage_outlines_width(id);
  auto size_of = [&](const CssLength& l) {
    return std::max(resolve_length(l, cw) - box_sizing_width(id), 0.0f) + outer - percentages;
  };
  auto content = [&] {
    if (max_content) return *max_content - percentages;
    // The content's width, which no width imposed here cuts.
    ContainingBlockContext m = narrowed_context(context, cw + outer);
    m.size_mode = kContentSize | kNoWidthLimits;
    m = at_measure_height(m, item);
    const std::optional<float> fits = fitting_preferred_width(id, m, fmt);
    return (fits ? *fits : measure(id, m, fmt, 0, 0, false, nullptr).preferred) - percentages;
  };
  // 1. The max-content size where the width is auto or a percentage; else the width.
  const bool sized = !p.width.is_predefined() && !percentage_like(p.width);
  float c = sized ? size_of(p.width) : content();
  // 2. The flex base size and the limits as the contribution sees them: a percentage
  // flex-basis is auto, which takes a percentage width as content.
  float base = item.base_size - percentages;
  const bool basis_sized = !p.flex_basis.is_predefined() && !negative_basis(p.flex_basis);
  const bool basis_auto =
      basis_sized ? percentage_like(p.flex_basis)
                  : p.flex_basis.is_predefined() &&
                        p.flex_basis.predef() == static_cast<int32_t>(FlexBasis::Auto);
  if (basis_auto && (basis_sized || percentage_like(p.width))) base = sized ? c : content();
  float least = item.min_size - percentages;
  if (percentage_like(p.min_width)) least = outer - percentages;
  std::optional<float> most;
  if (item.max_size && !percentage_like(p.max_width)) most = *item.max_size - percentages;
  // A percentage width is no size of the item's own here either: an automatic minimum is its
  // content's, which only a max-width holds.
  if (percentage_like(p.width) && p.min_width.is_predefined() && min_content &&
      !(p.aspect_ratio > 0) && r.kind != RenderItemKind::Table) {
    least = *min_content - percentages;
    if (most) least = len_min(least, *most);
  }
  // 3. Held to the max and min widths.
  if (most && len_gt(c, *most)) c = *most;
  if (len_lt(c, least)) c = least;
  // 4. An item that cannot grow asks for no more than its flex base size, one that cannot
  // shrink for no less; either way the limits hold it. The minimum of an item of a wrapping
  // container, which can have a line of its own, is its content's however it shrinks; so is
  // the minimum of an item whose base its content gives (no definite flex-basis or width).
  const bool base_definite =
      basis_sized ? !percentage_like(p.flex_basis)
                  : sized && p.flex_basis.is_predefined() &&
                        p.flex_basis.predef() == static_cast<int32_t>(FlexBasis::Auto);
  auto held = [&](float v, bool minimum) {
    const bool by_base = (item.single_line && base_definite) || !minimum;
    if (!minimum && item.grow == 0 && len_gt(v, base)) v = base;
    if (by_base && item.shrink == 0 && len_lt(v, base)) v = base;
    if (most && len_gt(v, *most)) v = *most;
    if (len_lt(v, least)) v = least;
    return v;
  };
  // A table is never narrower than its columns' minimum, whatever its width, limits or base.
  std::optional<float> table_least;
  if (r.kind == RenderItemKind::Table) {
    ContainingBlockContext m = narrowed_context(context, cw + outer);
    m.size_mode = kContentSize | kNoWidthLimits;
    measure(id, m, fmt, 0, 0, false, nullptr);
    if (const std::optional<float> least = table_min_content_width(id))
      table_least = *least + it(id).margins.left + it(id).margins.right - percentages;
  }
  if (table_least) c = std::max(c, *table_least);
  const float unheld = c;
  item.alone_contribution = c;
  c = held(c, false);
  if (table_least) c = std::max(c, *table_least);
  // 5. Its min-content contribution likewise, from the content's minimum.
  float m = c;
  if (!sized) {
    if (!min_content) {
      ContainingBlockContext n = narrowed_context(context, outer);
      n.size_mode = kContentSize;
      n = at_measure_height(n, item);
      const Widths w = measure(id, n, fmt, 0, 0, false, nullptr);
      min_content = len_min(w.preferred, w.minimum);
    }
    m = held(*min_content - percentages, true);
  } else if (!item.single_line) {
    m = held(unheld, true);
  }
  if (table_least) m = std::max(m, *table_least);
  // On a line of its own an item asks for a width of its own (or the width its ratio gives),
  // but an auto width's content only for what it asks beside other items, and at least its
  // minimum.
  if (p.width.is_predefined() && !(p.aspect_ratio > 0)) item.alone_contribution = len_max(c, m);
  // A wrapping container's minimum is no more than the item asks for on a line of its own.
  item.min_contribution = len_min(m, item.single_line ? c : item.alone_contribution);
  return c;
}

void Layout::flex_item_init_row(FlexItem& item, const ContainingBlockContext& context,
                                FormattingContext* fmt) {
  const RenderItemId id = item.item;
  const CssProperties& p = css(it(id).element);
  const float cw = context.content_width.value;
  const RenderItem& outlines = it(id);
  const AxisSizes axis{outlines.margins.left + outlines.margins.right + outlines.borders.left +
                           outlines.borders.right + outlines.padding.left + outlines.padding.right,
                       box_sizing_width(id)};
  const float offset = axis.outer;
  auto size_of = [&](const CssLength& l) { return axis.of(resolve_length(l, cw)); };
  // 1. Auto margins.
  if (p.margins.left.is_predefined()) item.auto_margin_main_start = 0.0f;
  if (p.margins.right.is_predefined()) item.auto_margin_main_end = 0.0f;
  item.auto_margin_cross_start = p.margins.top.is_predefined();
  item.auto_margin_cross_end = p.margins.bottom.is_predefined();
  // A stretched item of an auto height is as tall as its single line of a definite height: its
  // content's percentages resolve against that height when measured.
  if (p.height.is_predefined() && !context.height.is(LengthKind::Auto) &&
      !(context.size_mode & kContentHeight) && children_read_auto_height(id))
    item.measure_height = flex_item_definite_height(item, context);
  // 2. The minimum size; the content size when measured.
  std::optional<float> content;
  auto measure_content = [&] {
    const RenderItem& r = it(id);
    ContainingBlockContext c = narrowed_context(
        context, r.margins.left + r.margins.right + r.borders.left + r.borders.right +
                     r.padding.left + r.padding.right);
    c.size_mode = kContentSize | kIntrinsicContent;
    c = at_measure_height(c, item);
    // Laid out that narrow, a box is as wide as its content's minimum; a flex container asks
    // for its minimum at any width.
    const Widths w = measure(id, c, fmt, 0, 0, false, nullptr);
    return len_min(w.preferred, w.minimum);
  };
  // An aspect ratio: a definite height gives the width through it; else the item's min-height
  // and max-height hold its content's widths through it.
  const bool ratio = p.aspect_ratio > 0;
  const std::optional<float> ratio_height =
      ratio ? flex_item_definite_height(item, context) : std::nullopt;
  auto through_ratio = [&](float v) {
    if (!ratio || ratio_height) return v;
    const float ch = context.height.value;
    // A border-box limit is never below the padding and borders it holds.
    auto across = [&](const CssLength& l) {
      return axis.of(std::max(resolve_length(l, ch), box_sizing_height(id)) * p.aspect_ratio);
    };
    if (resolvable_height(p.max_height, context)) v = len_min(v, across(p.max_height));
    if (resolvable_height(p.min_height, context)) v = len_max(v, across(p.min_height));
    return v;
  };
  if (p.min_width.is_predefined() && overflow_visible(p)) {
    const float own = through_ratio(measure_content());
    content = own;
    if (ratio_height) content = len_max(*content, axis.of(*ratio_height * p.aspect_ratio));
    item.min_size = *content;
    if (!p.width.is_predefined()) {
      const float s = size_of(p.width);
      if (len_gt(*content, s)) item.min_size = s;
    }
    // A table is never narrower than its content's minimum (what its min-height gives through
    // the ratio included), whatever its width, unless it is a fixed layout of a set width.
    if (it(id).kind == RenderItemKind::Table &&
        !(p.table_layout == TableLayout::Fixed && !p.width.is_predefined()))
      item.min_size = len_max(item.min_size, own);
  } else if (p.min_width.is_predefined()) {
    item.min_size = offset;
  } else {
    item.min_size = size_of(p.min_width);
  }
  // 3. The maximum size, which also holds an automatic minimum.
  if (!p.max_width.is_predefined()) {
    item.max_size = size_of(p.max_width);
    if (p.min_width.is_predefined()) item.min_size = len_min(item.min_size, *item.max_size);
  }
  // A table is never narrower than its columns' minimum, whatever its width and limits (a
  // fixed layout of a set width takes that width).
  // (A fixed layout without columns is still never narrower than its spacing.)
  const bool fixed_table = p.table_layout == TableLayout::Fixed && !p.width.is_predefined();
  const ContainerRecords* held = it(id).records.get();
  const bool no_columns = held && held->table && held->table->cols_count == 0;
  if (it(id).kind == RenderItemKind::Table && (!fixed_table || no_columns)) {
    if (!content) measure_content();
    if (const std::optional<float> least = table_min_content_width(id)) {
      const float outer_least = *least + it(id).margins.left + it(id).margins.right;
      item.min_size = len_max(item.min_size, outer_least);
      if (item.max_size) item.max_size = len_max(*item.max_size, outer_least);
    }
  }
  // 4. The flex base size.
  std::optional<float> max_content;
  int32_t basis = static_cast<int32_t>(FlexBasis::Auto);
  if (!p.flex_basis.is_predefined() && !negative_basis(p.flex_basis)) {
    item.base_size = size_of(p.flex_basis);
    basis = -1;
  } else if (p.flex_basis.is_predefined()) {
    basis = p.flex_basis.predef();
  }
  if (basis == static_cast<int32_t>(FlexBasis::Auto)) {
    if (!p.width.is_predefined()) {
      item.base_size = size_of(p.width);
      basis = -1;
    } else {
      basis = static_cast<int32_t>(FlexBasis::Content);
    }
  }
  // An aspect ratio gives an auto-width item its width from a definite height.
  if ((basis == static_cast<int32_t>(FlexBasis::Content) ||
       basis == static_cast<int32_t>(FlexBasis::FitContent)) &&
      ratio_height) {
    item.base_size = axis.of(*ratio_height * p.aspect_ratio);
    max_content = item.base_size;
    basis = -1;
  }
  if (basis == static_cast<int32_t>(FlexBasis::Content) ||
      basis == static_cast<int32_t>(FlexBasis::FitContent)) {
    const RenderItem& r = it(id);
    ContainingBlockContext c = narrowed_context(
        context, cw + r.margins.left + r.margins.right + r.borders.left + r.borders.right +
                     r.padding.left + r.padding.right);
    // Content is the max-content width, which the container's width does not cut;
    // fit-content is cut to it.
    c.size_mode = basis == static_cast<int32_t>(FlexBasis::Content)
                      ? kContentSize | kNoWidthLimits
                      : kExactWidth | kContentSize;
    c = at_measure_height(c, item);
    const std::optional<float> fits = fitting_preferred_width(id, c, fmt);
    item.base_size =
        through_ratio(fits ? *fits : measure(id, c, fmt, 0, 0, false, nullptr).preferred);
    max_content = item.base_size;
  } else if (basis == static_cast<int32_t>(FlexBasis::MinContent)) {
    item.base_size = content ? *content : measure_content();
  } else if (basis == static_cast<int32_t>(FlexBasis::MaxContent)) {
    render(id, context, fmt, 0, 0, false);
    item.base_size = margin_box_width(id);
  } else if (basis != -1) {
    item.base_size = 0;
  }
  // 5. The scaled shrink factor.
  item.scaled_shrink = static_cast<float>(item.shrink) * (item.base_size - offset);
  // 6. What a container sized to its content asks for the item.
  item.contribution = flex_item_row_contribution(item, context, fmt, max_content, content);
}

void Layout::flex_item_init_column(FlexItem& item, const ContainingBlockContext& context,
                                   FormattingContext* fmt) {
  const RenderItemId id = item.item;
  const CssProperties& p = css(it(id).element);
  const float h = context.height.value;
  const float cw = context.content_width.value;
  const RenderItem& outlines = it(id);
  const AxisSizes axis{outlines.margins.top + outlines.margins.bottom + outlines.borders.top +
                           outlines.borders.bottom + outlines.padding.top + outlines.padding.bottom,
                       box_sizing_height(id)};
  const float offset = axis.outer;
  auto size_of = [&](const CssLength& l) { return axis.of(resolve_length(l, h)); };
  // A percentage of a container whose height depends on its content acts as auto (none for
  // max-height).
  auto set = [&](const CssLength& l) { return resolvable_height(l, context); };
  // The item's main size is no base for its children's percentages when the column's height
  // is its content's and nothing of the item's own (a length basis, a height, an aspect
  // ratio) makes it definite.
  const bool length_basis = !p.flex_basis.is_predefined() && !negative_basis(p.flex_basis) &&
                            !percentage_like(p.flex_basis);
  item.indefinite_main = context.height.is(LengthKind::Auto) && !(p.aspect_ratio > 0) &&
                         !length_basis && !resolvable_height(p.height, context);
  // 1. Auto margins.
  if (p.margins.top.is_predefined()) item.auto_margin_main_start = 0.0f;
  if (p.margins.bottom.is_predefined()) item.auto_margin_main_end = 0.0f;
  item.auto_margin_cross_start = p.margins.left.is_predefined();
  item.auto_margin_cross_end = p.margins.right.is_predefined();
  // 2. The minimum size; the content height when min-height is auto.
  std::optional<float> content;
  const bool table = p.display == StyleDisplay::Table || p.display == StyleDisplay::InlineTable;
  // The width an auto-width item that is not stretched takes: its preferred width, at most the
  // container's but never below its content's minimum, within its limits.
  auto fitted_width = [&] {
    const Widths sized = size_box(id, context, fmt, 0, 0);
    float w = std::max(len_min(sized.preferred, len_max(sized.minimum, cw)) -
                           render_offset_width(id),
                       0.0f);
    if (!p.max_width.is_predefined()) w = len_min(w, resolve_length(p.max_width, cw));
    if (!p.min_width.is_predefined()) w = len_max(w, resolve_length(p.min_width, cw));
    return w;
  };
  // The width of an item's content alone (its padding and borders at least), as though its
  // height were auto: what an aspect ratio from a set height leaves out.
  const bool ratio_from_height = p.aspect_ratio > 0 && set(p.height) && !table;
  auto alone_width = [&] {
    ContainingBlockContext c = context;
    c.size_mode = kContentSize | kIntrinsicContent | kIndefiniteHeight;
    const Widths sized = measure(id, c, fmt, 0, 0, false, nullptr);
    return std::max(len_min(sized.preferred, len_max(sized.minimum, cw)) - render_offset_width(id),
                    box_sizing_width(id));
  };
  // The content's height, which the item's own height and limits leave out.
  auto measure_content = [&] {
    // Measured at the width the item takes: its own or the line's, else its preferred width.
    // Sizing to content lays the content out at the item's own width or the line's, so only
    // an item that its limits hold or that takes its preferred width is laid out at it here.
    // The item's own height is the one being found, so it is no base for its children's
    // percentages here.
    ContainingBlockContext c = narrowed_context(context, context.content_width.value);
    c.size_mode = kContentSize | kIntrinsicContent | kIndefiniteHeight;
    std::optional<float> width;
    const bool limited = !p.min_width.is_predefined() || !p.max_width.is_predefined();
    if (limited) width = flex_item_definite_width(item, context);
    if (!width && p.width.is_predefined() && !flex_item_definite_width(item, context))
      width = ratio_from_height ? alone_width() : fitted_width();
    if (width) {
      c = narrowed_context(context, *width);
      c.size_mode =
          kExactWidth | kContentSize | kNoWidthLimits | kIntrinsicContent | kIndefiniteHeight;
    }
    float m = 0;
    if (const std::optional<float> h = width_independent_height(*this, id, c, fmt)) m = *h;
    else measure_cached(id, c, fmt, 0, 0, false, &m);
    return m;
  };
  if (p.min_height.is_predefined()) {
    const float m = measure_content();
    content = m;
    // The content size suggestion: an aspect ratio transfers a definite width to it and
    // carries the item's min-width and max-width to it; a height and a max-height of the
    // item's own hold it.
    float suggestion = m;
    if (p.aspect_ratio > 0) {
      // Through a definite width, or the width the item fits to when the ratio gives its
      // height.
      std::optional<float> w = flex_item_definite_width(item, context);
      if (!w && !set(p.height)) w = fitted_width();
      // A table takes the width its set height gives, which its height then holds; another
      // box the width of its content alone (its padding and borders at least), as though its
      // height were auto.
      if (!w && table && set(p.height)) suggestion = len_max(suggestion, size_of(p.height));
      if (!w && ratio_from_height)
        suggestion = len_max(suggestion, axis.of(alone_width() / p.aspect_ratio));
      // A percentage height that resolves against nothing leaves the content out.
      const bool content_out = percentage_like(p.height) && !set(p.height);
      if (w) suggestion = content_out ? axis.of(*w / p.aspect_ratio)
                                      : len_max(suggestion, axis.of(*w / p.aspect_ratio));
      if (!p.max_width.is_predefined())
        suggestion = len_min(suggestion, axis.of(resolve_length(p.max_width, cw) / p.aspect_ratio));
      if (!p.min_width.is_predefined())
        suggestion = len_max(suggestion, axis.of(resolve_length(p.min_width, cw) / p.aspect_ratio));
    }
    if (set(p.height)) suggestion = len_min(suggestion, size_of(p.height));
    if (set(p.max_height)) suggestion = len_min(suggestion, size_of(p.max_height));
    // A scroll container has none.
    item.min_size = overflow_visible(p) ? suggestion : offset;
  } else {
    // A percentage of a height the container takes from its content is 0.
    item.min_size = set(p.min_height) ? size_of(p.min_height) : offset;
  }
  // A table is never shorter than its rows, whatever its height says, nor than the height its
  // aspect ratio carries over from its min-width when its height is auto.
  if (table) item.min_size = len_max(item.min_size, content ? *content : measure_content());
  if (table && p.aspect_ratio > 0 && p.height.is_predefined() && !p.min_width.is_predefined())
    item.min_size =
        len_max(item.min_size, axis.of(resolve_length(p.min_width, cw) / p.aspect_ratio));
  // Nor, with an aspect ratio, shorter than its least width gives through the ratio, whatever
  // its height or min-height: its columns' minimum within its max-height, and its min-width
  // past it (its own width is none).
  if (table && p.aspect_ratio > 0) {
    const RenderItem& r = it(id);
    const float sides = r.borders.left + r.borders.right + r.padding.left + r.padding.right;
    auto across = [&](float box) {
      return axis.of(std::max(box, box_sizing_width(id)) / p.aspect_ratio);
    };
    float least = 0;
    if (const std::optional<float> columns = table_min_content_width(id))
      least = across(*columns - sides + box_sizing_width(id));
    if (set(p.max_height)) least = len_min(least, size_of(p.max_height));
    if (!p.min_width.is_predefined())
      least = len_max(least, across(resolve_length(p.min_width, cw)));
    item.min_size = len_max(item.min_size, least);
  }
  // 3. The maximum size.
  if (set(p.max_height)) item.max_size = size_of(p.max_height);
  // 4. The flex base size from flex-basis.
  const CssLength& fb = p.flex_basis;
  int32_t basis = -1;
  if (!fb.is_predefined() && !negative_basis(fb)) {
    switch (fb.units()) {
      case CssUnits::Percentage:
        // A percentage of a height the container takes from its content is content.
        if (!context.height.is(LengthKind::Auto))
          item.base_size = axis.of(clamp_px(finite_or_zero(h * fb.val() / 100)));
        else
          basis = static_cast<int32_t>(FlexBasis::FitContent);
        break;
      case CssUnits::Calc:
        item.base_size = axis.of(finite_or_zero(css_length::calc_evaluate(fb.calc(), nullptr, 0)));
        break;
      default: item.base_size = axis.of(fb.val()); break;
    }
  } else {
    basis = fb.is_predefined() ? fb.predef() : static_cast<int32_t>(FlexBasis::Auto);
  }
  if (basis == static_cast<int32_t>(FlexBasis::Auto)) {
    if (set(p.height)) {
      item.base_size = size_of(p.height);
      basis = -1;
    } else {
      basis = static_cast<int32_t>(FlexBasis::FitContent);
    }
  }
  // An aspect ratio gives an auto-height item its height from the width it takes.
  if (basis == static_cast<int32_t>(FlexBasis::FitContent) && p.aspect_ratio > 0) {
    const std::optional<float> w = flex_item_definite_width(item, context);
    item.base_size = axis.of((w ? *w : fitted_width()) / p.aspect_ratio);
    basis = -1;
  }
  if (basis == static_cast<int32_t>(FlexBasis::FitContent) ||
      basis == static_cast<int32_t>(FlexBasis::MaxContent)) {
    item.base_size = content && cx.switches.column_reuse ? *content : measure_content();
  } else if (basis == static_cast<int32_t>(FlexBasis::MinContent)) {
    item.base_size = item.min_size;
  } else if (basis != -1) {
    item.base_size = 0;
  }
  // 5. The scaled shrink factor.
  item.scaled_shrink = static_cast<float>(item.shrink) * (item.base_size - offset);
  // 6. Whether the flexed height is definite for the content.
  item.definite_main = basis == -1 || !context.height.is(LengthKind::Auto);
}

}  // namespace vellum::layout
