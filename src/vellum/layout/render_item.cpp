/*
 * Makes, links and frees the boxes of the render tree and keeps the counts that decide when a box
 * goes. A new box starts with no references, and whoever stores its handle adds one. Releasing
 * drops one, and at the last the box is marked dead, the handles it held go onto a stack to be
 * released in turn, and its use of an anonymous element is given back. The tree lives in the
 * document's layout state, so Layout objects made over one document work on the same boxes.
 */
#include "vellum/layout/render_item.h"

#include "base/fatal.h"
#include "vellum/layout/layout.h"
#include "vellum/layout/lengths.h"

namespace vellum::layout {

// Per-kind data lives out of line; the record a block box pays for is what every box uses.
static_assert(sizeof(RenderItem) <= 384, "a render item stays compact");

// The names come from the same macro list as the enumerators, so the value serves directly as the
// index and the two cannot drift apart. There is no bounds check.
const char* render_item_kind_name(RenderItemKind k) {
  static constexpr const char* kNames[] = {
#define VELLUM_RENDER_KIND_NAME(e, n) n,
      VELLUM_RENDER_ITEM_KINDS(VELLUM_RENDER_KIND_NAME)
#undef VELLUM_RENDER_KIND_NAME
  };
  return kNames[static_cast<size_t>(k)];
}

bool ScrollView::is_point_inside(float x, float y) const {
  // Both edges are shifted by the same tolerance, so of two views that touch, a point on the
  // common edge belongs to just one. With x from 0 to 100, 0 is inside and 100 is outside.
  return x > view.x - kTolerance && x < view.x + view.width - kTolerance &&
         y > view.y - kTolerance && y < view.y + view.height - kTolerance;
}

// --- RenderTree ---

void RenderTree::stale(RenderItemId) { ::zw::fatal("a live render item"); }

std::pair<size_t, size_t> RenderTree::counts() const {
  size_t live = 0;
  for (const RenderItem& r : items) live += r.alive ? 1 : 0;
  return {live, items.size()};
}

std::optional<RenderItemId> RenderTree::parent(RenderItemId id) const {
  const RenderItem& r = item(id);
  // The link to the parent holds no reference, so it can outlast the parent. A dead one is
  // reported as no parent.
  if (r.parent && alive(*r.parent)) return r.parent;
  return std::nullopt;
}

void RenderTree::add_ref(RenderItemId id) {
  RenderItem& r = item(id);
  // Stopping at the maximum keeps one more reference from wrapping the count to 0, which would
  // read as unreferenced.
  if (r.ref_count != UINT32_MAX) ++r.ref_count;
}

void RenderTree::append_child(RenderItemId parent, RenderItemId child) {
  add_ref(child);
  item(parent).children.push_back(child);
  item(child).parent = parent;
}

// Taking [1, 3) of a, b, c, d returns b and c and leaves a and d. Counts and parent links stay as
// they were, so the caller now owes one release for each handle returned.
std::vector<RenderItemId> RenderTree::take_children(RenderItemId parent, size_t start,
                                                    size_t end) {
  auto& kids = item(parent).children;
  ZW_ASSERT(start <= end && end <= kids.size(), "a child range within the list");
  std::vector<RenderItemId> out(kids.begin() + static_cast<std::ptrdiff_t>(start),
                                kids.begin() + static_cast<std::ptrdiff_t>(end));
  kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(start),
             kids.begin() + static_cast<std::ptrdiff_t>(end));
  return out;
}

RenderItemId RenderTree::allocate(RenderItem record) {
  if (!free.empty()) {
    const uint32_t slot = free.back();
    free.pop_back();
    // The slot's raised generation has to be carried into the new record, or the assignment below
    // would reset it and could revive old handles. If slot 5 was freed at generation 2 it now has
    // 3: the new handle is (5, 3), and (5, 2) still finds nothing.
    record.generation = items[slot].generation;
    items[slot] = std::move(record);
    return {slot, items[slot].generation};
  }
  ZW_ASSERT(items.size() < UINT32_MAX, "a render tree within 2^32 slots");
  record.generation = 0;
  // Growing the vector may move the records, so no reference to a RenderItem may be held across an
  // allocation; handles stay good.
  items.push_back(std::move(record));
  // Lookups are bounded by this count, so without the update the new handle would be taken for a
  // dead one.
  count = static_cast<uint32_t>(items.size());
  return {static_cast<uint32_t>(items.size() - 1), 0};
}

ElementId RenderTree::free_into(RenderItemId id, std::vector<RenderItemId>& stack) {
  RenderItem& r = item(id);
  r.alive = false;
  // From here every handle made for this box fails its lookup, including any still waiting on a
  // stack.
  r.generation += 1;  // wraps at 2^32
  // The lists are handed over without touching the counts. The caller must release each handle on
  // the stack once, for the reference this box held.
  stack.insert(stack.end(), r.children.begin(), r.children.end());
  r.children.clear();
  stack.insert(stack.end(), r.positioned.begin(), r.positioned.end());
  r.positioned.clear();
  if (r.records) {
    // Flex lines hold references of their own besides the children list, so a flex item can be on
    // the stack twice and lose one count each time.
    for (const FlexLine& l : r.records->flex_lines)
      for (const FlexItem& i : l.items) stack.push_back(i.item);
    if (r.records->table) r.records->table->held_items(stack);
    r.records.reset();
  }
  if (r.text_data) {
    stack.insert(stack.end(), r.text_data->pieces.begin(), r.text_data->pieces.end());
    r.text_data->pieces.clear();
  }
  free.push_back(id.slot);
  return r.element;
}

// --- Document operations on boxes ---

LayoutState& layout_state(Document& doc) {
  // Made on first use and then kept by the document, so boxes outlive the Layout object that made
  // them.
  if (!doc.layout) doc.layout = std::make_shared<LayoutState>();
  return *doc.layout;
}

Layout::Layout(Document& d, StyleCx& c)
    : doc(d),
      cx(c),
      st(layout_state(d)),
      defaults_(default_css()),
      defaults_unread_(defaults_read_no_auto_height()) {}

const CssProperties& Layout::default_css() {
  static const CssProperties kDefaults = [] {
    CssProperties p;
    p.display = StyleDisplay::InlineText;
    return p;
  }();
  return kDefaults;
}

bool Layout::is_replaced_element(ElementId e) const {
  const ElementKind k = doc.el(e).kind;
  return k == ElementKind::image || k == ElementKind::svg;
}

bool Layout::collapsing_space(const ElementData& d) const {
  const WhiteSpace w = text_css_of(d).white_space;
  // PreLine is in this set and in that of line_feed_kept: its spaces collapse while its line feeds
  // stay.
  return w == WhiteSpace::Normal || w == WhiteSpace::Nowrap || w == WhiteSpace::PreLine;
}

bool Layout::line_feed_kept(const ElementData& d) const {
  const WhiteSpace w = text_css_of(d).white_space;
  return w == WhiteSpace::Pre || w == WhiteSpace::PreLine || w == WhiteSpace::PreWrap;
}

// The box returned has a count of 0 and no parent. It must be linked through a step that adds a
// reference, or be given to release_if_unreferenced.
RenderItemId Layout::new_render_item(RenderItemKind kind, ElementId element) {
  RenderItem r;
  // 1-2. Margins, padding and borders in px; percentages resolve later against the width.
  if (const ElementData& d = doc.el(element); d.parts) {
    const CssProperties& p = d.parts->css;
    const Units u = units();
    const FontMetrics& m = p.font_metrics;
    // The base passed for percentages is 0, so these are first values only.
    r.margins = {u.to_pixels(p.margins.left, m, 0), u.to_pixels(p.margins.right, m, 0),
                 u.to_pixels(p.margins.top, m, 0), u.to_pixels(p.margins.bottom, m, 0)};
    r.padding = {u.to_pixels(p.paddings.left, m, 0), u.to_pixels(p.paddings.right, m, 0),
                 u.to_pixels(p.paddings.top, m, 0), u.to_pixels(p.paddings.bottom, m, 0)};
    r.borders = {u.to_pixels(p.borders.left.width, m, 0), u.to_pixels(p.borders.right.width, m, 0),
                 u.to_pixels(p.borders.top.width, m, 0), u.to_pixels(p.borders.bottom.width, m, 0)};
    // 3. One more use of an anonymous element.
    if (d.parts->anonymous) {
      ZW_ASSERT(d.parts->anon_refs != UINT32_MAX, "an anonymous use count within u32");
      // Counted once per box, and taken back by release_anonymous when that box is freed.
      ++doc.el(element).parts->anon_refs;
    }
  }
  // 4. Per-kind data.
  if (kind == RenderItemKind::InlineText) r.text_data = std::make_unique<TextData>();
  if (kind == RenderItemKind::InlineContext)
    r.inline_context = std::make_unique<InlineContextState>();
  r.kind = kind;
  r.element = element;
  // 5. A freed slot or a new one.
  return st.tree.allocate(std::move(r));
}

void Layout::set_children(RenderItemId parent, std::vector<RenderItemId> children) {
  // New references come before old releases because a child may be in both lists: its count goes
  // 1, 2, 1, where the other order would free it at 0. Parent links are not set here.
  for (RenderItemId c : children) st.tree.add_ref(c);
  std::vector<RenderItemId> old = std::move(it(parent).children);
  it(parent).children = std::move(children);
  for (RenderItemId c : old) release_render_item(c);
}

void Layout::replace_child(RenderItemId parent, size_t index, RenderItemId child) {
  auto& kids = it(parent).children;
  ZW_ASSERT(index < kids.size(), "a child index within the list");
  if (kids[index] == child) return;
  // The new child may be held only by the box it replaces, as when a wrapper gives way to its
  // content. This reference keeps it alive through the release of the old box.
  st.tree.add_ref(child);
  const RenderItemId old = kids[index];
  it(parent).children[index] = child;
  release_render_item(old);
}

void Layout::release_render_item(RenderItemId id) {
  std::vector<RenderItemId> stack{id};
  while (!stack.empty()) {
    const RenderItemId at = stack.back();
    stack.pop_back();
    RenderItem* r = st.tree.get(at);
    // Dead handles are passed over, so a handle met again after its box was freed does no harm.
    if (r == nullptr) continue;
    const uint32_t before = r->ref_count;
    if (r->ref_count > 0) --r->ref_count;
    // The count before the drop decides: 2 or more means another holder remains, while 1 and 0
    // both free the box.
    if (before >= 2) continue;
    const ElementId e = st.tree.free_into(at, stack);
    release_anonymous(e);
  }
}

// Frees the box whatever its count, and the handle must be live. What it held only loses one
// reference each, so a child with another holder survives.
void Layout::free_render_item(RenderItemId id) {
  std::vector<RenderItemId> stack;
  const ElementId e = st.tree.free_into(id, stack);
  release_anonymous(e);
  while (!stack.empty()) {
    const RenderItemId at = stack.back();
    stack.pop_back();
    release_render_item(at);
  }
}

// Meant for a box that may never have been linked: a dead handle or a box with holders is left
// alone.
void Layout::release_if_unreferenced(RenderItemId id) {
  const RenderItem* r = st.tree.get(id);
  if (r != nullptr && r->ref_count == 0) free_render_item(id);
}

void Layout::add_render(ElementId e, RenderItemId id) {
  if (st.element_items.size() <= e) st.element_items.resize(static_cast<size_t>(e) + 1);
  auto& list = st.element_items[e];
  // Freeing a box does not take its handle out of this list, so dead ones are cleared here before
  // the new one is added. The live ones keep their order.
  auto first_dead = std::find_if(list.begin(), list.end(),
                                 [this](RenderItemId h) { return !st.tree.alive(h); });
  list.erase(std::remove_if(first_dead, list.end(),
                            [this](RenderItemId h) { return !st.tree.alive(h); }),
             list.end());
  list.push_back(id);
}

std::optional<RenderItemId> Layout::get_render_item(ElementId e) const {
  if (e >= st.element_items.size() || st.element_items[e].empty()) return std::nullopt;
  // Only the first handle is tried; when that box is dead the answer is none, until add_render
  // drops it from the list.
  const RenderItemId first = st.element_items[e].front();
  if (!st.tree.alive(first)) return std::nullopt;
  return first;
}

std::vector<RenderItemId> Layout::live_items(const std::vector<RenderItemId>& list) const {
  std::vector<RenderItemId> out;
  for (RenderItemId h : list)
    if (st.tree.alive(h)) out.push_back(h);
  return out;
}

void Layout::release_anonymous(ElementId e) {
  if (e >= doc.size()) return;
  ElementData& d = doc.el(e);
  // 1-2. Only anonymous elements, once their last box goes.
  if (!d.parts || !d.parts->anonymous || d.parts->anon_refs == 0) return;
  if (--d.parts->anon_refs > 0) return;
  // 4. Dependents that are still used lose their parent link; the others go with it.
  std::vector<ElementId> dependents;
  if (auto at = doc.anonymous_children.find(e); at != doc.anonymous_children.end()) {
    // The list is taken out before the element is released, so a new element reusing this id does
    // not inherit it.
    dependents = std::move(at->second);
    doc.anonymous_children.erase(at);
  }
  for (ElementId c : dependents) {
    ElementData& k = doc.el(c);
    // The link is cut only if it still points here, as a dependent may have been given another
    // parent since.
    if (k.parts && k.parts->anonymous && k.parts->anon_refs > 0 && k.parent == e)
      k.parent = kNoElement;
  }
  // 3. A blank record whose slot new anonymous elements reuse.
  if (e < st.element_items.size()) st.element_items[e].clear();
  doc.release_anonymous(cx.env(), e);
}

// The output is written only on success, so a caller climbing the tree may pass the same variable
// as both arguments and keep the topmost box when this returns false.
bool Layout::live_parent(RenderItemId id, RenderItemId& parent) const {
  const auto p = st.tree.parent(id);
  if (!p) return false;
  parent = *p;
  return true;
}

}  // namespace vellum::layout
