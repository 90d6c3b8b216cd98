// The layout pass: render of one box with its layout and measurement caches, the render budget,
// dirty marking with relayout boundaries, and the hooks the document calls.
#include "vellum/layout/layout.h"

#include <algorithm>
#include <cstring>

#include "base/fatal.h"
#include "vellum/layout/el_form_styles.h"
#include "vellum/layout/lengths.h"

namespace vellum::layout {

namespace {

bool is_out_of_flow(ElementPosition p) {
  return p == ElementPosition::Absolute || p == ElementPosition::Fixed;
}

bool differs(float a, float b) { return !(std::fabs(a - b) < kTolerance); }

}  // namespace

bool Layout::establishes_formatting_context(ElementId e) const {
  const CssProperties& p = css(e);
  switch (p.display) {
    case StyleDisplay::InlineBlock:
    case StyleDisplay::TableCaption:
    case StyleDisplay::TableCell:
    case StyleDisplay::Flex:
    case StyleDisplay::InlineFlex:
    case StyleDisplay::Grid:
    case StyleDisplay::InlineGrid: return true;
    default: break;
  }
  const ElementId parent = doc.el(e).parent;
  if (parent == kNoElement) return true;
  if (p.display == StyleDisplay::Block) {
    const StyleDisplay pd = display(parent);
    if (pd == StyleDisplay::Flex || pd == StyleDisplay::InlineFlex || pd == StyleDisplay::Grid ||
        pd == StyleDisplay::InlineGrid)
      return true;
  }
  if (p.flow_root || p.float_side != ElementFloat::None || is_out_of_flow(p.position)) return true;
  if (p.overflow != Overflow::Visible && p.overflow != Overflow::Clip) return true;
  return (p.contain & (0x04u | 0x10u)) != 0;
}

bool Layout::uses_layout_cache(RenderItemId id, bool no_formatting_context, bool float_free) {
  if (!cx.switches.layout_cache || it(id).not_cacheable) return false;
  const ElementId e = it(id).element;
  const CssProperties& p = css(e);
  // An out-of-flow box is laid out in flow and then at its placed size, in contexts of their
  // own: only the second layout is kept, which a later placement at that size reuses, and a
  // render in flow replaces it with none.
  if (is_out_of_flow(p.position)) return id == relaid_placed_box_;
  if (no_formatting_context || establishes_formatting_context(e)) return true;
  // An in-flow block of its parent's context: its margins collapse with its children's inside
  // its own render, and its parent collapses them with the siblings' around it from what the
  // render left, so only floats of the shared context could reach into it.
  const RenderItemKind k = it(id).kind;
  return float_free && cx.switches.block_layout_cache &&
         (k == RenderItemKind::BlockContext || k == RenderItemKind::InlineContext) &&
         (p.display == StyleDisplay::Block || p.display == StyleDisplay::ListItem) &&
         p.float_side == ElementFloat::None && doc.el(e).parts != nullptr;
}

bool Layout::cache_entry_matches(const LayoutCacheEntry& entry,
                                 const ContainingBlockContext& c, bool second_pass,
                                 bool any_auto_height) {
  if (!entry.valid || entry.second_pass != second_pass) return false;
  const ContainingBlockContext& o = entry.context;
  if (o.depth != c.depth || o.size_mode != c.size_mode || !o.same_outline_base(c))
    return false;
  const TypedLength* a[] = {&o.width, &o.content_width, &o.min_width, &o.max_width,
                            &o.height, &o.min_height, &o.max_height};
  const TypedLength* b[] = {&c.width, &c.content_width, &c.min_width, &c.max_width,
                            &c.height, &c.min_height, &c.max_height};
  // An auto height imposed by no size mode is read only by percentages of heights and offsets.
  const bool skip_height =
      any_auto_height && c.height.is(LengthKind::Auto) && !(c.size_mode & kExactHeight);
  for (size_t i = 0; i < 7; ++i) {
    if (a[i]->kind != b[i]->kind) return false;
    if (a[i]->kind == LengthKind::None) continue;
    if (!(skip_height && a[i] == &o.height) && !len_eq(a[i]->value, b[i]->value)) return false;
  }
  return true;
}

void Layout::restore_geometry(RenderItem& r, const BoxGeometry& g, float origin_x,
                              float origin_y, float x, float y) {
  r.pos = g.pos;
  r.margins = g.margins;
  r.padding = g.padding;
  r.borders = g.borders;
  // Children keep their coordinates: they are relative to this box.
  if (differs(x, origin_x) || differs(y, origin_y)) {
    r.pos.x = x + r.margins.left + r.borders.left + r.padding.left;
    r.pos.y = y + r.margins.top + r.borders.top + r.padding.top;
  }
}

namespace {

// holds_context for one entry of a box (see there).
bool box_entry_holds(const RenderItem& r, const LayoutCacheEntry& entry,
                     const ContainingBlockContext& c, bool second_pass) {
  if (!is_block_box_kind(r.kind))
    return Layout::cache_entry_matches(entry, c, second_pass, r.auto_height_unread);
  // A block box reads of its own context only the depth, the size mode and the values of the
  // width and height (calculate_containing_block_context derives everything its content sees
  // from them); the height's value only when something in the subtree can read it.
  if (!entry.valid || entry.second_pass != second_pass) return false;
  const ContainingBlockContext& o = entry.context;
  // The base of percentage margins and padding matters only to a box that has some, and a
  // width-stable one has none.
  if (o.depth != c.depth || o.size_mode != c.size_mode || !len_eq(o.width.value, c.width.value) ||
      (!r.width_stable && !o.same_outline_base(c)))
    return false;
  // Whether a height the size mode does not impose is auto decides whether percentages of it
  // resolve.
  const bool exact = (c.size_mode & kExactHeight) != 0;
  return (r.auto_height_unread && !exact) ||
         (len_eq(o.height.value, c.height.value) && (exact || o.height.kind == c.height.kind));
}

}  // namespace

bool Layout::holds_context(RenderItemId id, const LayoutCacheEntry& entry,
                           const ContainingBlockContext& c, bool second_pass) {
  return box_entry_holds(it(id), entry, c, second_pass);
}

namespace {

// A length that resolves against the containing block (percentages, calc()).
bool relative_length(const CssLength& l) {
  return !l.is_predefined() &&
         (l.units() == CssUnits::Percentage || l.units() == CssUnits::Calc);
}

// A style whose own lengths read the value of an auto containing-block height.
bool reads_auto_height(const CssProperties& p) {
  return relative_length(p.height) || relative_length(p.min_height) ||
         relative_length(p.max_height) || relative_length(p.offsets.top) ||
         relative_length(p.offsets.bottom) || relative_length(p.flex_basis);
}


}  // namespace

bool Layout::defaults_read_no_auto_height() { return !reads_auto_height(default_css()); }

void Layout::find_auto_height_readers(RenderItemId root) {
  // Post-order with an explicit stack: a box is marked once its children are.
  std::vector<std::pair<RenderItemId, bool>> stack{{root, false}};
  while (!stack.empty()) {
    auto [id, done] = stack.back();
    stack.pop_back();
    if (done) {
      mark_auto_height_reader(id);
      continue;
    }
    stack.push_back({id, true});
    for (RenderItemId c : it(id).children)
      if (st.tree.alive(c)) stack.push_back({c, false});
  }
}

void Layout::rescan_auto_height_readers(const std::vector<ElementId>& roots) {
  // Each subtree in full, then every ancestor once, deepest first: an ancestor's marks read
  // its children's, and a child lies deeper than its parent.
  std::vector<std::pair<uint32_t, RenderItemId>> above;
  std::vector<bool> queued(st.tree.items.size(), false);
  for (ElementId e : roots) {
    if (e >= st.element_items.size()) continue;
    for (RenderItemId h : live_items(st.element_items[e])) {
      find_auto_height_readers(h);
      uint32_t depth = 0;
      for (RenderItemId at = h, p; live_parent(at, p); at = p) ++depth;
      for (RenderItemId at = h, p; live_parent(at, p) && !queued[p.slot]; at = p) {
        queued[p.slot] = true;
        above.push_back({--depth, p});
      }
    }
  }
  std::sort(above.begin(), above.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [depth, id] : above) mark_auto_height_reader(id);
}

void Layout::note_restyled_subtrees(Document& doc, uint64_t before,
                                    const std::vector<ElementId>& roots) {
  if (!doc.layout) return;
  LayoutState& st = *doc.layout;
  std::vector<ElementId>& list = st.height_scan_roots;
  const bool continues = st.height_scan_generations[0] == st.tree_generation &&
                         (list.empty() ? st.height_scan_generations[1] == before
                                       : st.height_scan_roots_generation == before);
  // A long list costs more than the full scan it spares.
  if (!continues || list.size() + roots.size() > 64) {
    list.clear();
    st.height_scan_roots_generation = UINT64_MAX;
    return;
  }
  list.insert(list.end(), roots.begin(), roots.end());
  st.height_scan_roots_generation = doc.style_generation;
}

void Layout::mark_auto_height_reader(RenderItemId id) {
  RenderItem& r = it(id);
  mark_auto_height_reader(r, doc.el(r.element));
}

void Layout::mark_auto_height_reader(RenderItem& r, const ElementData& d) {
  // The children's marks first: a box's own tests are made only where they can still decide.
  ChildMarks kids;
  for (RenderItemId c : r.children)
    if (const RenderItem* k = st.tree.get(c)) kids.join(*k);
  mark_auto_height_reader(r, d, kids);
}

void Layout::mark_auto_height_reader(RenderItem& r, const ElementData& d,
                                     const ChildMarks& kids) {
  if (r.children.empty() && !d.parts) {
    mark_leaf_auto_height_reader(r, d);
    return;
  }
  const bool kids_unread = kids.unread, kids_stable = kids.stable,
             kids_unbreakable = kids.unbreakable, kids_free = kids.free;
  const CssProperties& p = d.parts ? d.parts->css : defaults_;
  const bool unread = kids_unread && !reads_auto_height(p);
  const bool own_stable = width_stable_box(r, d);
  const bool stable = own_stable && kids_stable;
  const bool own_unbreakable =
      own_stable && ((stable && kids_unbreakable) || kids_free) && unbreakable_box(r, d);
  r.auto_height_unread = unread;
  r.width_stable = stable;
  r.unbreakable = stable && kids_unbreakable && own_unbreakable;
  r.width_free = own_unbreakable && kids_free && width_free_box(r, d);
}

bool Layout::width_stable_box(const RenderItem& r, const ElementData& d) const {
  if (!width_stable_kind(r.kind)) return false;
  if (!d.parts) return true;
  const CssProperties& p = d.parts->css;
  if (p.float_side != ElementFloat::None || p.position != ElementPosition::Static ||
      (p.overflow != Overflow::Visible && p.overflow != Overflow::Clip) || p.aspect_ratio > 0)
    return false;
  for (const CssLength* l :
       {&p.width, &p.min_width, &p.max_width, &p.flex_basis, &p.column_gap, &p.row_gap,
        &p.text_indent, &p.margins.left, &p.margins.right, &p.margins.top, &p.margins.bottom,
        &p.paddings.left, &p.paddings.right, &p.paddings.top, &p.paddings.bottom})
    if (relative_length(*l)) return false;
  // A negative margin lets content stand out of its box.
  for (const CssLength* l : {&p.margins.left, &p.margins.right})
    if (!l->is_predefined() && l->val() < 0) return false;
  return true;
}

bool Layout::unbreakable_box(const RenderItem& r, const ElementData& d,
                             const CssProperties* text_style) {
  if (d.kind == ElementKind::whitespace) return false;
  if (d.kind == ElementKind::text) {
    const CssProperties& t = text_style ? *text_style : text_css_of(d);
    return t.word_break != WordBreak::BreakAll && t.word_break != WordBreak::BreakWord &&
           t.overflow_wrap != OverflowWrap::Anywhere;
  }
  // Lines break between inline items at a width they do not fit (the words of a text are
  // items of their own, split at hyphens and the like; a line break is one): one item at most.
  if (r.kind == RenderItemKind::InlineContext || r.kind == RenderItemKind::Inline) {
    size_t items = 0;
    for (RenderItemId c : r.children)
      if (const RenderItem* k = st.tree.get(c); k != nullptr && !is_space(k->element)) ++items;
    if (items > 1) return false;
  }
  if (!d.parts) return true;
  const CssProperties& p = d.parts->css;
  switch (p.display) {
    case StyleDisplay::InlineBlock:
    case StyleDisplay::InlineFlex:
    case StyleDisplay::InlineGrid:
    case StyleDisplay::InlineTable: return false;
    default: break;
  }
  return !(r.kind == RenderItemKind::Flex && p.flex_wrap != FlexWrap::Nowrap);
}

bool Layout::width_free_box(const RenderItem& r, const ElementData& d) const {
  // A flex container's lines take the width they are given: its preferred width follows it.
  if (r.kind == RenderItemKind::Flex || r.kind == RenderItemKind::Inline) return false;
  if (!d.parts) return true;
  const CssProperties& p = d.parts->css;
  // Auto margins and width keywords (fit-content and the like) resolve against the width; a
  // table cell keeps an auto width in its context, so a width of its own gives it the width it
  // is laid out at as its minimum.
  const bool auto_width = p.width.is_predefined() && p.width.predef() == 0;
  if (p.display == StyleDisplay::TableCell && !auto_width) return false;
  return !p.margins.left.is_predefined() && !p.margins.right.is_predefined() &&
         (!p.width.is_predefined() || auto_width);
}

std::optional<Widths> Layout::width_free_measure(RenderItemId id,
                                                 const ContainingBlockContext& context,
                                                 FormattingContext* fmt) {
  if (!it(id).width_free || (context.size_mode != 0 && context.size_mode != kContentSize) ||
      !cx.switches.layout_cache)
    return std::nullopt;
  float open_height = 0;
  const Widths open =
      measure(id, narrowed_context(context, kOpenWidth), fmt, 0, 0, false, &open_height);
  if (!cx.switches.layout_cache_check) return open;
  float height = 0;
  const Widths fresh = measure(id, context, fmt, 0, 0, false, &height);
  if (!same_bits(fresh.preferred, open.preferred) || !same_bits(fresh.minimum, open.minimum) ||
      !same_bits(height, open_height))
    raise_counter(st.cache_mismatches);
  return fresh;
}

std::optional<float> Layout::fitting_preferred_width(RenderItemId id,
                                                     const ContainingBlockContext& context,
                                                     FormattingContext* fmt) {
  if (!it(id).width_stable || !cx.switches.layout_cache || !(context.width.value < kOpenWidth))
    return std::nullopt;
  // The content's own width: a measurement where nothing caps it, cached as any other.
  const float open = measure(id, narrowed_context(context, kOpenWidth), fmt, 0, 0, false,
                             nullptr).preferred;
  float result = open;
  if (!(open <= context.content_width.value)) {
    // Content that cannot wrap and does not fit a width imposed on a content measurement is
    // cut to that width, whatever it would be laid out as there: the box's preferred width is
    // the width plus its horizontal margins, borders and padding (all absolute here).
    const ElementId e = it(id).element;
    if (!it(id).unbreakable || context.size_mode != (kExactWidth | kContentSize) ||
        !doc.el(e).parts)
      return std::nullopt;
    const CssProperties& p = css(e);
    if (p.margins.left.is_predefined() || p.margins.right.is_predefined()) return std::nullopt;
    float offsets = 0;
    for (const CssLength* l : {&p.margins.left, &p.margins.right, &p.paddings.left,
                               &p.paddings.right, &p.borders.left.width, &p.borders.right.width})
      offsets += resolve_length(*l, 0);
    if (!(open - offsets > context.width.value + kTolerance)) return std::nullopt;
    result = context.width.value + offsets;
  }
  if (cx.switches.layout_cache_check) {
    const float fresh = measure(id, context, fmt, 0, 0, false, nullptr).preferred;
    if (differs(fresh, result)) raise_counter(st.cache_mismatches);
    return fresh;
  }
  return result;
}

FloatRequest Layout::float_request(RenderItemId id, float width, float available) {
  const RenderItem& r = it(id);
  FloatRequest q;
  q.margin_left = r.margins.left;
  q.margin_right = r.margins.right;
  q.margin_top = r.margins.top;
  q.margin_bottom = r.margins.bottom;
  q.x = r.pos.x - r.margins.left - r.padding.left - r.borders.left;
  q.y = r.pos.y - r.margins.top - r.padding.top - r.borders.top;
  q.width = width;
  q.height = margin_box_height(id);
  q.available = available;
  return q;
}

float Layout::layout_document_as(RenderType rt, float width) {
  // 1. A new layout generation, skipping 0; no boxes counted yet.
  st.layout_generation = st.layout_generation == UINT32_MAX ? 1 : st.layout_generation + 1;
  st.render_count = 0;
  ++st.pass_serial;
  // The style code's list of elements whose layout went stale.
  for (ElementId e : doc.layout_dirty) {
    if (e < doc.size() && doc.el(e).parts) doc.el(e).parts->layout_dirty = false;
    mark_element_layout_dirty(e);
  }
  doc.layout_dirty.clear();
  take_paint_restyles();
  check_image_sizes();
  // 2. Nothing without a root box and element, or after an aborted layout.
  if (!st.root_render_item || !doc.root || st.layout_aborted) return 0;
  const RenderItemId root = *st.root_render_item;
  if (!st.tree.alive(root)) return 0;
  // 3. The viewport; a change of 1e-4 or more is a new epoch.
  const Position v = cx.container.get_viewport();
  if (differs(v.x, st.viewport.x) || differs(v.y, st.viewport.y) ||
      differs(v.width, st.viewport.width) || differs(v.height, st.viewport.height)) {
    st.viewport = v;
    raise_counter(st.viewport_epoch);
  }
  // 4. Empty the dirty list.
  st.dirty_items.clear();
  // 5. The root context: the pass width and the viewport height.
  ContainingBlockContext c;
  c.width = {width, LengthKind::Absolute};
  c.content_width = {0, LengthKind::Auto};
  c.height = {st.viewport.height, LengthKind::Absolute};
  c.min_width = c.max_width = c.min_height = c.max_height = {0, LengthKind::None};
  // 6. A pass of the fixed boxes alone.
  if (rt == RenderType::FixedOnly) {
    st.fixed_boxes.clear();
    render_positioned(root, RenderType::FixedOnly);
    return 0;
  }
  // 7. Find the positioned boxes, unless the last search still holds.
  // Both scans of the tree in one walk when both are due (a new tree or new styles).
  const bool heights = st.height_scan_generations[0] != st.tree_generation ||
                       st.height_scan_generations[1] != doc.style_generation;
  // After a restyle that kept the tree, only the restyled subtrees and their ancestors.
  const bool rescan = heights && st.height_scan_generations[0] == st.tree_generation &&
                      cx.switches.block_layout_cache && !st.height_scan_roots.empty() &&
                      st.height_scan_roots_generation == doc.style_generation;
  if (!(cx.switches.positioned_reuse && st.positioned_generations[0] == st.tree_generation &&
        st.positioned_generations[1] == doc.style_generation)) {
    st.has_positioned = fetch_positioned(root, heights && !rescan);
    st.positioned_generations[0] = st.tree_generation;
    st.positioned_generations[1] = doc.style_generation;
    if (rescan) rescan_auto_height_readers(st.height_scan_roots);
  } else if (rescan) {
    rescan_auto_height_readers(st.height_scan_roots);
  } else if (heights) {
    find_auto_height_readers(root);
  }
  if (heights) {
    st.height_scan_generations[0] = st.tree_generation;
    st.height_scan_generations[1] = doc.style_generation;
  }
  st.height_scan_roots.clear();
  st.height_scan_roots_generation = UINT64_MAX;
  // 8. Render the root; its preferred width is the result.
  float result = render(root, c, nullptr, 0, 0, false).preferred;
  // 9. Lay out again the boxes queued for it.
  std::vector<RenderItemId> queued = std::move(st.relayout_list);
  st.relayout_list.clear();
  for (RenderItemId q : queued)
    if (st.tree.alive(q)) result = relayout(q, result);
  // 10. The document is laid out.
  st.laid_out = true;
  // 11. Place the positioned boxes.
  if (st.has_positioned) {
    st.fixed_boxes.clear();
    render_positioned(root, rt);
  }
  // 12. The document size.
  st.document_width = st.document_height = 0;
  calc_document_size(root, st.document_width, st.document_height, 0, 0);
  return result;
}

Widths Layout::render(RenderItemId id, const ContainingBlockContext& context,
                      FormattingContext* fmt, float x, float y, bool second_pass) {
  // 1-2. Whether the box takes part in the layout cache.
  note_ink_change(id, false);
  const bool in_flow = fmt != nullptr && !establishes_formatting_context(it(id).element);
  const bool cacheable = uses_layout_cache(id, !in_flow, in_flow && fmt->empty());
  if (it(id).layout_epoch != st.viewport_epoch)
    it(id).invalidate_measures();
  // 3. A cache hit.
  if (cacheable) {
    const RenderItem& r = it(id);
    if (r.layout_epoch == st.viewport_epoch && !r.relayout_pending &&
        (!in_flow || r.layout_cache.float_free) &&
        (r.layout_cache.complete || measuring_ > 0) &&
        (holds_context(id, r.layout_cache, context, second_pass) ||
         fixed_layout_reusable(id, context, second_pass))) {
      RenderItem& w = it(id);
      restore_geometry(w, {w.cached_pos, w.cached_margins, w.cached_padding, w.cached_borders},
                       w.render_origin_x, w.render_origin_y, x, y);
      raise_counter(st.cache_hits);
      if (!w.layout_cache.complete) ++sized_only_;
      const Widths cached{w.layout_cache.preferred, w.layout_cache.minimum};
      if (!cx.switches.layout_cache_check) return cached;
      // Check mode: render again and compare.
      const Position before = w.pos;
      w.relayout_pending = true;
      const Widths fresh = render(id, context, fmt, x, y, second_pass);
      const Position& after = it(id).pos;
      if (differs(fresh.preferred, cached.preferred) || differs(fresh.minimum, cached.minimum) ||
          differs(after.x, before.x) || differs(after.y, before.y) ||
          differs(after.width, before.width) || differs(after.height, before.height))
        raise_counter(st.cache_mismatches);
      return fresh;
    }
    raise_counter(st.cache_misses);
  }
  // 4-5. The budget: the (budget + 1)-th render of a pass aborts it.
  if (st.layout_aborted) return {};
  const uint64_t before = st.render_count;
  raise_counter(st.render_count);
  if (st.render_budget != 0 && before >= st.render_budget) {
    st.layout_aborted = true;
    return {};
  }
  // The depth of nested renders follows the element depth; a bound keeps a broken tree from
  // exhausting the stack.
  if (render_depth_ >= 4 * kMaxTagDepth) return {};
  ++render_depth_;
  const uint64_t sized_before = sized_only_;
  // A table marks its content itself when it measures or places its cells (a pass that keeps
  // them moves nothing inside it).
  note_ink_change(id, it(id).kind != RenderItemKind::Table);
  // 6-7. Resolve the outlines and start from an empty box.
  it(id).fixed_layout_safe = -1;
  if (!(context.size_mode & kOutlinesResolved))
    calc_outlines(id, outline_base(id, context.outline_width()));
  if (has_kept_top_margin_ && kept_top_margin_item_ == id) {
    set_top_margin(id, kept_top_margin_);
    has_kept_top_margin_ = false;
  }
  {
    RenderItem& r = it(id);
    r.pos.width = r.pos.height = 0;
    r.pos.x = x + r.margins.left + r.borders.left + r.padding.left;
    r.pos.y = y + r.margins.top + r.borders.top + r.padding.top;
  }
  // 8. The formatting context.
  const ElementId e = it(id).element;
  std::unique_ptr<FormattingContext> own;
  FormattingContext* use = fmt;
  float dx = 0, dy = 0;
  const uint64_t floats_before = fmt ? fmt->mark() : 0;
  if (fmt == nullptr || establishes_formatting_context(e)) {
    if (!spare_contexts_.take(own)) own = std::make_unique<FormattingContext>();
    use = own.get();
  } else {
    dx = it(id).pos.x;
    dy = it(id).pos.y;
    fmt->current_left += dx;
    fmt->current_top += dy;
  }
  // 9. By kind.
  Widths out;
  switch (it(id).kind) {
    case RenderItemKind::Block:
    case RenderItemKind::BlockContext:
    case RenderItemKind::InlineContext:
    case RenderItemKind::Flex:
    case RenderItemKind::Grid:
      out = render_block_box(id, context, x, y, use, second_pass);
      break;
    case RenderItemKind::Table:
      out = render_table(id, context, use, x, y);
      break;
    case RenderItemKind::Replaced: out = render_replaced(id, context, x, y); break;
    default: break;
  }
  // Float placement rounds past the first are charged to the budget like renders.
  if (use->extra_rounds > 0) {
    st.render_count += use->extra_rounds;
    if (st.render_budget != 0 && st.render_count > st.render_budget) st.layout_aborted = true;
    use->extra_rounds = 0;
  }
  if (own) {
    // 10. The relative shift of the floats of a finished context.
    for (const auto* list : {&own->left_floats, &own->right_floats})
      for (const FloatBox& f : *list)
        if (st.tree.alive(f.item)) apply_relative_shift(f.item, context);
    own->reset();
    spare_contexts_.give(std::move(own));
  } else {
    fmt->current_left -= dx;
    fmt->current_top -= dy;
    // A box whose margin grew while its content was laid out (a child's margin collapsing
    // through it) ends below where its floats were placed: they move with it.
    const RenderItem& r = it(id);
    fmt->move_floats_since(floats_before, r.pos.x - dx, r.pos.y - dy);
  }
  --render_depth_;
  // 11. The box is laid out; a cacheable one stores its layout.
  RenderItem& r = it(id);
  r.relayout_pending = false;
  if (cacheable && (!in_flow || floats_untouched(fmt, floats_before))) {
    r.layout_cache = {context, out.preferred, out.minimum, 0, second_pass, true};
    r.layout_cache.float_free = in_flow;
    r.layout_cache.height = margin_box_height(id);
    r.layout_cache.complete = sized_only_ == sized_before;
    r.layout_epoch = st.viewport_epoch;
    r.cached_pos = r.pos;
    r.cached_margins = r.margins;
    r.cached_padding = r.padding;
    r.cached_borders = r.borders;
    r.render_origin_x = x;
    r.render_origin_y = y;
  } else {
    r.layout_cache.valid = false;
  }
  return out;
}

bool Layout::fixed_layout_reusable(RenderItemId id, const ContainingBlockContext& c,
                                   bool second_pass) {
  RenderItem& r = it(id);
  // 1. A valid stored layout of the same pass, size mode 0 and depth.
  const LayoutCacheEntry& entry = r.layout_cache;
  if (!entry.valid || entry.second_pass != second_pass || entry.context.size_mode != 0 ||
      c.size_mode != 0 || entry.context.depth != c.depth)
    return false;
  // 2. A static, unfloated flex container of fixed px size that holds its floats.
  const ElementId e = r.element;
  const CssProperties& p = css(e);
  auto plain_px = [](const CssLength& l) {
    return !l.is_predefined() && l.units() == CssUnits::Px && std::isfinite(l.val());
  };
  if (p.display != StyleDisplay::Flex || p.position != ElementPosition::Static ||
      p.float_side != ElementFloat::None || !establishes_formatting_context(e))
    return false;
  if (!plain_px(p.width) || !plain_px(p.height) || !(p.width.val() > 0) || !(p.height.val() > 0))
    return false;
  for (const CssLength* l :
       {&p.margins.left, &p.margins.right, &p.margins.top, &p.margins.bottom, &p.paddings.left,
        &p.paddings.right, &p.paddings.top, &p.paddings.bottom, &p.borders.left.width,
        &p.borders.right.width, &p.borders.top.width, &p.borders.bottom.width})
    if (!plain_px(*l)) return false;
  if (!p.min_width.is_predefined() || !p.max_width.is_predefined() ||
      !p.min_height.is_predefined() || !p.max_height.is_predefined())
    return false;
  if (!cx.switches.fixed_layout_reuse) return false;
  for (float v : {entry.context.width.value, entry.context.content_width.value,
                  entry.context.height.value, c.width.value, c.content_width.value,
                  c.height.value})
    if (!std::isfinite(v)) return false;
  // 3. The subtree test, at most 256 items.
  if (r.fixed_layout_safe < 0) {
    bool safe = true;
    size_t visited = 0;
    std::vector<RenderItemId> stack{id};
    while (!stack.empty() && safe) {
      const RenderItemId at = stack.back();
      stack.pop_back();
      ++visited;
      const ElementId ae = it(at).element;
      const CssProperties& ap = css(ae);
      if (ap.position != ElementPosition::Static || ap.float_side != ElementFloat::None ||
          doc.el(ae).kind == ElementKind::image)
        safe = false;
      for (RenderItemId c2 : it(at).children) stack.push_back(c2);
      if (visited >= 256 || visited + stack.size() > 255) safe = false;
    }
    it(id).fixed_layout_safe = safe ? 1 : 0;
  }
  if (it(id).fixed_layout_safe != 1) return false;
  // 4. The children's contexts derived from both must match.
  ContainingBlockContext a = calculate_containing_block_context(id, entry.context);
  ContainingBlockContext b = calculate_containing_block_context(id, c);
  for (ContainingBlockContext* k : {&a, &b})
    for (TypedLength* t : {&k->width, &k->content_width, &k->min_width, &k->max_width,
                           &k->height, &k->min_height, &k->max_height})
      if (t->is(LengthKind::None)) t->value = 0;
  LayoutCacheEntry old;
  old.context = a;
  old.second_pass = second_pass;
  old.valid = true;
  return cache_entry_matches(old, b, second_pass);
}

Widths Layout::measure(RenderItemId id, const ContainingBlockContext& context,
                       FormattingContext* fmt, float x, float y, bool second_pass,
                       float* height) {
  if (it(id).kind == RenderItemKind::InlineContext)
    return inline_context_measure(id, context, fmt, x, y, second_pass, height);
  return measure_cached(id, context, fmt, x, y, second_pass, height);
}

const RenderItem::MeasureSlot* Layout::served_measurement(RenderItemId id,
                                                          const ContainingBlockContext& context,
                                                          bool second_pass, bool in_flow) {
  const RenderItem& r = it(id);
  if (r.relayout_pending || r.layout_epoch != st.viewport_epoch ||
      cx.switches.layout_cache_check || !r.measure_cache)
    return nullptr;
  for (const RenderItem::MeasureSlot& s : r.measure_cache->slots)
    if ((!in_flow || s.entry.float_free) && box_entry_holds(r, s.entry, context, second_pass))
      return &s;
  return nullptr;
}

Widths Layout::measure_cached(RenderItemId id, const ContainingBlockContext& context,
                              FormattingContext* fmt, float x, float y, bool second_pass,
                              float* height) {
  // 1. A matching cached measure answers.
  const bool in_flow = fmt != nullptr && !establishes_formatting_context(it(id).element);
  const uint64_t floats_before = fmt ? fmt->mark() : 0;
  const bool cacheable = uses_layout_cache(id, !in_flow, in_flow && fmt->empty());
  if (cacheable) {
    const RenderItem& r = it(id);
    const LayoutCacheEntry* e = nullptr;
    if (!r.relayout_pending && r.layout_epoch == st.viewport_epoch &&
        !cx.switches.layout_cache_check && (!in_flow || r.layout_cache.float_free) &&
        holds_context(id, r.layout_cache, context, second_pass))
      e = &r.layout_cache;
    else if (const RenderItem::MeasureSlot* s =
                 served_measurement(id, context, second_pass, in_flow))
      e = &s->entry;
    if (e) {
      raise_counter(st.cache_hits);
      if (height) *height = e->height;
      return {e->preferred, e->minimum};
    }
  }
  // 2. Otherwise render the box and take its margin-box height.
  const Widths w = measuring_render(id, context, fmt, x, y, second_pass);
  const float h = margin_box_height(id);
  if (height) *height = h;
  // 3. Store the measure in the next of the two slots.
  if (cacheable && (!in_flow || floats_untouched(fmt, floats_before))) {
    RenderItem& r = it(id);
    if (!r.measure_cache) {
      // Most measured boxes (table cells, flex items) meet two contexts.
      r.measure_cache = std::make_unique<RenderItem::MeasureCache>();
      r.measure_cache->slots.reserve(2);
    }
    std::vector<RenderItem::MeasureSlot>& slots = r.measure_cache->slots;
    const RenderItem::MeasureSlot slot{
        {context, w.preferred, w.minimum, h, second_pass, true, true, in_flow},
        {r.pos, r.margins, r.padding, r.borders},
        x,
        y};
    if (slots.size() < RenderItem::kMeasureSlots) {
      slots.push_back(slot);
    } else {
      slots[r.next_measure_slot] = slot;
      r.next_measure_slot = static_cast<uint16_t>((r.next_measure_slot + 1) % slots.size());
    }
  }
  return w;
}

Widths Layout::measuring_render(RenderItemId id, const ContainingBlockContext& context,
                                FormattingContext* fmt, float x, float y, bool second_pass) {
  const uint64_t sized = sized_only_;
  ++measuring_;
  const Widths w = render(id, context, fmt, x, y, second_pass);
  --measuring_;
  sized_only_ = sized;
  return w;
}

Widths Layout::size_box(RenderItemId id, const ContainingBlockContext& context,
                        FormattingContext* fmt, float x, float y) {
  if (holds_context(id, it(id).layout_cache, context, false))
    return render(id, context, fmt, x, y, false);
  const bool in_flow = fmt != nullptr && !establishes_formatting_context(it(id).element);
  if (uses_layout_cache(id, !in_flow, in_flow && fmt->empty())) {
    if (const RenderItem::MeasureSlot* s = served_measurement(id, context, false, in_flow)) {
      const RenderItem::MeasureSlot slot = *s;
      note_ink_change(id, false);
      restore_geometry(it(id), slot.geometry, slot.origin_x, slot.origin_y, x, y);
      raise_counter(st.cache_hits);
      return {slot.entry.preferred, slot.entry.minimum};
    }
  }
  return measure_cached(id, context, fmt, x, y, false, nullptr);
}

Widths Layout::render_placed(RenderItemId id, const ContainingBlockContext& context,
                             FormattingContext* fmt, float x, float y) {
  if (measuring_ == 0 || holds_context(id, it(id).layout_cache, context, false))
    return render(id, context, fmt, x, y, false);
  ++sized_only_;
  return size_box(id, context, fmt, x, y);
}

float Layout::relayout(RenderItemId id, float previous) {
  RenderItem& r = it(id);
  r.relayout_queued = false;
  if (!r.relayout_pending || !r.layout_cache.valid) return previous;
  const Position pos = r.pos;
  const Edges m = r.margins, p = r.padding, b = r.borders;
  const ContainingBlockContext c = r.layout_cache.context;
  const bool second = r.layout_cache.second_pass;
  const Widths w = render(id, c, nullptr, r.render_origin_x, r.render_origin_y, second);
  RenderItem& after = it(id);
  after.pos = pos;
  after.margins = m;
  after.padding = p;
  after.borders = b;
  return w.preferred;
}

bool Layout::relayout_boundary(RenderItemId id) {
  if (!cx.switches.layout_cache) return false;
  const RenderItem& r = it(id);
  const ElementId e = r.element;
  const CssProperties& p = css(e);
  if (!(p.contain & 0x01u) || r.not_cacheable || r.positioned_below ||
      !establishes_formatting_context(e))
    return false;
  if (is_replaced_element(e) || is_out_of_flow(p.position)) return false;
  if (r.relayout_pending) return r.relayout_queued;
  return r.layout_cache.valid && r.layout_epoch == st.viewport_epoch;
}

void Layout::mark_layout_dirty(RenderItemId id) {
  RenderItemId at = id;
  bool first = true;
  for (;;) {
    if (!first && relayout_boundary(at)) {
      RenderItem& r = it(at);
      r.relayout_pending = true;
      r.invalidate_measures();
      if (!r.relayout_queued) st.relayout_list.push_back(at);
      r.relayout_queued = true;
      return;
    }
    first = false;
    RenderItem& r = it(at);
    if (!r.relayout_pending) st.dirty_items.push_back(at);
    r.relayout_pending = true;
    r.layout_cache.valid = false;
    r.invalidate_measures();
    RenderItemId p;
    if (!live_parent(at, p)) return;
    at = p;
  }
}

void Layout::note_ink_change(RenderItemId id, bool content) {
  if (st.ink_serial_read) {
    st.ink_serial_read = false;
    if (st.ink_serial == UINT32_MAX) {
      for (RenderItem& r : st.tree.items) r.ink_touch = 0;
      std::fill(st.ink_render.begin(), st.ink_render.end(), 0);
      st.ink_serial = 0;
      ++st.ink_epoch;
    }
    ++st.ink_serial;
  }
  const uint32_t s = st.ink_serial;
  RenderItem* at = st.tree.get(id);
  if (at == nullptr) return;
  if (content) {
    // Grown to the whole tree at once: a slot past the end reads as 0, as a new one does.
    if (st.ink_render.size() <= id.slot)
      st.ink_render.resize(std::max(size_t{id.slot} + 1, st.tree.items.size()), 0);
    st.ink_render[id.slot] = s;
  }
  // An ancestor marked at this serial has its own ancestors marked: the walk stops there.
  while (at != nullptr && at->ink_touch != s) {
    at->ink_touch = s;
    at = at->parent ? st.tree.get(*at->parent) : nullptr;
  }
}

void Layout::take_paint_restyles() {
  for (ElementId e : doc.restyled_for_paint)
    if (e < st.element_items.size())
      for (RenderItemId h : st.element_items[e])
        if (st.tree.alive(h)) note_ink_change(h, false);
  doc.restyled_for_paint.clear();
}

void Layout::mark_element_layout_dirty(ElementId e) {
  // Before the first pass every box is pending and no cache is valid: marking changes nothing.
  if (!st.laid_out || e >= st.element_items.size()) return;
  for (RenderItemId h : live_items(st.element_items[e])) mark_layout_dirty(h);
}

std::optional<std::pair<float, float>> Layout::read_image_size(RenderItemId id) {
  const ElementId e = it(id).element;
  if (it(id).kind == RenderItemKind::Replaced && doc.el(e).kind == ElementKind::image)
    return get_content_size(e, 0);
  const CssProperties& p = css(e);
  if (p.display == StyleDisplay::ListItem && !p.list_style_image.empty())
    return cx.container.get_image_size(cut_at_nul(p.list_style_image));
  return std::nullopt;
}

void Layout::note_image_size_read(RenderItemId id, std::pair<float, float> size) {
  st.image_reads[id.slot] = {id, size.first, size.second};
}

void Layout::check_image_sizes() {
  // Sizes compare bit for bit: any other answer lays the box out again.
  auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  for (auto at = st.image_reads.begin(); at != st.image_reads.end();) {
    const LayoutState::ImageRead read = at->second;
    std::optional<std::pair<float, float>> now;
    if (st.tree.alive(read.id)) now = read_image_size(read.id);
    if (!now) {
      at = st.image_reads.erase(at);
      continue;
    }
    ++at;
    if (st.laid_out && (!same(now->first, read.width) || !same(now->second, read.height)))
      mark_layout_dirty(read.id);
  }
}

void Layout::update_floats(FormattingContext& fmt, RenderItemId parent, float dy) {
  const ElementId top = it(parent).element;
  fmt.update_floats(
      [&](const FloatBox& f) {
        it(f.item);  // a float's box stays live while its context lives
        // The element chain is bounded by the document's depth.
        for (ElementId e = f.element; e != kNoElement; e = doc.el(e).parent)
          if (e == top) return true;
        return false;
      },
      dy);
}

// --- Hooks ---

namespace {

void build_hook(Document& doc, StyleCx& cx) { Layout(doc, cx).create_render_tree(); }
void media_hook(Document& doc, StyleCx& cx) {
  Layout(doc, cx).recreate_render_tree_on_media_change();
}
void boxes_hook(Document& doc, ElementId e, RedrawSink& sink) {
  if (!doc.layout) return;
  LayoutState& st = *doc.layout;
  if (e >= st.element_items.size()) return;
  for (RenderItemId h : st.element_items[e]) {
    const RenderItem* r = st.tree.get(h);
    if (r == nullptr) continue;
    // Document coordinates: the parent chain's content origins.
    float x = r->pos.x - r->padding.left - r->borders.left;
    float y = r->pos.y - r->padding.top - r->borders.top;
    for (auto p = r->parent; p && st.tree.alive(*p); p = st.tree.item(*p).parent) {
      x += st.tree.item(*p).pos.x;
      y += st.tree.item(*p).pos.y;
    }
    sink.add_box(x, y, r->pos.width + r->padding.left + r->padding.right + r->borders.left +
                           r->borders.right,
                 r->pos.height + r->padding.top + r->padding.bottom + r->borders.top +
                     r->borders.bottom);
  }
}

}  // namespace

void install_layout_hooks() {
  LayoutHooks& h = layout_hooks();
  h.create_render_tree = &build_hook;
  h.rebuild_for_media = &media_hook;
  h.rendering_boxes = &boxes_hook;
  // Fieldsets place their legends whether or not form controls are installed (their hook, when
  // installed first or later, handles fieldsets too and is kept).
  install_fieldset_hook();
}

}  // namespace vellum::layout
