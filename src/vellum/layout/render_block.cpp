// Block boxes: the box sized around its content (widths, heights, min and max, aspect ratio,
// textarea rows, list markers), replaced elements, intrinsic sizes of leaves, and the dispatch
// of a box's content to the layout of its kind.
#include "cstd/cstd.h"
#include "vellum/layout/el_form_styles.h"
#include "vellum/layout/layout.h"
#include "vellum/layout/lengths.h"
#include "vellum/paint/svg_path.h"

namespace vellum::layout {

namespace {

// Textarea heights are bounded as table cell heights are.
constexpr float kMaxTextareaHeight = 1048576.0f;

int32_t textarea_rows(std::optional<std::string_view> attr) {
  if (!attr) return 2;
  const std::string text(cut_at_nul(*attr));
  const auto r = zwidget_cstd::strtol(text);
  if (r.end == 0 || r.value < 1 || r.value > INT32_MAX) return 2;
  return static_cast<int32_t>(r.value);
}

}  // namespace

std::optional<float> Layout::aspect_ratio_width(RenderItemId id, bool percentage_width) {
  const ElementId e = it(id).element;
  const CssProperties& p = css(e);
  auto fixed = [](const CssLength& l) {
    return !l.is_predefined() && l.units() != CssUnits::Percentage && l.units() != CssUnits::Calc;
  };
  const bool auto_width = p.width.is_predefined() && p.width.predef() == 0;
  if (!(p.aspect_ratio > 0) || !(auto_width || (percentage_width && percentage_like(p.width))) ||
      !fixed(p.height))
    return std::nullopt;
  // The ratio holds between the widths and heights of the box that box-sizing names.
  const Units u = units();
  const float ph = box_sizing_width(id);
  // The height goes through the ratio once its own limits hold it (max-height, then
  // min-height, which wins).
  float h = u.to_pixels(p.height, p.font_metrics, 0);
  if (fixed(p.max_height)) h = len_min(h, u.to_pixels(p.max_height, p.font_metrics, 0));
  if (fixed(p.min_height)) h = len_max(h, u.to_pixels(p.min_height, p.font_metrics, 0));
  float w = clamp_px(h * p.aspect_ratio) - ph;
  if (fixed(p.max_width)) w = len_min(w, u.to_pixels(p.max_width, p.font_metrics, 0) - ph);
  if (fixed(p.min_width)) w = len_max(w, u.to_pixels(p.min_width, p.font_metrics, 0) - ph);
  return len_lt(w, 0) ? 0.0f : w;
}

bool Layout::content_exceeds_ratio_height(RenderItemId id) {
  const RenderItem& r = it(id);
  const CssProperties& p = css(r.element);
  const bool bb = p.box_sizing == BoxSizing::BorderBox;
  const float ph = r.padding.left + r.padding.right + r.borders.left + r.borders.right;
  const float pv = r.padding.top + r.padding.bottom + r.borders.top + r.borders.bottom;
  const float ratio_height =
      std::max((r.pos.width + (bb ? ph : 0)) / p.aspect_ratio - (bb ? pv : 0), 0.0f);
  return len_gt(r.pos.height, ratio_height);
}

float Layout::BlockRatio::hold(const ContainingBlockContext& s, float w) const {
  if (!max_width.is(LengthKind::None)) w = len_min(w, max_width.value);
  if (!min_width.is(LengthKind::None)) w = len_max(w, min_width.value);
  if (!s.max_width.is(LengthKind::None)) w = len_min(w, s.max_width.value);
  if (!s.min_width.is(LengthKind::None)) w = len_max(w, s.min_width.value);
  return w;
}

Layout::BlockRatio Layout::block_ratio(RenderItemId id, const ContainingBlockContext& context,
                                       ContainingBlockContext& s, bool scrolls) {
  const CssProperties& p = css(it(id).element);
  // An aspect ratio: a set height gives an auto width; the min-height and max-height of
  // an auto height are carried to the width through the ratio; the ratio's height (held to
  // max-height) is a minimum height, which taller content exceeds.
  // The width a definite height gives, or -1: the height of the box that box-sizing names,
  // held to its limits already and never less than that box's padding and borders.
  BlockRatio out;
  out.own = {s.height, s.min_height, s.max_height};
  if (!(context.size_mode & kExactWidth) && !s.height.is(LengthKind::Auto) &&
      p.width.is_predefined() && p.width.predef() == 0) {
    const float h = len_max(s.height.value, box_sizing_height(id));
    out.width = std::max(clamp_px(h * p.aspect_ratio) - box_sizing_width(id), 0.0f);
  }
  if (s.height.is(LengthKind::Auto) && s.width.is(LengthKind::Auto)) {
    const float ph = box_sizing_width(id), pv = box_sizing_height(id);
    auto to_width = [&](float h) { return clamp_px((h + pv) * p.aspect_ratio) - ph; };
    // Under a border-box ratio the least height is the vertical padding and borders.
    const float least = to_width(s.min_height.is(LengthKind::None) ? 0.0f : s.min_height.value);
    if (!s.min_height.is(LengthKind::None) || len_gt(least, 0))
      out.min_width = {least, LengthKind::Absolute};
    if (!s.max_height.is(LengthKind::None))
      out.max_width = {to_width(s.max_height.value), LengthKind::Absolute};
  }
  // What an auto height's max-height and min-height carry through the ratio to the widths the
  // box asks for (-1: nothing): under a border-box ratio the least is at least the vertical
  // padding and borders'. Out of flow, their percentages are of the containing block, which
  // the placement knows: laid out in flow, the box asks for its content's widths.
  if (s.height.is(LengthKind::Auto)) {
    const bool placed_later =
        p.position == ElementPosition::Absolute || p.position == ElementPosition::Fixed;
    const bool max_known = !(placed_later && percentage_like(p.max_height));
    const bool min_known = !(placed_later && percentage_like(p.min_height));
    // Percentage padding counts as 0 in the widths the box asks for.
    const RenderItem& r = it(id);
    auto percent_part = [](const CssLength& l, float used) {
      return percentage_like(l) ? used : 0.0f;
    };
    const float ph = box_sizing_width(id),
                pv = p.box_sizing == BoxSizing::BorderBox
                         ? box_sizing_height(id) - percent_part(p.paddings.top, r.padding.top) -
                               percent_part(p.paddings.bottom, r.padding.bottom)
                         : box_sizing_height(id);
    auto to_width = [&](float h) { return clamp_px((h + pv) * p.aspect_ratio) - ph; };
    if (!s.max_height.is(LengthKind::None) && max_known)
      out.asked_max_width = std::max(to_width(s.max_height.value), 0.0f);
    const float least = to_width(s.min_height.is(LengthKind::None) || !min_known
                                     ? 0.0f
                                     : std::max(s.min_height.value, 0.0f));
    if (len_gt(least, 0)) out.asked_min_width = least;
  }
  // The ratio's height is definite: the children's percentages of height take it. Only an
  // auto min-height of a box that does not scroll and whose height is auto (not a percentage
  // of an indefinite height, which behaves as auto otherwise) lets taller content exceed it;
  // any other min-height, or a scroll container, makes it the height.
  if (s.height.is(LengthKind::Auto) && !(context.size_mode & kContentSize)) {
    const float w = out.hold(s, s.content_width.value);
    const float ph = box_sizing_width(id), pv = box_sizing_height(id);
    float h = std::max(clamp_px((w + ph) / p.aspect_ratio - pv), 0.0f);
    if (!s.max_height.is(LengthKind::None)) h = len_min(h, s.max_height.value);
    if (!s.min_height.is(LengthKind::None)) h = len_max(h, s.min_height.value);
    out.height = h;
    out.content_exceeds = p.min_height.is_predefined() && !scrolls && p.height.is_predefined();
    if (out.content_exceeds) s.min_height = {h, LengthKind::Absolute};
    else s.height = {h + pv, LengthKind::Absolute};
  }
  return out;
}

void Layout::block_rerender(RenderItemId id, const ContainingBlockContext& inner,
                            const ContainingBlockContext& s, FormattingContext* fmt, float width,
                            float x, float y, const Edges& margins, float top_negative,
                            float bottom_negative) {
  if (fmt) fmt->clear_floats(establishes_formatting_context(it(id).element) ? -1 : s.depth);
  ContainingBlockContext s2 = inner;
  s2.size_mode = inner.size_mode & (kContentHeight | kRatioHeight);
  s2.width = {width + (s.width.value - s.content_width.value), s.width.kind};
  s2.content_width = {width, s.content_width.kind};
  {
    RenderItem& r = it(id);
    r.margins.top = margins.top;
    r.margins.bottom = margins.bottom;
    r.top_negative = top_negative;
    r.bottom_negative = bottom_negative;
  }
  render_box_content(id, s2, fmt, true, x, y);
  it(id).pos.width = width;
}

void Layout::block_center_content(RenderItemId id, float shift) {
  if (it(id).kind == RenderItemKind::InlineContext && it(id).inline_context) {
    for (LineBox& l : it(id).inline_context->lines) line_box_y_shift(l, shift);
  } else {
    const std::vector<RenderItemId> kids = it(id).children;
    for (RenderItemId k : kids) y_shift(k, shift);
  }
}

void Layout::block_marker_image_height(RenderItemId id) {
  const CssProperties& p = css(it(id).element);
  const std::pair<float, float> size = cx.container.get_image_size(cut_at_nul(p.list_style_image));
  note_image_size_read(id, size);
  const float ih = size.second;
  if (len_gt(ih, it(id).pos.height)) it(id).pos.height = ih;
}

void Layout::block_ratio_asks(RenderItemId id, const BlockRatio& rs,
                              const ContainingBlockContext& s, const OwnHeights& own,
                              bool scrolls, bool intrinsic, float content_min, float offsets,
                              Widths& out) {
  const CssProperties& p = css(it(id).element);
  const bool auto_width = p.width.is_predefined() && p.width.predef() == 0;
  const bool percent_width = percentage_like(p.width);
  // Under an aspect ratio, the percentage width asks for the width a set height gives (under
  // an auto min-width at least the content's minimum), as an auto width would; measuring the
  // content alone, it asks for the content's.
  // Not a percentage of a container's height that is its own aspect ratio's from an auto
  // width, which its content's widths decide: such a percentage acts as auto here.
  RenderItemId parent{};
  const bool ratio_parent = percent_width && live_parent(id, parent) &&
                            css(it(parent).element).aspect_ratio > 0 &&
                            css(it(parent).element).height.is_predefined() &&
                            css(it(parent).element).width.is_predefined();
  auto sizing = [&](const CssLength& l) { return !ratio_parent || !percentage_like(l); };
  if (percent_width && !intrinsic) {
    // A height, min-height or max-height that resolves against the container's definite
    // height goes through the ratio as a length of its own does.
    std::optional<float> transferred;
    // (The height as resolved is held to its limits already: all three must resolve.)
    if (sizing(p.height) && sizing(p.min_height) && sizing(p.max_height) &&
        !own.height.is(LengthKind::Auto)) {
      float w = std::max(
          clamp_px(len_max(own.height.value, box_sizing_height(id)) * p.aspect_ratio) -
              box_sizing_width(id),
          0.0f);
      if (!s.max_width.is(LengthKind::None) && !percentage_like(p.max_width))
        w = len_min(w, s.max_width.value);
      if (!s.min_width.is(LengthKind::None) && !percentage_like(p.min_width))
        w = len_max(w, s.min_width.value);
      transferred = w;
    } else {
      transferred = aspect_ratio_width(id, true);
    }
    if (transferred) {
      float w = *transferred;
      if (p.min_width.is_predefined() && !scrolls) w = len_max(w, content_min);
      out.preferred = out.minimum = w + offsets;
    } else {
      // An auto height: the content's widths within the min-height and max-height through
      // the ratio.
      const float ph = box_sizing_width(id), pv = box_sizing_height(id);
      auto to_width = [&](float h) { return clamp_px((h + pv) * p.aspect_ratio) - ph + offsets; };
      if (!own.max_height.is(LengthKind::None) && sizing(p.max_height)) {
        out.preferred = len_min(out.preferred, to_width(own.max_height.value));
        out.minimum = len_min(out.minimum, to_width(own.max_height.value));
      }
      if (!own.min_height.is(LengthKind::None) && sizing(p.min_height)) {
        out.preferred = len_max(out.preferred, to_width(own.min_height.value));
        out.minimum = len_max(out.minimum, to_width(own.min_height.value));
      }
    }
  }
  // An auto width, or a percentage one (which contributes as auto), asks for at most the width
  // the max-height carries through the ratio and at least the min-height's, which wins.
  if (rs.asked_max_width >= 0 && (auto_width || sizing(p.max_height))) {
    out.preferred = len_min(out.preferred, rs.asked_max_width + offsets);
    out.minimum = len_min(out.minimum, rs.asked_max_width + offsets);
  }
  if (rs.asked_min_width >= 0 && (auto_width || sizing(p.min_height))) {
    out.preferred = len_max(out.preferred, rs.asked_min_width + offsets);
    out.minimum = len_max(out.minimum, rs.asked_min_width + offsets);
  }
}

float Layout::block_textarea_height(ElementId e) {
  return std::min(static_cast<float>(textarea_rows(doc.get_attr(e, "rows"))) *
                      css(e).line_height_px,
                  kMaxTextareaHeight);
}

Widths Layout::render_block_box(RenderItemId id, const ContainingBlockContext& context, float x,
                                float y, FormattingContext* fmt, bool second_pass) {
  // The box's record is read again after every step that may make boxes (and so move it).
  ElementId e;
  RenderItemKind kind;
  {
    const RenderItem& r = it(id);
    e = r.element;
    kind = r.kind;
  }
  const CssProperties& p = css(e);
  // 1. The context the box gives its children.
  ContainingBlockContext s = calculate_containing_block_context(id, context);
  // 2. An aspect ratio (see block_ratio).
  const bool intrinsic = (context.size_mode & kIntrinsicContent) != 0;
  const bool ratio = p.aspect_ratio > 0 && !intrinsic;
  const bool scrolls = p.overflow != Overflow::Visible && p.overflow != Overflow::Clip;
  // A box without one reads the defaults, which no step changes.
  static constexpr BlockRatio kNoRatio{};
  std::optional<BlockRatio> kept_ratio;
  const BlockRatio& rs =
      ratio ? kept_ratio.emplace(block_ratio(id, context, s, scrolls)) : kNoRatio;
  const float ratio_width = rs.width, ratio_height = rs.height;
  const bool content_exceeds_ratio = rs.content_exceeds;
  const bool size_contained = (p.contain & 0x01u) != 0;
  const bool inline_contained = (p.contain & 0x02u) != 0;
  // 3. Content. Its percentages of height take the content box's height, which a border-box
  // height holds with the padding and borders.
  ContainingBlockContext inner = s;
  if (!inner.height.is(LengthKind::Auto)) inner.height.value -= box_sizing_height(id);
  else if (ratio_height >= 0) inner.height = {ratio_height, LengthKind::Absolute};
  // A block whose exact height is indefinite gives its children no base for percentages (a
  // flex or grid container lays out in it all the same).
  // Measured alone for the height it is being given, any box's content has none either.
  const bool measured_alone = intrinsic && (context.size_mode & kIndefiniteHeight);
  if ((context.size_mode & kIndefiniteHeight) &&
      (measured_alone || kind == RenderItemKind::BlockContext ||
       kind == RenderItemKind::InlineContext))
    inner.height = {0, LengthKind::Auto};
  // A flex or grid container lays its lines or rows out in that height all the same, as a
  // container of an auto height whose limits both hold it there: its items' percentages of it
  // act as auto.
  if ((context.size_mode & kIndefiniteHeight) &&
      (kind == RenderItemKind::Flex || kind == RenderItemKind::Grid) &&
      !inner.height.is(LengthKind::Auto)) {
    inner.min_height = inner.max_height = {inner.height.value, LengthKind::Absolute};
    inner.height = {0, LengthKind::Auto};
  }
  // An anonymous block around a run of inline content is passed over: the content's percentages
  // of height are of the block around it.
  RenderItemId parent{};
  const bool has_parent = live_parent(id, parent);
  if (inner.height.is(LengthKind::Auto) && !context.height.is(LengthKind::Auto) && has_parent &&
      it(parent).kind == RenderItemKind::BlockContext && doc.el(e).parts &&
      doc.el(e).parts->anonymous)
    inner.height = context.height;
  // A grid measured for its content alone sizes its rows as in an indefinite height that no
  // limits hold: its percentage and flexible rows take their content's sizes, not its own
  // height's.
  if (intrinsic && kind == RenderItemKind::Grid) [[unlikely]] {
    inner.height = {0, LengthKind::Auto};
    inner.min_height = inner.max_height = {0, LengthKind::None};
  }
  if (content_exceeds_ratio || (intrinsic && !inner.height.is(LengthKind::Auto)))
    inner.size_mode |= kContentHeight;
  if (ratio_height >= 0) inner.size_mode |= kRatioHeight;
  // A table cell's content has a definite height only once its table lays it out at its
  // rows' height (an exact height); while the rows are measured, its percentages are auto.
  const bool cell = p.display == StyleDisplay::TableCell;
  if (cell && (context.size_mode & kExactHeight))
    inner.height = {std::max(s.height.value, 0.0f), LengthKind::Absolute};
  else if (cell && (context.size_mode & kRestrictedCellChild))
    inner.size_mode |= kRestrictedCellChild;
  // The margins the content may raise through the box's edges: a render at another width
  // starts again from them.
  Edges own_margins;
  float own_top_negative, own_bottom_negative;
  {
    const RenderItem& r = it(id);
    own_margins = r.margins;
    own_top_negative = r.top_negative;
    own_bottom_negative = r.bottom_negative;
  }
  Widths content = render_box_content(id, inner, fmt, second_pass, x, y);
  if (size_contained || inline_contained) content = {};
  // A form control without generated parts has its intrinsic content size.
  const std::optional<ControlContentSize> control =
      size_contained ? std::nullopt : control_content_size(id);
  if (control && control->width >= 0) content = {control->width, control->width};
  if (control && control->height >= 0) it(id).pos.height = control->height;
  float content_width = content.preferred;
  float content_min = content.minimum;
  if (ratio && (p.position == ElementPosition::Absolute || p.position == ElementPosition::Fixed))
    records(id).content_minimum = content_min;
  // 4. An empty list item with a marker is one line tall.
  if (p.display == StyleDisplay::ListItem && len_zero(it(id).pos.height) &&
      (p.list_style_type != ListStyleType::None || !p.list_style_image.empty())) [[unlikely]]
    it(id).pos.height = p.line_height_px;
  bool rerender = false;
  float width;
  if (context.size_mode & kContentSize) {
    // 5. Width, when sizing to content: the content's, or the width a set height gives through
    // the aspect ratio (under an auto min-width, at least the content's minimum).
    if (ratio_width >= 0) {
      content_width = content_min =
          p.min_width.is_predefined() && !scrolls ? len_max(ratio_width, content_min) : ratio_width;
    }
    width = content_width;
    if (!intrinsic && s.width.is(LengthKind::Absolute) && len_lt(s.width.value, content_width))
      content_width = s.width.value;
  } else {
    // 6. Width otherwise: the context's content width, the width a set height gives through
    // the aspect ratio, or the keyword's width.
    width = s.content_width.value;
    if (s.width.is(LengthKind::Absolute)) {
      content_width = s.content_width.value;
    } else if (ratio_width >= 0 && has_parent) {
      // Under an auto min-width a box that does not scroll is at least as wide as its content's
      // minimum.
      const float target = p.min_width.is_predefined() && !scrolls
                               ? len_max(ratio_width, content_min)
                               : ratio_width;
      if (!len_eq(target, width)) {
        width = target;
        rerender = true;
      }
      // The width the ratio gives is what the box asks of its container.
      content_width = content_min = target;
    } else if (p.width.is_predefined() && p.width.predef() != 0 && has_parent) {
      const int32_t kw = p.width.predef();
      // fit-content: the available width, at most the preferred and at least the minimum.
      const float target =
          kw == 1   ? content_min
          : kw == 2 ? content_width
                    : len_min(content_width, len_max(content_min, s.content_width.value));
      if (!len_eq(target, width)) {
        width = target;
        rerender = true;
      }
    }
  }
  // 7. Max and min width, and those the aspect ratio carries from the height.
  const bool carried = !rs.min_width.is(LengthKind::None) || !rs.max_width.is(LengthKind::None);
  if (carried && !(context.size_mode & (kContentSize | kExactWidth)) &&
      !len_eq(rs.hold(s, width), width)) [[unlikely]] {
    width = rs.hold(s, width);
    rerender = true;
  }
  if (!s.max_width.is(LengthKind::None) && len_gt(width, s.max_width.value)) {
    width = s.max_width.value;
    rerender = true;
  }
  if (s.min_width.is(LengthKind::None)) {
    if (len_lt(width, 0)) width = 0;
  } else if (len_lt(width, s.min_width.value)) {
    width = s.min_width.value;
    if (!second_pass) rerender = true;
  }
  it(id).pos.width = width;
  // 8. Re-render at the used width.
  if (rerender && !second_pass && has_parent)
    block_rerender(id, inner, s, fmt, width, x, y, own_margins, own_top_negative,
                   own_bottom_negative);
  // The height the ratio gives is the box's own even where taller content exceeds it: the last
  // child's bottom margin does not collapse through the box (nor is it inside it).
  RenderItem* r = &it(id);
  if (content_exceeds_ratio && has_parent) {
    r->margins.bottom = own_margins.bottom;
    r->bottom_negative = own_bottom_negative;
  }
  // 9. Height: the content height, or 0 under size containment.
  const float content_height = r->pos.height;
  float height = size_contained ? 0 : content_height;
  // 10. Textarea rows.
  if (has_tag(e, tag_name("textarea")) && s.height.is(LengthKind::Auto) && !size_contained)
      [[unlikely]]
    height = block_textarea_height(e);
  // 11. An auto height takes in the floats of a box that holds them; a set one is used.
  if ((context.size_mode & kContentSize) || s.height.is(LengthKind::Auto)) {
    if (establishes_formatting_context(e) && !size_contained && fmt) {
      float bottom = 0;
      for (const auto* list : {&fmt->left_floats, &fmt->right_floats})
        for (const FloatBox& f : *list) bottom = len_max(bottom, f.bottom());
      height = len_max(height, std::max(bottom - fmt->current_top, 0.0f));
    }
  } else {
    if (s.height.is(LengthKind::Absolute) || s.height.is(LengthKind::Percentage))
      height = s.height.value;
    height -= box_sizing_height(id);
  }
  // 12. Sizing to content, a set height is the most.
  if ((context.size_mode & kContentSize) && s.height.is(LengthKind::Absolute) && !intrinsic)
    height = len_min(height, s.height.value);
  // 13. min-height and max-height: the height is lowered to max-height, then raised to
  // min-height (a min-height above the max-height wins); a negative height becomes 0.
  if (!s.max_height.is(LengthKind::None) && !intrinsic)
    height = len_min(height, s.max_height.value);
  if (s.min_height.is(LengthKind::None) || intrinsic) {
    if (len_lt(height, 0)) height = 0;
  } else {
    height = len_max(height, s.min_height.value);
  }
  r->pos.height = height;
  // 14. Buttons centre their content vertically (flex and grid boxes align their own).
  const bool aligns_itself = p.display == StyleDisplay::Flex ||
                             p.display == StyleDisplay::InlineFlex ||
                             p.display == StyleDisplay::Grid || p.display == StyleDisplay::InlineGrid;
  if (!aligns_itself && form_flags(doc, e).center_content && height - content_height > 0.5f)
      [[unlikely]] {
    block_center_content(id, (height - content_height) * 0.5f);
    r = &it(id);
  }
  // 15. Position.
  r->pos.x = x + r->margins.left + r->borders.left + r->padding.left;
  r->pos.y = y + r->margins.top + r->borders.top + r->padding.top;
  // 16. A list-marker image at least as tall as itself.
  if (p.display == StyleDisplay::ListItem && !p.list_style_image.empty()) [[unlikely]] {
    block_marker_image_height(id);
    r = &it(id);
  }
  // 17. Results.
  const float offsets = r->margins.left + r->margins.right + r->borders.left + r->borders.right +
                        r->padding.left + r->padding.right;
  Widths out;
  out.preferred = content_width + offsets;
  const bool auto_width = p.width.is_predefined() && p.width.predef() == 0;
  // A percentage width, which the container's width would resolve, contributes as an auto
  // width does.
  const bool percent_width = percentage_like(p.width);
  // A box that clips its content is as wide as its content's minimum when sized to fit (a flex
  // or grid container leaves a clipping item's automatic minimum out of its tracks itself).
  if (auto_width || percent_width || intrinsic) out.minimum = content_min + offsets;
  // A width of its own asks for itself; its percentage limits, which the container's width
  // would resolve, do not hold it.
  else if (!(context.size_mode & kContentSize) && s.width.is(LengthKind::Absolute))
    out.minimum = offsets + content_width;
  else out.minimum = offsets + r->pos.width;
  // Under an aspect ratio, what the widths through it ask (see block_ratio_asks).
  if (p.aspect_ratio > 0 && (auto_width || percent_width)) [[unlikely]]
    block_ratio_asks(id, rs, s, ratio ? rs.own : OwnHeights{s.height, s.min_height, s.max_height},
                     scrolls, intrinsic, content_min, offsets, out);
  // The box's own minimum and maximum widths limit what it asks of its container (a
  // percentage, which the container's width would resolve, does not).
  auto definite = [](const CssLength& l) {
    return !l.is_predefined() && l.units() != CssUnits::Percentage && l.units() != CssUnits::Calc;
  };
  if (intrinsic) return out;
  if (definite(p.max_width) && !s.max_width.is(LengthKind::None)) {
    out.preferred = len_min(out.preferred, s.max_width.value + offsets);
    out.minimum = len_min(out.minimum, s.max_width.value + offsets);
  }
  if (definite(p.min_width) && !s.min_width.is(LengthKind::None)) {
    out.preferred = len_max(out.preferred, s.min_width.value + offsets);
    out.minimum = len_max(out.minimum, s.min_width.value + offsets);
  }
  return out;
}

namespace {
// A width or height attribute as a number of pixels; 0 for none, a percentage or garbage.
float attribute_length(std::optional<std::string_view> v) {
  if (!v) return 0;
  const std::string_view t = cut_at_nul(*v);
  const zwidget_cstd::FloatRead r = zwidget_cstd::strtof(t);
  if (r.end == 0 || !(r.value > 0) || !(r.value < kMaxPixels)) return 0;
  if (r.end < t.size() && t[r.end] == '%') return 0;
  return r.value;
}
}  // namespace

Widths Layout::render_replaced(RenderItemId id, const ContainingBlockContext& context, float x,
                               float y) {
  const ElementId e = it(id).element;
  const CssProperties& p = css(e);
  const ContainingBlockContext s = calculate_containing_block_context(id, context);
  const std::pair<float, float> natural = get_content_size(e, context.width.value);
  const float sw = natural.first, sh = natural.second;
  if (doc.el(e).kind == ElementKind::image) note_image_size_read(id, natural);
  // 1. Outlines against the context's width; the content size at the offset.
  if (!(context.size_mode & kOutlinesResolved)) calc_outlines(id, context.outline_width());
  {
    RenderItem& r = it(id);
    r.pos = {x, y, sw, sh};
  }
  // 2. The line height of a replaced element is its margin-box height.
  if (doc.el(e).parts) {
    const RenderItem& r = it(id);
    doc.el(e).parts->css.line_height_px = r.margins.top + r.margins.bottom + sh + r.padding.top +
                                          r.padding.bottom + r.borders.top + r.borders.bottom;
  }
  // 3. The maximum width and height in pixels.
  const Units u = units();
  const bool has_max_w = !p.max_width.is_predefined();
  const bool has_max_h = !p.max_height.is_predefined();
  const float max_w = has_max_w ? u.to_pixels(p.max_width, p.font_metrics, context.width.value) : 0;
  const float max_h = has_max_h ? u.to_pixels(p.max_height, p.font_metrics,
                                              len_zero(context.height.value) ? sh
                                                                             : context.height.value)
                                : 0;
  const bool width_auto = p.width.is_predefined(), height_auto = p.height.is_predefined();
  float w = sw, h = sh;
  // The ratio: the natural size's, else (an image without one yet) its width and height
  // attributes', as a browser maps them to an automatic aspect ratio.
  float rw = sw, rh = sh;
  if ((rw == 0 || rh == 0) && doc.el(e).kind == ElementKind::image) {
    const float aw = attribute_length(doc.get_attr(e, "width"));
    const float ah = attribute_length(doc.get_attr(e, "height"));
    if (aw > 0 && ah > 0) {
      rw = aw;
      rh = ah;
    }
  }
  auto ratio_h = [&](float width) { return rw == 0 ? sh : clamp_px(rh * width / rw); };
  auto ratio_w = [&](float height) { return rh == 0 ? sw : clamp_px(rw * height / rh); };
  auto own_height = [&]() -> std::optional<float> {
    if (!s.height.is(LengthKind::Auto) && len_ge(s.height.value, kTolerance)) return s.height.value;
    return std::nullopt;
  };
  if (width_auto && height_auto) {
    // 4. Width and height both auto: the content size, held to the maxima with its ratio kept.
    if (has_max_w && len_gt(w, max_w)) {
      w = max_w;
      h = ratio_h(w);
    }
    if (has_max_h && len_gt(h, max_h)) {
      h = max_h;
      w = ratio_w(h);
    }
  } else if (width_auto) {
    // 5. Height set, width auto: the width follows the ratio.
    if (auto oh = own_height()) h = *oh;
    if (has_max_h) h = len_min(h, max_h);
    w = ratio_w(h);
  } else if (height_auto) {
    // 6. Width set, height auto: the height follows the ratio.
    w = resolve_length(p.width, context.width.value);
    if (has_max_w) w = len_min(w, max_w);
    h = ratio_h(w);
  } else {
    // 7. Both set.
    w = resolve_length(p.width, context.width.value);
    if (auto oh = own_height()) h = *oh;
    else if (p.height.units() == CssUnits::Percentage && sw != 0) h = ratio_h(w);
    else h = 0;
    if (has_max_h) h = len_min(h, max_h);
    if (has_max_w) w = len_min(w, max_w);
  }
  // 8. The position past the content offsets; both widths are the margin-box width.
  RenderItem& r = it(id);
  r.pos.width = w;
  r.pos.height = h;
  r.pos.x += r.margins.left + r.borders.left + r.padding.left;
  r.pos.y += r.margins.top + r.borders.top + r.padding.top;
  const float mw = margin_box_width(id);
  // A width that is a percentage of the containing block asks nothing of it: the box's
  // contributions to its container's intrinsic widths are those of an automatic width (its
  // minimum, its outlines alone), as browsers size such images in shrinking containers.
  if (!width_auto && p.width.units() == CssUnits::Percentage) {
    float natural_w = sw;
    if (!height_auto && own_height() && rh != 0) natural_w = ratio_w(*own_height());
    if (has_max_w && p.max_width.units() != CssUnits::Percentage) natural_w = len_min(natural_w, max_w);
    const float outlines = mw - w;
    return {natural_w + outlines, outlines};
  }
  return {mw, mw};
}

std::pair<float, float> Layout::get_content_size(ElementId e, float available) {
  ElementData& d = doc.el(e);
  switch (d.kind) {
    case ElementKind::text:
    case ElementKind::whitespace:
      // Measured once per text (the record stays in place).
      if (d.width_dirty) doc.measure_width(cx.env(), e);
      return {d.measured_width, d.measured_height};
    case ElementKind::image: {
      const std::string src(cut_at_nul(doc.get_attr(e, "src").value_or("")));
      return cx.container.get_image_size(src);
    }
    case ElementKind::svg: {
      // The viewBox's aspect with the width and height attributes, else 300 by 150.
      const auto [w, h] = svg::content_size_of(doc.get_attr(e, "viewbox"), doc.get_attr(e, "width"),
                                               doc.get_attr(e, "height"), available);
      auto px = [](float v) { return std::isfinite(v) ? clamp_px(v) : 0.f; };
      return {px(w), px(h)};
    }
    default:
      if (is_generated_kind(d.kind) || !d.parts) return {0, 0};
      return {display(e) == StyleDisplay::Block ? available : 0, 0};
  }
}

Widths Layout::render_box_content(RenderItemId id, const ContainingBlockContext& context,
                                  FormattingContext* fmt, bool second_pass, float, float) {
  switch (it(id).kind) {
    case RenderItemKind::InlineContext:
      return render_inline_context(id, context, fmt, second_pass);
    case RenderItemKind::Flex: return flex_render_content(id, context, fmt);
    case RenderItemKind::Grid: return grid_render_content(id, context, fmt);
    case RenderItemKind::BlockContext: break;
    default: return {};
  }
  const ContainingBlockContext& ctx = context;
  // 1. No vertical shift yet; an inside marker before a block stands on its own line.
  it(id).vertical_shift = 0;
  BlockFlowState state;
  std::optional<RenderItemId> last_box;
  const std::vector<RenderItemId> kids = it(id).children;
  // An inside marker before a block of a list item stands on a line of its own.
  if (list_offset(it(id).element) > 0) {
    for (RenderItemId c : kids) {
      const ElementId ce = it(c).element;
      const CssProperties& cp = css(ce);
      if (cp.float_side != ElementFloat::None || display(ce) == StyleDisplay::None ||
          cp.position == ElementPosition::Absolute || cp.position == ElementPosition::Fixed)
        continue;
      const ElementData& el = doc.el(ce);
      if (!(el.parts && el.parts->anonymous && it(c).kind == RenderItemKind::InlineContext)) {
        state.child_top = css(it(id).element).line_height_px;
        state.is_first = false;
      }
      break;
    }
  }
  // 2. Floats, out-of-flow boxes and blocks in order. A second pass keeps the layouts of the
  // out-of-flow boxes of the first, moved to the static tops the content above them now gives,
  // but for a table cell's (its table lays it out at its column's width only in passes of
  // that kind; a measurement at another width, if any, came before) and inside a placed
  // positioned box laid out again, which lay them out again.
  const bool cell = display(it(id).element) == StyleDisplay::TableCell;
  for (RenderItemId c : kids) {
    const ElementId ce = it(c).element;
    const CssProperties& cp = css(ce);
    const bool out_of_flow =
        cp.position == ElementPosition::Absolute || cp.position == ElementPosition::Fixed;
    if (second_pass && out_of_flow && !cell && !relaid_placed_box_) {
      RenderItem& b = it(c);
      if (display(ce) != StyleDisplay::None && !b.placed_out_of_flow)
        b.pos.y += state.child_top - (b.pos.y - b.margins.top - b.borders.top - b.padding.top);
      continue;
    }
    if (cp.float_side != ElementFloat::None) {
      const Widths w = place_floating_box(id, nullptr, c, state.child_top, ctx, fmt);
      state.preferred = len_max(state.preferred, w.preferred);
      state.minimum = len_max(state.minimum, w.minimum);
    } else if (display(ce) == StyleDisplay::None) {
    } else if (out_of_flow) {
      // Out-of-flow boxes are placed by positioned layout; their static position is the
      // current top.
      render_out_of_flow(c, ctx, fmt, state.child_top);
    } else {
      state = layout_block_child(id, c, ctx, fmt, state);
      last_box = c;
    }
  }
  // 3. Height: the set one, except for a table cell, whose content gives its height.
  if (!context.height.is(LengthKind::Auto) && len_gt(context.height.value, 0) &&
      !(context.size_mode & kContentHeight) &&
      css(it(id).element).display != StyleDisplay::TableCell) {
    it(id).pos.height = context.height.value;
  } else {
    it(id).pos.height = state.child_top;
    // The last child's bottom margin collapses through the box only when its min-height or
    // max-height leaves the height at its content's; when they change it, the margin is
    // dropped, neither inside the box nor after it, as in the browser.
    const float collapsed = state.child_top - state.last_margin;
    const bool resized =
        (!context.min_height.is(LengthKind::None) && len_gt(context.min_height.value, collapsed)) ||
        (!context.max_height.is(LengthKind::None) && len_lt(context.max_height.value, collapsed));
    if (collapse_bottom_margin(id)) {
      it(id).pos.height = collapsed;
      if (!resized) {
        MarginStrut bottom = bottom_strut(id);
        bottom.add(state.margins);
        it(id).margins.bottom = bottom.value();
        it(id).bottom_negative = bottom.negative;
      }
      if (last_box) {
        it(*last_box).margins.bottom = 0;
        it(*last_box).bottom_negative = 0;
      }
    }
  }
  // 4. The preferred and minimum widths.
  return {state.preferred, state.minimum};
}

}  // namespace vellum::layout
