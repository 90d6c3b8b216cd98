// Positioned boxes: which box is the containing block of which absolutely or fixed positioned
// box, their placement against it after the main render of a pass, the z-index order of each
// containing block's list, the fixed boxes the renderer reads and the paint-time sticky offset.
#include <algorithm>
#include <optional>
#include <utility>

#include "vellum/layout/flex_line.h"
#include "vellum/layout/layout.h"
#include "vellum/layout/lengths.h"

namespace vellum::layout {

namespace {

bool is_out_of_flow(ElementPosition p) {
  return p == ElementPosition::Absolute || p == ElementPosition::Fixed;
}
// Layout (0x04) and paint (0x10) containment make a box the containing block of its positioned
// descendants, as a transform does.
bool contains_positioned(const CssProperties& p) {
  return (p.contain & (0x04u | 0x10u)) != 0 || !p.transforms->empty();
}
bool is_scroll_container(const CssProperties& p) {
  return p.overflow != Overflow::Visible && p.overflow != Overflow::Clip;
}

}  // namespace

bool Layout::is_flex_container(ElementId e) const {
  const StyleDisplay d = display(e);
  return d == StyleDisplay::Flex || d == StyleDisplay::InlineFlex;
}

bool Layout::is_grid_container(ElementId e) const {
  const StyleDisplay d = display(e);
  return d == StyleDisplay::Grid || d == StyleDisplay::InlineGrid;
}

bool Layout::fetch_positioned(RenderItemId root, bool mark_height_readers) {
  // Pre-order files every positioned box with its containing block (whose list was emptied when
  // the walk passed it); post-order marks which subtrees may use the layout cache. An explicit
  // stack keeps trees of any depth flat; `below` holds, per slot, whether an absolutely or fixed
  // positioned box lies below the box.
  struct Entry {
    RenderItemId id;
    bool done;
  };
  // Per slot: bit 0, an out-of-flow box lies below; kOutOfFlow, the box itself is one.
  constexpr uint8_t kOutOfFlow = 2;
  std::vector<uint8_t> below(st.tree.items.size(), 0);
  std::vector<Entry> stack{{root, false}};
  // 3. The children are done. Images do not block the cache: a box that read an image's size
  // is marked dirty when the size changes (Layout::check_image_sizes).
  // The children are read once, for both their marks and what lies below them.
  auto finish = [&](RenderItemId id, RenderItem& r, const ElementData& d) {
    bool result = false;
    ChildMarks kids;
    for (RenderItemId c : r.children)
      if (const RenderItem* k = st.tree.get(c)) {
        if (below[c.slot] != 0) result = true;
        kids.join(*k);
      }
    below[id.slot] = static_cast<uint8_t>((below[id.slot] & kOutOfFlow) | (result ? 1 : 0));
    r.not_cacheable = false;
    r.positioned_below = result;
    if (mark_height_readers) mark_auto_height_reader(r, d, kids);
  };
  KeptTextStyle text_style;
  while (!stack.empty()) {
    const Entry at = stack.back();
    stack.pop_back();
    if (at.done) {
      RenderItem& r = it(at.id);
      finish(at.id, r, doc.el(r.element));
      continue;
    }
    // 1. Empty the positioned list, releasing its references.
    if (RenderItem& r = it(at.id); !r.positioned.empty()) {
      std::vector<RenderItemId> old = std::move(r.positioned);
      r.positioned.clear();
      for (RenderItemId b : old) release_render_item(b);
    }
    // 2. A positioned child is filed with its containing block (releasing may have moved the
    // records, so the box is read again).
    RenderItem& r = it(at.id);
    const ElementData& d = doc.el(r.element);
    const ElementPosition position = css_of(d).position;
    RenderItemId parent{};
    if (position != ElementPosition::Static && at.id != root && live_parent(at.id, parent))
      add_positioned(parent, at.id);
    if (is_out_of_flow(position)) below[at.id.slot] = kOutOfFlow;
    // A box without children (most are texts) is finished at once. Filing makes no box, so
    // the record read above still stands.
    if (r.children.empty()) {
      finish(at.id, r, d);
      continue;
    }
    stack.push_back({at.id, true});
    const std::vector<RenderItemId>& kids = r.children;
    for (size_t n = kids.size(); n-- > 0;) {
      RenderItem* k = st.tree.get(kids[n]);
      if (k == nullptr) continue;
      // A static child without children or positioned boxes (most are texts) files nothing
      // and empties nothing: it is finished here, in any order, without a visit of its own.
      if (k->children.empty() && k->positioned.empty()) {
        const ElementData& kd = doc.el(k->element);
        if (!kd.parts) {
          // finish for a box without children or style of its own (a text's words and spaces
          // share their parent's style): nothing lies below it.
          k->not_cacheable = false;
          k->positioned_below = false;
          if (mark_height_readers) mark_leaf_auto_height_reader(*k, kd, &kept_text_css_of(text_style, kd));
          continue;
        }
        if (css_of(kd).position == ElementPosition::Static) {
          finish(kids[n], *k, kd);
          continue;
        }
      }
      stack.push_back({kids[n], false});
    }
  }
  return below[root.slot] != 0;
}

void Layout::add_positioned(RenderItemId item, RenderItemId box) {
  RenderItemId at = item;
  for (;;) {
    const CssProperties& p = css(it(at).element);
    RenderItemId parent{};
    if (p.position != ElementPosition::Static || contains_positioned(p) ||
        !live_parent(at, parent))
      break;
    at = parent;
  }
  st.tree.add_ref(box);
  it(at).positioned.push_back(box);
}

bool Layout::z_index_less(RenderItemId a, RenderItemId b) {
  return css(it(a).element).get_z_index() < css(it(b).element).get_z_index();
}

void Layout::render_positioned(RenderItemId item, RenderType rt) {
  // 1. The viewport.
  const Position v = cx.container.get_viewport();
  // 2. Place the box's own positioned boxes, then theirs.
  const std::vector<RenderItemId> list = live_items(it(item).positioned);
  for (RenderItemId b : list) {
    place_positioned(item, b, v.width, v.height, rt);
    render_positioned(b, RenderType::All);
  }
  // 3. Static descendants hand their own lists on; an explicit stack walks the rest.
  std::vector<RenderItemId> walk;
  for (auto c = it(item).children.rbegin(); c != it(item).children.rend(); ++c)
    if (st.tree.alive(*c)) walk.push_back(*c);
  while (!walk.empty()) {
    const RenderItemId c = walk.back();
    walk.pop_back();
    if (css(it(c).element).position != ElementPosition::Static) continue;
    if (!it(c).positioned.empty()) {
      render_positioned(c, rt);
      continue;
    }
    const std::vector<RenderItemId>& kids = it(c).children;
    for (size_t n = kids.size(); n-- > 0;)
      if (st.tree.alive(kids[n])) walk.push_back(kids[n]);
  }
  // 4. Sort the box's own list by z-index, keeping the order of equals.
  std::vector<RenderItemId>& own = it(item).positioned;
  std::stable_sort(own.begin(), own.end(), [this](RenderItemId a, RenderItemId b) {
    return st.tree.alive(a) && st.tree.alive(b) && z_index_less(a, b);
  });
}

std::pair<float, float> Layout::element_static_offset(RenderItemId containing, RenderItemId box) {
  const bool fixed = css(it(box).element).position == ElementPosition::Fixed;
  float x = 0, y = 0;
  RenderItemId at = box, parent{};
  bool reached = false;
  while (live_parent(at, parent)) {
    if (parent == containing) {
      reached = true;
      break;
    }
    x += it(parent).pos.x;
    y += it(parent).pos.y;
    at = parent;
  }
  if (!reached) return {x, y};
  const RenderItem& c = it(containing);
  if (fixed || (render_is_root(containing) &&
                css(c.element).position == ElementPosition::Static)) {
    x += c.pos.x;
    y += c.pos.y;
  } else {
    x += c.padding.left;
    y += c.padding.top;
  }
  return {x, y};
}

Widths Layout::render_out_of_flow(RenderItemId id, const ContainingBlockContext& context,
                                  FormattingContext* fmt, float y, float x) {
  it(id).placed_out_of_flow = false;
  Widths w = render(id, context, fmt, x, y, false);
  if (!css(it(id).element).width.is_predefined()) return w;
  // Its placement fits an auto width to the room it has there.
  ContainerRecords& k = records(id);
  k.flow_preferred = w.preferred;
  k.flow_minimum = w.minimum;
  const float current = margin_box_width(id);
  float target = current;
  if (len_lt(w.preferred, current)) target = w.preferred;
  else if (len_gt(w.minimum, current)) target = w.minimum;
  else return w;
  ContainingBlockContext c = context;
  c.content_width.value = target - (context.width.value - context.content_width.value);
  c.width.value = target;
  c.size_mode = kNoWidthLimits;
  // Its margins and padding keep the percentages of the width it was first laid out in.
  const OutlineBase kept = std::exchange(outline_base_, {id, context.width.value, true});
  w = render(id, c, fmt, x, y, false);
  outline_base_ = kept;
  return w;
}

namespace {

// Where an alignment puts a box of `outer` in `room` along one axis: the start, centre or end
// of the room (the distributed keywords put a lone box as CSS Alignment's fallbacks do:
// space-between at the start, space-around and space-evenly in the centre).
enum class StaticAlign : uint8_t { Start, Center, End };
float static_align_offset(StaticAlign a, float room, float outer) {
  switch (a) {
    case StaticAlign::Center: return (room - outer) * 0.5f;
    case StaticAlign::End: return room - outer;
    default: return 0;
  }
}

// What a box aligned between its insets does when it is larger than the room they leave: by
// default it is kept within its containing block and that room together where it fits, start
// edge first; `safe` puts it at the start of the room and `unsafe` (and normal alignment)
// leaves it where the alignment put it.
enum class SelfOverflow : uint8_t { Default, Safe, Unsafe };
SelfOverflow self_overflow(int32_t align) {
  constexpr int32_t kUnsafe = 1024, kSafe = 2048;
  const auto a = static_cast<FlexAlignItems>(align & 0xFF);
  if (a == FlexAlignItems::Auto || a == FlexAlignItems::Normal) return SelfOverflow::Unsafe;
  if ((align & kSafe) != 0) return SelfOverflow::Safe;
  if ((align & kUnsafe) != 0) return SelfOverflow::Unsafe;
  return SelfOverflow::Default;
}

// One axis of a positioned box: the offsets, the size and its limits, the margins' auto flags
// and the box's current used edges.
struct Axis {
  const CssLength *start, *end, *size, *min_size, *max_size;
  bool margin_start_auto, margin_end_auto;
  float margin_start, margin_end, pad_border, sizing;  // sizing: pad+border for border-box
  float current_content;
  float static_start;
  bool replaced;  // or a table: neither is stretched between its insets
  bool horizontal;
  std::optional<StaticAlign> self;  // justify-self or align-self other than normal and stretch
  StaticAlign align = StaticAlign::Start;  // where a box of a set size goes between its insets
  SelfOverflow overflow = SelfOverflow::Default;
  // The containing block scrolls (the initial one does, with the viewport): the side its
  // scrollable overflow grows to, the end (the start in a reversed flex container), is no
  // limit to a box kept within it, as what overflows there can be scrolled to.
  bool open_start = false, open_end = false;
  // The edges a box is kept within, from the start of its containing block, when that is a
  // grid area: the grid's padding box (none: the containing block's).
  std::optional<std::pair<float, float>> bounds = std::nullopt;
  float ratio_size = -1;  // a size the aspect ratio gives, as a set size would be; -1 for none
  // The limits the aspect ratio carries over from the other axis (-1: none), and the least
  // content size an auto minimum leaves a box with a ratio (-1: none).
  float ratio_min = -1, ratio_max = -1;
  float auto_min = -1;
};

// Holds a size (of the box box-sizing names) to the limits the ratio carries over, then to
// max and min (percentages of the containing size), an auto min being the automatic minimum.
float hold_size(const Axis& a, float size, float base) {
  if (a.ratio_max >= 0 && len_gt(size, a.ratio_max)) size = a.ratio_max;
  if (a.ratio_min >= 0 && len_lt(size, a.ratio_min)) size = a.ratio_min;
  float most = -1;
  if (!a.max_size->is_predefined()) {
    most = resolve_length(*a.max_size, base);
    if (len_gt(size, most)) size = most;
  }
  if (!a.min_size->is_predefined()) {
    const float m = resolve_length(*a.min_size, base);
    if (len_lt(size, m)) size = m;
  } else if (a.auto_min >= 0) {
    const float m = a.auto_min + a.sizing;
    size = len_max(size, most >= 0 ? std::min(m, most) : m);
  }
  return size;
}

// Holds a size and makes it outer.
float outer_size(const Axis& a, float size, float base) {
  size = hold_size(a, size, base);
  // A border-box size below the padding and border leaves the content box empty.
  return std::max(size - a.sizing, 0.0f) + a.margin_start + a.margin_end + a.pad_border;
}

struct AxisResult {
  float edge = 0;  // margin-box start within the containing block
  float content = 0;
  float margin_start = 0, margin_end = 0;
};

// Places one axis of a positioned box: offsets, size and auto margins against a containing
// block of size cb.
AxisResult place_axis(Axis a, float cb) {
  const bool start_set = !a.start->is_predefined(), end_set = !a.end->is_predefined();
  const bool size_set = !a.size->is_predefined() || a.ratio_size >= 0;
  // Offsets and a set size on the 1/64 px grid, cut as the browser's layout units cut them.
  const float start = start_set ? box_edge_length(*a.start, cb) : 0;
  const float end = end_set ? box_edge_length(*a.end, cb) : 0;
  // Auto margins count as 0 until free space is shared.
  if (a.margin_start_auto) a.margin_start = 0;
  if (a.margin_end_auto) a.margin_end = 0;
  const float autos = (a.margin_start_auto ? 1.0f : 0.0f) + (a.margin_end_auto ? 1.0f : 0.0f);
  auto share = [&](float amount) {
    if (a.margin_start_auto) a.margin_start += amount / autos;
    if (a.margin_end_auto) a.margin_end += amount / autos;
  };
  // The room the insets leave (none when they cross) and where a margin box of `box` goes in
  // it under the box's self-alignment. A box wider than the room is kept within the
  // containing block and the room together.
  const float room = std::max(cb - start - end, 0.0f);
  auto align_in_room = [&](float box) {
    float at = start + static_align_offset(a.align, room, box);
    if (len_gt(box, room) && a.overflow != SelfOverflow::Unsafe) {
      if (a.overflow == SelfOverflow::Safe) return start;
      const float low = std::min(start, a.bounds ? a.bounds->first : 0.0f);
      const float high = std::max(start + room, a.bounds ? a.bounds->second : cb);
      if (!a.open_end && len_gt(at + box, high)) at = high - box;
      if (!a.open_start && len_lt(at, low)) at = low;
    }
    return at;
  };
  // An auto size is the content's, within the limits too (their percentages are of the
  // containing block, which the render in flow did not know).
  const float set_size = a.ratio_size >= 0 ? a.ratio_size
                         : size_set        ? box_edge_length(*a.size, cb)
                                           : 0;
  const float outer = size_set ? outer_size(a, set_size, cb)
                               : outer_size(a, a.current_content + a.sizing, cb);
  float content = outer - a.margin_start - a.margin_end - a.pad_border;
  float edge = start;
  if (!start_set && !end_set) {
    edge = a.static_start;
  } else if (!start_set) {
    edge = cb - outer - end;
  } else if (!end_set) {
    edge = start;
  } else if (size_set) {
    const float free = room - outer;
    if (autos == 2 && a.horizontal && len_lt(free * 0.5f, 0)) {
      a.margin_end = free;
    } else if (autos > 0) {
      share(free);
    } else {
      edge = align_in_room(outer);
    }
  } else if (a.replaced) {
    const float free = room - outer;
    if (autos > 0 && (a.horizontal ? !len_zero(free) : len_gt(free, 0))) share(free);
    else if (autos == 0) edge = align_in_room(outer);
  } else if (a.self) {
    // A box aligned in the room its insets leave takes its content's size, across at most
    // that room but at least its min-width (its content's height is what it is), then its
    // place there (auto margins take the room first).
    const float most = std::max(room - a.margin_start - a.margin_end - a.pad_border, 0.0f);
    if (a.horizontal && len_gt(content, most))
      content = std::max(hold_size(a, most + a.sizing, cb) - a.sizing, 0.0f);
    // Auto margins share what the room leaves as of a set size, less than nothing too.
    const float box = content + a.margin_start + a.margin_end + a.pad_border;
    const float free = room - box;
    if (autos == 2 && a.horizontal && len_lt(free * 0.5f, 0)) {
      a.margin_end = free;
    } else if (autos > 0) {
      share(free);
    } else {
      edge = align_in_room(box);
    }
  } else {
    // The size the insets leave, held to its limits, never below 0; auto margins then take
    // what the room leaves of the box, as of a set size (less than nothing when a minimum,
    // or the other margin, is more than the room).
    content = std::max(room - a.margin_start - a.margin_end - a.pad_border, 0.0f);
    const float held = std::max(hold_size(a, content + a.sizing, cb) - a.sizing, 0.0f);
    content = held;
    const float free = room - (held + a.margin_start + a.margin_end + a.pad_border);
    if (autos == 2 && a.horizontal && len_lt(free * 0.5f, 0)) a.margin_end = free;
    else if (autos > 0 && !len_zero(free)) share(free);
    // Held larger than the room, a box stretched there by its own alignment is kept within
    // it as an aligned one is.
    else if (autos == 0) edge = align_in_room(room - free);
  }
  return {edge, content, a.margin_start, a.margin_end};
}

StaticAlign justify_alignment(FlexJustifyContent j, bool reverse) {
  StaticAlign a = StaticAlign::Start;
  switch (j) {
    case FlexJustifyContent::FlexEnd: a = StaticAlign::End; break;
    case FlexJustifyContent::Center:
    case FlexJustifyContent::SpaceAround:
    case FlexJustifyContent::SpaceEvenly: a = StaticAlign::Center; break;
    // Physical and writing-mode keywords do not follow the flex direction.
    case FlexJustifyContent::End:
    case FlexJustifyContent::Right: return StaticAlign::End;
    case FlexJustifyContent::Start:
    case FlexJustifyContent::Left: return StaticAlign::Start;
    default: break;
  }
  if (!reverse || a == StaticAlign::Center) return a;
  return a == StaticAlign::End ? StaticAlign::Start : StaticAlign::End;
}

StaticAlign cross_alignment(int32_t align) {
  switch (static_cast<FlexAlignItems>(align & 0xFF)) {
    case FlexAlignItems::Center: return StaticAlign::Center;
    // The last baseline falls back to the end, the first to the start.
    case FlexAlignItems::Baseline:
      return (align & kLastBaselineFlag) ? StaticAlign::End : StaticAlign::Start;
    case FlexAlignItems::End:
    case FlexAlignItems::SelfEnd:
    case FlexAlignItems::FlexEnd: return StaticAlign::End;
    default: return StaticAlign::Start;
  }
}

// Where a flex or grid container's alignment puts an out-of-flow child's static position: as
// cross_alignment, last baseline (whose fallback is end) at the end.
StaticAlign static_cross_alignment(int32_t align) {
  if (static_cast<FlexAlignItems>(align & 0xFF) == FlexAlignItems::Baseline &&
      (static_cast<uint32_t>(align) & kLastBaselineFlag) != 0)
    return StaticAlign::End;
  return cross_alignment(align);
}

// Whether a cross-axis keyword is flex-relative (flex-start, flex-end and those that fall back
// to flex-start), so that wrap-reverse flips it; the baselines fall back to start and end.
bool follows_flex_lines(int32_t align) {
  switch (static_cast<FlexAlignItems>(align & 0xFF)) {
    case FlexAlignItems::Center:
    case FlexAlignItems::Start:
    case FlexAlignItems::End:
    case FlexAlignItems::SelfStart:
    case FlexAlignItems::SelfEnd:
    case FlexAlignItems::Baseline: return false;
    default: return true;
  }
}

// The alignment a box's own justify-self or align-self gives it between its insets; none for
// auto, normal and stretch, which stretch it.
std::optional<StaticAlign> self_alignment(int32_t align) {
  switch (static_cast<FlexAlignItems>(align & 0xFF)) {
    case FlexAlignItems::Auto:
    case FlexAlignItems::Normal:
    case FlexAlignItems::Stretch: return std::nullopt;
    default: return cross_alignment(align);
  }
}

}  // namespace

std::pair<bool, bool> Layout::scroll_reversed(RenderItemId id) {
  // A reversed main axis, or wrap-reverse across it, puts a flex container's scroll origin at
  // its right or bottom edge: its scrollable overflow grows to the left or upwards.
  if (!is_flex_container(it(id).element)) return {false, false};
  const CssProperties& f = css(it(id).element);
  const bool row = f.flex_direction == FlexDirection::Row ||
                   f.flex_direction == FlexDirection::RowReverse;
  const bool main_reversed = f.flex_direction == FlexDirection::RowReverse ||
                             f.flex_direction == FlexDirection::ColumnReverse;
  const bool cross_reversed = f.flex_wrap == FlexWrap::WrapReverse;
  return row ? std::pair<bool, bool>{main_reversed, cross_reversed}
             : std::pair<bool, bool>{cross_reversed, main_reversed};
}

void Layout::flex_static_position(RenderItemId box, float outer_width, float outer_height,
                                  float& x, float& y) {
  RenderItemId parent{};
  if (!live_parent(box, parent) || !is_flex_container(it(parent).element)) return;
  const CssProperties& f = css(it(parent).element);
  const CssProperties& p = css(it(box).element);
  const RenderItem& c = it(parent);
  const bool row = f.flex_direction == FlexDirection::Row ||
                   f.flex_direction == FlexDirection::RowReverse;
  const bool reverse = f.flex_direction == FlexDirection::RowReverse ||
                       f.flex_direction == FlexDirection::ColumnReverse;
  const StaticAlign main = justify_alignment(f.justify_content, reverse);
  const int32_t align = p.align_self != 0 ? p.align_self : f.align_items;
  StaticAlign cross = static_cross_alignment(align);
  // Under wrap-reverse the flex-relative keywords start at the container's cross end.
  if (f.flex_wrap == FlexWrap::WrapReverse && follows_flex_lines(align))
    cross = cross == StaticAlign::End ? StaticAlign::Start : StaticAlign::End;
  // The static position is the margin box's within the container's content box.
  const float dx = static_align_offset(row ? main : cross, c.pos.width, outer_width);
  const float dy = static_align_offset(row ? cross : main, c.pos.height, outer_height);
  x += dx;
  y += dy;
}

void Layout::place_positioned(RenderItemId containing, RenderItemId box, float vw, float vh,
                              RenderType rt) {
  const ElementId e = it(box).element;
  const CssProperties& p = css(e);
  // 1. Only a displayed out-of-flow box of the kind this pass places.
  if (display(e) == StyleDisplay::None) return;
  const bool fixed = p.position == ElementPosition::Fixed;
  if (!is_out_of_flow(p.position)) return;
  if (fixed && rt == RenderType::NoFixed) return;
  if (!fixed && rt == RenderType::FixedOnly) return;
  // The geometry of the render in flow: the box's own when it has not been placed since that
  // render, else the one kept from it (its ancestors were served from their caches). The sizes
  // its content was last laid out at are the box's current ones.
  float rendered_w = it(box).pos.width, rendered_h = it(box).pos.height;
  {
    const bool placed = it(box).placed_out_of_flow;
    ContainerRecords& kept = records(box);
    RenderItem& b = it(box);
    if (placed) {
      b.pos = kept.flow_pos;
      b.margins = kept.flow_margins;
    } else {
      kept.flow_pos = b.pos;
      kept.flow_margins = b.margins;
    }
    b.placed_out_of_flow = true;
  }
  // 2. The containing block's size.
  // A grid container's box is its grid area instead (area_x and area_y: where the area starts
  // within the padding box).
  float cw = vw, ch = vh, area_x = 0, area_y = 0, grid_padding_w = 0, grid_padding_h = 0;
  bool grid_area = false;
  const RenderItem& c = it(containing);
  const bool initial_block =
      render_is_root(containing) && css(c.element).position == ElementPosition::Static;
  const bool scrolling_block = !fixed && (initial_block || is_scroll_container(css(c.element)));
  if (!fixed && !initial_block) {
    cw = c.padding.left + c.padding.right + c.pos.width;
    ch = c.padding.top + c.padding.bottom + c.pos.height;
    grid_padding_w = cw;
    grid_padding_h = ch;
    if (is_grid_container(c.element)) {
      const Position area = grid_positioned_area(containing, box);
      grid_area = true;
      area_x = area.x;
      area_y = area.y;
      cw = area.width;
      ch = area.height;
    }
  }
  auto margin_origin = [this](RenderItemId id) {
    const RenderItem& r = it(id);
    return std::pair<float, float>{r.pos.x - r.margins.left - r.borders.left - r.padding.left,
                                   r.pos.y - r.margins.top - r.borders.top - r.padding.top};
  };
  auto context_of = [](float w, float h) {
    ContainingBlockContext k;
    k.width = {w, LengthKind::Auto};
    k.content_width = {w, LengthKind::Auto};
    k.height = {h, LengthKind::Auto};
    k.min_width = k.max_width = k.min_height = k.max_height = {0, LengthKind::None};
    return k;
  };
  // The width a box sized to fit has room for: what its insets leave of the containing block,
  // from its static position when both are auto.
  auto available_width = [&] {
    float avail = cw;
    if (!p.offsets.left.is_predefined()) avail -= box_edge_length(p.offsets.left, cw);
    if (!p.offsets.right.is_predefined()) avail -= box_edge_length(p.offsets.right, cw);
    RenderItemId up{};
    if (p.offsets.left.is_predefined() && p.offsets.right.is_predefined() &&
        !(grid_area && live_parent(box, up) && up == containing))
      avail -= margin_origin(box).first + element_static_offset(containing, box).first - area_x;
    return std::max(avail, 0.0f);
  };
  // 3. Flex and grid containers of an auto size, and tables of an auto width, are laid out in
  // the available space first (their percentages of sizes, limits, margins and padding still
  // of the containing block's width).
  const bool table = display(e) == StyleDisplay::Table || display(e) == StyleDisplay::InlineTable;
  if (((is_flex_container(e) || is_grid_container(e)) &&
       (p.width.is_predefined() || p.height.is_predefined())) ||
      (table && p.width.is_predefined())) {
    const OutlineBase kept = std::exchange(outline_base_, {box, cw, true});
    const float avail = available_width();
    // An auto width is found without percentage width limits, which the placement applies of
    // the containing block's width (these renders know only the space).
    const uint16_t limits = !table && p.width.is_predefined() &&
                                    (percentage_like(p.min_width) || percentage_like(p.max_width))
                                ? kNoWidthLimits
                                : 0;
    auto [ox, oy] = margin_origin(box);
    ContainingBlockContext space = context_of(avail, ch);
    space.size_mode = limits;
    // A column flex container that wraps breaks its lines in the height its top and bottom
    // insets give (within its limits), and its widths follow those lines.
    const bool column_wrap = is_flex_container(e) && p.flex_wrap != FlexWrap::Nowrap &&
                             (p.flex_direction == FlexDirection::Column ||
                              p.flex_direction == FlexDirection::ColumnReverse);
    if (column_wrap && p.height.is_predefined() && !p.offsets.top.is_predefined() &&
        !p.offsets.bottom.is_predefined() && !self_alignment(p.align_self)) {
      const RenderItem& r = it(box);
      const float outlines = r.padding.top + r.padding.bottom + r.borders.top + r.borders.bottom;
      float h = ch - box_edge_length(p.offsets.top, ch) - box_edge_length(p.offsets.bottom, ch) -
                r.margins.top - r.margins.bottom;
      if (p.box_sizing != BoxSizing::BorderBox) h -= outlines;
      if (!p.max_height.is_predefined()) h = std::min(h, resolve_length(p.max_height, ch));
      if (!p.min_height.is_predefined()) h = std::max(h, resolve_length(p.min_height, ch));
      space.size_mode |= kExactHeight;
      space.height = {std::max(h, 0.0f), LengthKind::Absolute};
    }
    const Widths w = render(box, space, nullptr, ox, oy, false);
    // A table fits itself to the space.
    if (!table && p.width.is_predefined() &&
        (p.offsets.left.is_predefined() || p.offsets.right.is_predefined() ||
         self_alignment(p.justify_self))) {
      const float fit = std::min(w.preferred, std::max(w.minimum, avail));
      if (!len_eq(fit, margin_box_width(box))) {
        std::tie(ox, oy) = margin_origin(box);
        ContainingBlockContext fitted = context_of(fit, ch);
        fitted.size_mode = space.size_mode;
        fitted.height = space.height;
        render(box, fitted, nullptr, ox, oy, false);
      }
    }
    outline_base_ = kept;
    rendered_w = it(box).pos.width;
    rendered_h = it(box).pos.height;
  }
  // A block of an auto width sized to fit takes its content's widths from the render in flow,
  // fitted to the room it has here rather than to the box it was laid out in.
  float fitted = -1;
  if (!table && !is_replaced_element(e) && !is_flex_container(e) && !is_grid_container(e) &&
      p.width.is_predefined() &&
      (p.offsets.left.is_predefined() || p.offsets.right.is_predefined() ||
       self_alignment(p.justify_self))) {
    const ContainerRecords& k = records(box);
    if (k.flow_preferred >= 0) {
      const float outer = std::min(k.flow_preferred, std::max(k.flow_minimum, available_width()));
      fitted = std::max(outer - (margin_box_width(box) - it(box).pos.width), 0.0f);
    }
  }
  // 4. The static position, from the margin box of the render in flow; then the margins and
  // padding again, since their percentages are of the containing block's width, not of the
  // width of the box the render in flow was laid out in.
  const auto [sx, sy] = element_static_offset(containing, box);
  auto [flow_x, flow_y] = margin_origin(box);
  // A box in its containing grid's area has the area's start as its static position.
  RenderItemId parent{};
  const bool grid_parent = live_parent(box, parent) && is_grid_container(it(parent).element);
  if (grid_area && grid_parent && parent == containing) {
    flow_x = area_x - sx;
    flow_y = area_y - sy;
  }
  calc_outlines(box, cw);
  const RenderItem& r = it(box);
  const float before_w = rendered_w, before_h = rendered_h;
  const bool border_box = p.box_sizing == BoxSizing::BorderBox;
  const bool replaced = is_replaced_element(e);
  Axis vertical{&p.offsets.top,
                &p.offsets.bottom,
                &p.height,
                &p.min_height,
                &p.max_height,
                p.margins.top.is_predefined(),
                p.margins.bottom.is_predefined(),
                r.margins.top,
                r.margins.bottom,
                r.padding.top + r.padding.bottom + r.borders.top + r.borders.bottom,
                0,
                r.pos.height,
                flow_y + sy - area_y,
                replaced || table,
                false,
                self_alignment(p.align_self),
                cross_alignment(p.align_self),
                self_overflow(p.align_self)};
  vertical.sizing = border_box ? vertical.pad_border : 0;
  Axis horizontal{&p.offsets.left,
                  &p.offsets.right,
                  &p.width,
                  &p.min_width,
                  &p.max_width,
                  p.margins.left.is_predefined(),
                  p.margins.right.is_predefined(),
                  r.margins.left,
                  r.margins.right,
                  r.padding.left + r.padding.right + r.borders.left + r.borders.right,
                  0,
                  r.pos.width,
                  flow_x + sx - area_x,
                  replaced || table,
                  true,
                  self_alignment(p.justify_self),
                  cross_alignment(p.justify_self),
                  self_overflow(p.justify_self)};
  horizontal.sizing = border_box ? horizontal.pad_border : 0;
  if (grid_area) {
    horizontal.bounds = std::pair<float, float>{-area_x, grid_padding_w - area_x};
    vertical.bounds = std::pair<float, float>{-area_y, grid_padding_h - area_y};
  }
  if (scrolling_block) {
    const auto [reversed_x, reversed_y] = scroll_reversed(containing);
    horizontal.open_start = reversed_x;
    horizontal.open_end = !reversed_x;
    vertical.open_start = reversed_y;
    vertical.open_end = !reversed_y;
  }
  if (fitted >= 0) horizontal.current_content = fitted;
  // 5-7. Solve each axis. A box of a flex container has the static position of its sole flex
  // item, placed by the container's alignment.
  // An aspect ratio: an auto width comes from a set height, or from the height the insets
  // give when its own insets would not give it; otherwise an auto height comes from the used
  // width. The ratio holds between the boxes box-sizing names.
  const bool ratio = p.aspect_ratio > 0 && !replaced && !table;
  const bool width_from_height =
      ratio && p.width.is_predefined() &&
      (!p.height.is_predefined() ||
       (!p.offsets.top.is_predefined() && !p.offsets.bottom.is_predefined() &&
        (p.offsets.left.is_predefined() || p.offsets.right.is_predefined())));
  // Under an auto min-width a box with a ratio and a definite height (set, or given by both
  // insets) that does not scroll is at least as wide as its content's minimum; an auto width
  // the height follows is held to the height's limits carried over through the ratio.
  // A set width between two set insets leaves the height to the ratio: it is no definite one.
  const bool width_between_insets = !p.width.is_predefined() && !p.offsets.left.is_predefined() &&
                                    !p.offsets.right.is_predefined();
  const bool definite_height =
      !p.height.is_predefined() ||
      (!p.offsets.top.is_predefined() && !p.offsets.bottom.is_predefined() &&
       !width_between_insets);
  if (ratio && definite_height && p.min_width.is_predefined() && !is_scroll_container(p))
    horizontal.auto_min = records(box).content_minimum;
  if (ratio && !width_from_height && p.width.is_predefined() && p.height.is_predefined()) {
    if (!p.max_height.is_predefined())
      horizontal.ratio_max = std::max(resolve_length(p.max_height, ch), 0.0f) * p.aspect_ratio;
    if (!p.min_height.is_predefined())
      horizontal.ratio_min = std::max(resolve_length(p.min_height, ch), 0.0f) * p.aspect_ratio;
  }
  if (width_from_height) {
    const AxisResult first = place_axis(vertical, ch);
    horizontal.ratio_size = std::max((first.content + vertical.sizing) * p.aspect_ratio, 0.0f);
  }
  AxisResult hx = place_axis(horizontal, cw);
  // A height that the insets gave follows a width its limits changed.
  const bool height_from_width =
      ratio && p.height.is_predefined() &&
      (!width_from_height ||
       !len_eq(hx.content + horizontal.sizing, horizontal.ratio_size));
  if (height_from_width) {
    // Under an auto min-height taller content still makes the box taller: the content laid
    // out at this width (at another, the layout at this one tells).
    const float h = (hx.content + horizontal.sizing) / p.aspect_ratio - vertical.sizing;
    const bool laid_at_width = len_eq(hx.content, rendered_w);
    const float content = p.min_height.is_predefined() && !width_from_height && laid_at_width
                              ? len_max(h, vertical.current_content)
                              : std::max(h, 0.0f);
    vertical.ratio_size = content + vertical.sizing;
  }
  AxisResult vy = place_axis(vertical, ch);
  const bool static_x = p.offsets.left.is_predefined() && p.offsets.right.is_predefined();
  const bool static_y = p.offsets.top.is_predefined() && p.offsets.bottom.is_predefined();
  // The flex container's alignment of the box's static position, on the axes that have one.
  auto align_static = [&](bool on_x, bool on_y) {
    if (!on_x && !on_y) return;
    float ax = 0, ay = 0;
    const float outer_w = hx.content + hx.margin_start + hx.margin_end + horizontal.pad_border;
    const float outer_h = vy.content + vy.margin_start + vy.margin_end + vertical.pad_border;
    flex_static_position(box, outer_w, outer_h, ax, ay);
    // A child of a grid container is placed as the sole item of its grid area when the grid
    // is its containing block, else of the grid's content box, aligned there by its
    // justify-self and align-self (auto: the grid's justify-items and align-items).
    if (grid_parent) {
      const RenderItem& g = it(parent);
      const CssProperties& gp = css(g.element);
      const bool own = grid_area && parent == containing;
      ax = static_align_offset(
          static_cross_alignment(p.justify_self != 0 ? p.justify_self : gp.justify_items),
          own ? cw : g.pos.width, outer_w);
      ay = static_align_offset(
          static_cross_alignment(p.align_self != 0 ? p.align_self : gp.align_items),
          own ? ch : g.pos.height, outer_h);
    }
    if (on_x) hx.edge += ax;
    if (on_y) vy.edge += ay;
  };
  align_static(static_x, static_y);
  // A height neither set, nor given by the insets or the ratio, is its content's: it is no
  // base for the percentages of the box's children.
  const bool content_height =
      p.height.is_predefined() &&
      (replaced || table || p.offsets.top.is_predefined() || p.offsets.bottom.is_predefined() ||
       vertical.self) &&
      !(p.aspect_ratio > 0 && !replaced);
  // An auto height that the ratio gives from the width (or that the insets gave and the ratio
  // turned into the width) is definite for the children's percentages, yet under an auto
  // min-height taller content makes the box taller (its layout at the width gives that height
  // through the ratio again).
  const bool exceedable = ratio && p.height.is_predefined() && p.min_height.is_predefined() &&
                          !is_scroll_container(p);
  // 8. Store the margins and the position and size.
  note_ink_change(box, false);
  RenderItem& w = it(box);
  w.margins.left = hx.margin_start;
  w.margins.right = hx.margin_end;
  w.margins.top = vy.margin_start;
  w.margins.bottom = vy.margin_end;
  w.pos.x = area_x + hx.edge + w.margins.left + w.borders.left + w.padding.left;
  w.pos.y = area_y + vy.edge + w.margins.top + w.borders.top + w.padding.top;
  w.pos.width = finite_or_zero(hx.content);
  w.pos.height = finite_or_zero(vy.content);
  if (!fixed) {
    w.pos.x -= sx;
    w.pos.y -= sy;
  }
  // 9. A changed size lays the box out again at it. So does a height its content gives under a
  // percentage limit (the render in flow held the content to the limit of another height), and
  // an auto height the placement made definite (the render in flow left the children's
  // percentages of it auto).
  const bool flow_limits = content_height && !replaced && !table &&
                           (percentage_like(p.min_height) || percentage_like(p.max_height));
  const bool made_definite = !content_height && !replaced && !table && p.height.is_predefined();
  if (flow_limits || made_definite || !len_eq(w.pos.width, before_w) ||
      !len_eq(w.pos.height, before_h)) {
    const Position placed = w.pos;
    const Edges margins = w.margins, padding = w.padding;
    const auto [ox, oy] = margin_origin(box);
    ContainingBlockContext k;
    k.min_width = k.max_width = k.min_height = k.max_height = {0, LengthKind::None};
    if (replaced) {
      const float outer = margin_box_width(box);
      k.width = k.content_width = {outer, LengthKind::Auto};
      k.height = {ch, LengthKind::Auto};
    } else if (table) {
      // A table takes the width its placement gave (its content may widen it still); its
      // percentages, of its own sizes, padding and limits, stay those of the containing block.
      const float bw = border_box ? horizontal.pad_border : 0;
      k.size_mode = kExactWidth;
      k.width = k.content_width = {it(box).pos.width + bw, LengthKind::Absolute};
      k.height = {ch, LengthKind::Auto};
      k.outline_base = cw;
    } else {
      const RenderItem& q = it(box);
      const float bw = border_box ? horizontal.pad_border : 0;
      const float bh = border_box ? vertical.pad_border : 0;
      const bool auto_height = content_height || exceedable;
      k.size_mode = auto_height ? kExactWidth : kExactWidth | kExactHeight;
      k.width = k.content_width = {q.pos.width + bw, LengthKind::Absolute};
      k.height = auto_height ? TypedLength{ch, LengthKind::Auto}
                             : TypedLength{q.pos.height + bh, LengthKind::Absolute};
      // Its percentage margins and padding stay those of the containing block's width.
      k.outline_base = cw;
    }
    const std::optional<RenderItemId> relaid = std::exchange(relaid_placed_box_, box);
    render(box, k, nullptr, ox, oy, true);
    relaid_placed_box_ = relaid;
    Position at = placed;
    Edges kept_margins = margins;
    // Content laid out at a new width may be of a new height: the vertical axis is solved
    // again with it.
    const float scroll_y = sy;  // (a lambda takes no structured binding)
    auto solve_vertical_again = [&](const Axis& axis) {
      vy = place_axis(axis, ch);
      align_static(false, static_y);
      kept_margins.top = vy.margin_start;
      kept_margins.bottom = vy.margin_end;
      at.y = area_y + vy.edge + vy.margin_start + it(box).borders.top + padding.top -
             (fixed ? 0 : scroll_y);
      at.height = finite_or_zero(vy.content);
    };
    if (content_height && !replaced && !table && !len_eq(it(box).pos.height, placed.height)) {
      vertical.current_content = it(box).pos.height;
      solve_vertical_again(vertical);
    }
    if (exceedable && len_gt(it(box).pos.height, placed.height)) {
      Axis taller = vertical;
      taller.ratio_size = it(box).pos.height + vertical.sizing;
      solve_vertical_again(taller);
    }
    // A table is never narrower or shorter than its content: where its limits or a set size
    // asked for less, the axis is solved again with the size its layout gave, as a set size
    // beyond any limit (its insets and auto margins place it so).
    if (table) {
      const Position laid = it(box).pos;
      const RenderItem& q = it(box);
      static const CssLength kNoLimit = CssLength::predef_value(0);
      auto laid_axis = [&](Axis a, float content) {
        a.max_size = a.min_size = &kNoLimit;
        a.ratio_size = content + a.sizing;
        return a;
      };
      if (len_gt(laid.width, at.width)) {
        hx = place_axis(laid_axis(horizontal, laid.width), cw);
        align_static(static_x, false);
        kept_margins.left = hx.margin_start;
        kept_margins.right = hx.margin_end;
        at.x = area_x + hx.edge + hx.margin_start + q.borders.left + padding.left -
               (fixed ? 0 : sx);
        at.width = laid.width;
      }
      if (len_gt(laid.height, at.height)) {
        solve_vertical_again(laid_axis(vertical, laid.height));
        at.height = laid.height;
      }
    }
    it(box).pos = at;
    it(box).margins = kept_margins;
    it(box).padding = padding;
  }
  // 10. A fixed box's redraw box is noted.
  if (fixed) st.fixed_boxes.push_back(get_redraw_box(box, it(box).pos, 0, 0));
}

std::pair<float, float> Layout::sticky_offset(RenderItemId id) {
  const ElementId e = it(id).element;
  const CssProperties& p = css(e);
  RenderItemId parent{};
  if (p.position != ElementPosition::Sticky || !live_parent(id, parent)) return {0, 0};
  // 1. The scroll container and the box's position within it.
  float ax = it(id).pos.x, ay = it(id).pos.y;
  std::optional<RenderItemId> scroller;
  for (RenderItemId at = parent;;) {
    if (is_scroll_container(css(it(at).element))) {
      scroller = at;
      break;
    }
    ax += it(at).pos.x;
    ay += it(at).pos.y;
    RenderItemId up{};
    if (!live_parent(at, up)) break;
    at = up;
  }
  if (!scroller) return {0, 0};
  const RenderItem& s = it(*scroller);
  const RenderItem& r = it(id);
  const RenderItem& g = it(parent);
  // 2. One axis.
  auto axis = [](const CssLength& start_l, const CssLength& end_l, float scroll, float pad,
                 float view, float a, float b, float f, float parent_size) {
    if (start_l.is_predefined() && end_l.is_predefined()) return 0.0f;
    float m = 0;
    if (!end_l.is_predefined()) {
      const float v = scroll - pad + view - resolve_length(end_l, view) - a - b;
      if (len_lt(v, 0)) m = v;
    }
    if (!start_l.is_predefined()) m = std::max(m, scroll - pad + resolve_length(start_l, view) - a);
    const float hi = std::max(parent_size - f - b, 0.0f);
    const float lo = f < kTolerance ? 0 : -f;
    return std::clamp(m, lo, std::max(lo, hi));
  };
  const float sl = s.scroll_view ? s.scroll_view->scroll_left : 0;
  const float stp = s.scroll_view ? s.scroll_view->scroll_top : 0;
  const float vw = s.pos.width + s.padding.left + s.padding.right;
  const float vh = s.pos.height + s.padding.top + s.padding.bottom;
  const float bw = r.pos.width + r.padding.left + r.padding.right + r.borders.left +
                   r.borders.right;
  const float bh = r.pos.height + r.padding.top + r.padding.bottom + r.borders.top +
                   r.borders.bottom;
  float gw = g.pos.width, gh = g.pos.height;
  if (g.scroll_view) {
    gw = std::max(gw, g.scroll_view->content_width);
    gh = std::max(gh, g.scroll_view->content_height);
  }
  const float fx = r.pos.x - r.padding.left - r.borders.left;
  const float fy = r.pos.y - r.padding.top - r.borders.top;
  const float dx = axis(p.offsets.left, p.offsets.right, sl, s.padding.left, vw,
                        ax - r.padding.left - r.borders.left, bw, fx, gw);
  const float dy = axis(p.offsets.top, p.offsets.bottom, stp, s.padding.top, vh,
                        ay - r.padding.top - r.borders.top, bh, fy, gh);
  return {dx, dy};
}

}  // namespace vellum::layout
