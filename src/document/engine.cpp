/*
 * Answers questions about a laid-out document for callers that know elements only by node id.
 * index_widget_ids walks the document and builds a sorted table from node ids to elements; lookup
 * searches that table, and the node queries go through it before they open a Layout, so the table
 * must be rebuilt after the document changes. Geometry, computed style, declared texts, clips and
 * occlusion are then read from the layout and the cascade. Two results are kept in the shared
 * IndexState: declaration scans, matched by document counters and arguments, and the occlusion
 * list, matched by the render list's stamp.
 */
#include "document/engine.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "base/fatal.h"
#include "vellum/document/style_link.h"
#include "vellum/paint/borders.h"
#include "vellum/paint/el_svg.h"
#include "vellum/paint/svg_text.h"

namespace zwidget_document {

using vellum::CssProperties;
using vellum::Document;
using vellum::ElementId;
using vellum::ElementKind;
using vellum::ElementPosition;
using vellum::StyleDisplay;
using vellum::layout::Layout;
using vellum::layout::RenderItem;
using vellum::layout::RenderItemId;

// One bit per element, rounded up to whole words: 64 elements take one word, 65 take two. Sizing
// the set up front spares insert from growing it for ids of this document.
ElementSet ElementSet::for_document(const Document& doc) {
  ElementSet s;
  s.words.assign((doc.size() + 63) / 64, 0);
  return s;
}

// Element 70 goes to word 1, bit 6. An id past the end grows the set, so a default-constructed set
// can be filled as well.
void ElementSet::insert(ElementId e) {
  const size_t word = e / 64;
  if (word >= words.size()) words.resize(word + 1, 0);
  words[word] |= uint64_t{1} << (e % 64);
}

// The bound is tested before the word is read, so an empty set or an id past the end answers
// false.
bool ElementSet::contains(ElementId e) const {
  const size_t word = e / 64;
  return word < words.size() && (words[word] >> (e % 64) & 1) != 0;
}

// Puts all traits in one integer so that two boxes can be compared at once. The opacity goes in by
// its bit pattern, not its value, and each flag has a byte of its own: opacity 1 with a filter
// gives 0x000001003F800000.
uint64_t BoxTraits::packed() const {
  return uint64_t{std::bit_cast<uint32_t>(opacity)} | uint64_t{backdrop} << 32 |
         uint64_t{filter} << 40 | uint64_t{blurred_shadow} << 48 | uint64_t{pressed_button} << 56;
}

namespace {

constexpr std::string_view kZwid = "data-zwid";
constexpr float kVisibleAreaLimit = 2'000'000;
// The names transform_declarations asks for; a property missing here is not reported by it.
constexpr std::string_view kTransformDeclarations[] = {
    "transform", "translate", "rotate", "scale", "transform-origin", "transform-box"};

// The generation is part of the key, so an item that later reuses a slot does not match an entry
// made for the earlier one.
uint64_t item_key(RenderItemId id) { return uint64_t{id.slot} << 32 | id.generation; }

// The declared text of a property (the raw copy the style code keeps), without interning a
// name that the document has never seen.
std::string declared_text(const Document& doc, vellum::Names& names, ElementId e,
                          std::string_view property) {
  if (!names.find_id(property)) return std::string();
  return doc.raw_declaration(names, e, property);
}

// Tag elements are tested and entered by the index and cursor walks; script, style and leaves
// are neither.
bool walked(const Document& doc, ElementId e) { return doc.el(e).is_tag(); }

// Pushes the children of `e` so that the first is popped first.
void push_children(const Document& doc, ElementId e, std::vector<ElementId>& stack) {
  const vellum::ElementData& d = doc.el(e);
  if (!d.parts) return;
  for (auto c = d.parts->children.rbegin(); c != d.parts->children.rend(); ++c)
    stack.push_back(*c);
}

// Tells whether a box's own style changes how its whole subtree is painted. visible_border_box
// applies it to ancestors and unlayerable to a single style, so a new condition affects both. An
// opacity of exactly 1 does not count.
bool has_paint_effect(const CssProperties& p) {
  return p.clip_path->kind != vellum::ClipShapeKind::None ||
         p.position == ElementPosition::Sticky || p.opacity < 1.0f || !p.transforms->empty() ||
         !p.filters->empty() || !p.backdrop_filters->empty();
}

// Percentage radii are resolved against the border box, so the result is in layout units but still
// describes the outer edge; callers that need the padding edge shrink it themselves.
vellum::BorderRadiuses resolved_radii(Layout& lx, RenderItemId item) {
  const Position bb = boxes::border_box_of(lx, lx.it(item).element);
  return vellum::paint::calc_percents(lx.css(lx.it(item).element).borders.radius, bb.width,
                                      bb.height);
}

// Clockwise from the top left, x before y in each corner. AncestorClip hands out its radii in this
// order.
std::array<float, 8> radii_array(const vellum::BorderRadiuses& r) {
  return {r.top_left_x,     r.top_left_y,     r.top_right_x,   r.top_right_y,
          r.bottom_right_x, r.bottom_right_y, r.bottom_left_x, r.bottom_left_y};
}

// Fills the box part of a record. Without a render item the edges stay as they were, which leaves
// "no box" distinct from a box with zero edges, while the content size is written in both cases.
void fill_box(Layout& lx, ElementId e, zwidget_computed_style::Element& record) {
  if (const std::optional<RenderItemId> item = lx.get_render_item(e)) {
    const RenderItem& r = lx.it(*item);
    auto sides = [](const vellum::layout::Edges& x) {
      return std::array<float, 4>{x.top, x.right, x.bottom, x.left};
    };
    record.box_edges = zwidget_computed_style::BoxEdges{sides(r.margins), sides(r.padding),
                                                        sides(r.borders)};
  }
  const Position p = lx.element_placement(e);
  record.content_size = {p.width, p.height};
}

}  // namespace

namespace engine {

// The node id of an element that carries one.
std::optional<int64_t> node_id_of(const Document& doc, ElementId e) {
  // An absent attribute gives no id. One that is present still goes through boxes::zwid, which
  // decides whether its text counts as an id.
  const std::optional<std::string_view> v = doc.get_attr(e, kZwid);
  if (!v) return std::nullopt;
  return boxes::zwid(*v);
}

// --- The index ---

std::vector<std::pair<int64_t, ElementId>> collect_widget_ids(const Document& doc) {
  std::vector<std::pair<int64_t, ElementId>> out;
  if (!doc.root) return out;
  // A pre-order walk in document order; [data-zwid] matches exactly the tag elements that carry
  // the attribute (the parser lowers attribute names).
  std::vector<ElementId> stack{*doc.root};
  while (!stack.empty()) {
    const ElementId e = stack.back();
    stack.pop_back();
    // The test comes before push_children, so a non-tag element hides its whole subtree from the
    // index. elements_declaring does the opposite.
    if (!walked(doc, e)) continue;
    if (const std::optional<int64_t> n = node_id_of(doc, e)) out.emplace_back(*n, e);
    push_children(doc, e, stack);
  }
  return out;
}

void index_widget_ids(BridgeView& view) {
  IndexState& st = view.state;
  // Cleared before the document is tested, so without a document or root the index is empty
  // instead of holding elements of an earlier one.
  st.index.clear();
  if (!view.document || !view.document->root) return;
  st.index = collect_widget_ids(*view.document);
  // Sorted by node id, the later of equal ids kept (stable sort keeps document order).
  std::stable_sort(st.index.begin(), st.index.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  size_t out = 0;
  for (size_t i = 0; i < st.index.size(); ++i) {
    // Only the last entry of a run of equal ids is kept: entries 5a, 5b, 8a become 5b, 8a. lookup
    // relies on this, since its binary search needs sorted ids and would otherwise find the first
    // of a run.
    if (i + 1 < st.index.size() && st.index[i + 1].first == st.index[i].first) continue;
    // Compacts in place; out never passes i, so no entry is overwritten before it is read.
    st.index[out++] = st.index[i];
  }
  st.index.resize(out);
}

void reset_index(IndexState& state, HostedContainer& container,
                 std::optional<Document>& document) {
  state.index.clear();
  if (document) {
    // The font handles are listed by the document, so they have to be released before it is
    // destroyed.
    for (uint64_t font : document->font_handles()) container.release_font(font);
    document.reset();
  }
  state.source_serial = 0;
}

// Finds the element of a node id by binary search. No document, an unknown id and an id added
// since the last indexing all give nothing. Because a found element implies a document, callers
// dereference view.document without a second test.
std::optional<ElementId> lookup(const BridgeView& view, int64_t node) {
  if (!view.document) return std::nullopt;
  const auto& index = view.state.index;
  const auto it = std::lower_bound(index.begin(), index.end(), node,
                                   [](const auto& entry, int64_t n) { return entry.first < n; });
  if (it == index.end() || it->first != node) return std::nullopt;
  return it->second;
}

// --- Queries for script ---

bool has_svg_shape(BridgeView& view, int64_t node) {
  const std::optional<ElementId> e = lookup(view, node);
  if (!e) return false;
  Layout lx(*view.document, view.cx);
  return boxes::shape_path(lx, *e).has_value();
}

std::optional<Position> svg_text_box(BridgeView& view, int64_t node) {
  const std::optional<ElementId> e = lookup(view, node);
  if (!e || !view.document->el(*e).is_tag()) return std::nullopt;
  if (vellum::paint::svg_tag(*view.document, view.cx.names, *e) != "text") return std::nullopt;
  return vellum::paint::svg_text_box(*view.document, view.cx, *e);
}

zwidget_json::Json computed_style_of(BridgeView& view, int64_t node,
                                     zwidget_computed_style::AnimatedValues animated,
                                     std::string_view pseudo) {
  const std::optional<ElementId> e = lookup(view, node);
  // An unknown node gives an empty object, not null, so callers receive the same JSON type either
  // way.
  if (!e) return zwidget_json::Json::object();
  Layout lx(*view.document, view.cx);
  return zwidget_computed_style::computed_style(computed_element(lx, *e), pseudo, animated);
}

std::map<std::string, std::string, std::less<>> declared_texts_of(BridgeView& view, int64_t node,
                                                                  const std::vector<std::string>& properties) {
  std::map<std::string, std::string, std::less<>> out;
  const std::optional<ElementId> e = lookup(view, node);
  if (!e || !view.document->el(*e).is_tag()) return out;
  for (const std::string& name : properties) {
    std::string text = declared_text(*view.document, view.cx.names, *e, name);
    // A property without declared text is left out, so a missing key means "not declared" and no
    // value in the map is empty.
    if (!text.empty()) out.emplace(name, std::move(text));
  }
  return out;
}

std::string custom_property_of(BridgeView& view, int64_t node, std::string_view name) {
  const std::optional<ElementId> e = lookup(view, node);
  // Only names beginning with "--" are custom properties; ordinary ones are refused here and have
  // to be asked for through the other queries.
  if (!e || !view.document->el(*e).is_tag() || !name.starts_with("--")) return std::string();
  // Searches the name table without adding to it, so a query for a name the document never used
  // costs no entry and gives an empty string.
  const std::optional<vellum::StringId> id = view.cx.names.find_id(name);
  if (!id) return std::string();
  vellum::ElementVars vars(*view.document, *e, &view.cx.container);
  vellum::CssTokens tokens;
  bool invalid = false;
  if (!vars.get_custom_property(*id, tokens, invalid)) return std::string();
  return zwidget_computed_style::custom_property_text(tokens);
}

std::optional<Position> visible_border_box(BridgeView& view, int64_t node,
                                           const ElementSet* allowed) {
  const std::optional<ElementId> e = lookup(view, node);
  if (!e) return std::nullopt;
  Layout lx(*view.document, view.cx);
  // 1-2. A visible block-level box without filters of its own.
  const std::optional<RenderItemId> item = lx.get_render_item(*e);
  if (!item || !lx.is_visible(*item)) return std::nullopt;
  const StyleDisplay d = lx.display(*e);
  if (d == StyleDisplay::Inline || d == StyleDisplay::InlineText) return std::nullopt;
  // Only the element's own filters rule it out; its own opacity, transform or clip path does not.
  // The full effect test is applied to ancestors in the next step.
  if (!lx.css(*e).filters->empty() || !lx.css(*e).backdrop_filters->empty()) return std::nullopt;
  // 3. No ancestor paints it through an effect, unless allowed.
  for (std::optional<RenderItemId> a = lx.st.tree.parent(*item); a && lx.st.tree.alive(*a);
       a = lx.st.tree.parent(*a)) {
    // A null set allows no ancestor, so any effect above the element ends the query.
    const ElementId ae = lx.it(*a).element;
    if (has_paint_effect(lx.css(ae)) && !(allowed && allowed->contains(ae))) return std::nullopt;
  }
  // 4. The border box, non-empty and of sane area.
  const Position b = boxes::border_box_of(lx, *e);
  // Written as negated comparisons so that a NaN size fails too. The area must be strictly below
  // the limit: 2000 by 1000 is refused, 1999 by 1000 passes.
  if (!(b.width > 0) || !(b.height > 0) || !(b.width * b.height < kVisibleAreaLimit))
    return std::nullopt;
  return b;
}

std::optional<boxes::CornerBounds> svg_shape_box(BridgeView& view, int64_t node) {
  const std::optional<ElementId> e = lookup(view, node);
  if (!e) return std::nullopt;
  Layout lx(*view.document, view.cx);
  const std::optional<vellum::PathBuilder> path = boxes::shape_path(lx, *e);
  if (!path) return std::nullopt;
  return boxes::path_bounds(*path);
}

// Serves two questions through one result. A negative distance asks for the total length and
// leaves the point at 0, 0; zero or more asks for the point at that distance and leaves the length
// at 0. An unknown node or an element without a shape gives a default result.
ShapeLength svg_shape_length(BridgeView& view, int64_t node, float distance) {
  const std::optional<ElementId> e = lookup(view, node);
  if (!e) return {};
  Layout lx(*view.document, view.cx);
  const std::optional<vellum::PathBuilder> path = boxes::shape_path(lx, *e);
  if (!path) return {};
  // NaN has to be caught here: it is not less than zero, so it would otherwise be taken as a point
  // query.
  if (std::isnan(distance)) return {};
  if (distance < 0) return {vellum::svg::svg_path_length(*path, -1).length, 0, 0};
  // Past the end the measure answers the final pen position, as getPointAtLength does.
  const vellum::PathLength at = vellum::svg::svg_path_length(*path, distance);
  if (!at.has_point) return {};
  return {0, at.x, at.y};
}

std::optional<TextLength> text_length(BridgeView& view, int64_t node) {
  const std::optional<ElementId> e = lookup(view, node);
  if (!e) return std::nullopt;
  Layout lx(*view.document, view.cx);
  const std::optional<RenderItemId> item = lx.get_render_item(*e);
  // Only an inline context has a text content size of its own; other kinds of boxes give nothing
  // instead of zeros.
  if (!item || lx.it(*item).kind != vellum::layout::RenderItemKind::InlineContext)
    return std::nullopt;
  const RenderItem& r = lx.it(*item);
  const auto [w, h] = lx.text_content_size(*item);
  // Padding and content are handed out separately, so the caller chooses whether to add them.
  return TextLength{r.padding.left, r.padding.top, r.padding.right, r.padding.bottom, w, h};
}

// --- The animation scan ---

Declared elements_declaring(BridgeView& view, const std::vector<std::string>& wanted,
                            const std::vector<std::string>& qualifying,
                            const std::vector<int64_t>& extra) {
  // 1. Without a laid-out root nothing is declared.
  if (!view.document || !view.document->root) return {std::make_shared<const DeclaredMap>(), 0};
  Document& doc = *view.document;
  IndexState& st = view.state;
  // 2. A cached answer for the same document state and arguments.
  for (size_t i = 0; i < st.declarations.size(); ++i) {
    const IndexState::DeclarationEntry& c = st.declarations[i];
    // The counters are compared before the lists, so a changed document is ruled out cheaply. The
    // lists must match in order as well: the same names in another order miss the cache.
    if (c.generation != doc.generation || c.source_serial != st.source_serial ||
        c.patch_counter != st.patch_counter || c.wanted != wanted || c.qualifying != qualifying ||
        c.extra != extra)
      continue;
    // Moves the hit to the front and keeps the order of the rest, so A, B, C with a hit on C
    // becomes C, A, B. Eviction takes the last entry, which is therefore the least recently used.
    std::rotate(st.declarations.begin(), st.declarations.begin() + static_cast<ptrdiff_t>(i),
                st.declarations.begin() + static_cast<ptrdiff_t>(i) + 1);
    // Read from the front and not through c, because after the rotation that reference names a
    // different entry.
    return st.declarations.front().result;
  }
  // 3. The walk: every node's children, also under skipped nodes.
  auto map = std::make_shared<DeclaredMap>();
  Layout lx(doc, view.cx);
  std::vector<ElementId> stack{*doc.root};
  while (!stack.empty()) {
    const ElementId e = stack.back();
    stack.pop_back();
    // Children are pushed before any test, so an element that is skipped for its display or for
    // lacking a node id does not hide its descendants.
    push_children(doc, e, stack);
    // Comes before the extra list is looked at, so naming a node there does not bring in an
    // element with display none.
    if (!doc.el(e).is_tag() || lx.display(e) == StyleDisplay::None) continue;
    const std::optional<int64_t> n = node_id_of(doc, e);
    if (!n) continue;
    const bool is_extra = std::find(extra.begin(), extra.end(), *n) != extra.end();
    bool qualifies = is_extra;
    // One non-empty qualifying declaration is enough and ends the loop; an extra node skips it
    // altogether.
    for (size_t i = 0; i < qualifying.size() && !qualifies; ++i)
      qualifies = !declared_text(doc, view.cx.names, e, qualifying[i]).empty();
    if (!qualifies) continue;
    std::map<std::string, std::string> props;
    for (const std::string& name : wanted) {
      std::string text = declared_text(doc, view.cx.names, e, name);
      if (!text.empty()) props.emplace(name, std::move(text));
    }
    // An element that qualified only through a qualifying name and declares none of the wanted
    // names is left out; a later element with the same node id replaces the earlier entry.
    if (props.empty() && !is_extra) continue;
    (*map)[*n] = std::move(props);
  }
  // 4. A new stamp and a new front entry.
  ZW_ASSERT(st.declaration_stamps != UINT64_MAX, "the declaration stamp counter within u64");
  // A fresh walk gets a new stamp and a cache hit returns the old one, so an equal stamp means the
  // same map. The increment comes first, so 0 is left for the answer without a document.
  const Declared result{std::move(map), ++st.declaration_stamps};
  st.declarations.insert(st.declarations.begin(),
                         IndexState::DeclarationEntry{wanted, qualifying, extra, doc.generation,
                                                      st.source_serial, st.patch_counter, result});
  // At most one entry is over the limit after the insert. The map is shared, so a caller still
  // holding an evicted result keeps it.
  if (st.declarations.size() > IndexState::kDeclarationCacheEntries) st.declarations.pop_back();
  return result;
}

// --- Layers ---

bool unlayerable(const CssProperties& style) { return has_paint_effect(style); }

// Two tests decide this: what the element is, and what lies below it. Form controls and elements
// whose background color is not local are refused at once; then the subtree is searched for
// backdrop filters.
bool layerable(BridgeView& view, int64_t node) {
  const std::optional<ElementId> e = lookup(view, node);
  if (!e) return false;
  const Document& doc = *view.document;
  if (!doc.el(*e).is_tag()) return false;
  if (!doc.background_color_is_local(*e)) return false;
  switch (doc.el(*e).kind) {
    case ElementKind::button:
    case ElementKind::fieldset:
    case ElementKind::input:
    case ElementKind::meter:  // meter and progress
    case ElementKind::select:
    case ElementKind::textarea: return false;
    default: break;
  }
  // The walk starts at the element itself, so its own backdrop filter refuses it just as a
  // descendant's does.
  std::vector<ElementId> stack{*e};
  while (!stack.empty()) {
    const ElementId x = stack.back();
    stack.pop_back();
    const vellum::ElementData& d = doc.el(x);
    if (!d.parts) continue;
    if (d.is_tag() && !d.parts->css.backdrop_filters->empty()) return false;
    push_children(doc, x, stack);
  }
  return true;
}

// Reads the cascade only, so no layout is needed. An element without parts gets default traits,
// and with skip_button_test a pressed button stays unmarked.
BoxTraits box_traits(const Document& doc, ElementId e, bool skip_button_test) {
  BoxTraits t;
  const vellum::ElementData& d = doc.el(e);
  if (!d.parts) return t;
  const CssProperties& p = d.parts->css;
  t.opacity = p.opacity;
  t.backdrop = !p.backdrop_filters->empty();
  t.filter = !p.filters->empty();
  for (const vellum::BoxShadow& s : *p.box_shadows)
    if (s.radius.val() > 0) t.blurred_shadow = true;
  if (!skip_button_test && d.kind == ElementKind::button) {
    const auto& pc = d.parts->pseudo_classes;
    // The presence of the disabled attribute is enough, whatever its value, and it sets the same
    // flag as the active state.
    t.pressed_button = doc.get_attr(e, "disabled").has_value() ||
                       std::find(pc.begin(), pc.end(), vellum::name_ids::active) != pc.end();
  }
  return t;
}

std::map<std::string, std::string> transform_declarations(BridgeView& view, int64_t node) {
  std::map<std::string, std::string> out;
  const std::optional<ElementId> e = lookup(view, node);
  if (!e || !view.document->el(*e).is_tag()) return out;
  for (std::string_view name : kTransformDeclarations) {
    std::string text = declared_text(*view.document, view.cx.names, *e, name);
    if (!text.empty()) out.emplace(name, std::move(text));
  }
  return out;
}

// Turns node ids into the set that visible_border_box and occluders take. Ids that are not indexed
// are dropped without notice, and without a document the set is empty.
ElementSet elements_of_nodes(BridgeView& view, const std::set<int64_t>& nodes) {
  if (!view.document) return {};
  ElementSet set = ElementSet::for_document(*view.document);
  for (int64_t n : nodes)
    if (const std::optional<ElementId> e = lookup(view, n)) set.insert(*e);
  return set;
}

// Reduces the clips above an element to one rounded rectangle. True with clipped unset means
// nothing clips it; false means there is no render item or one rectangle can't express the clips.
// Since out may be partly filled by then, read the return value first. The walk starts at the
// parent, so the element's own clipping is left out.
bool ancestor_clip(Layout& lx, ElementId e, AncestorClip& out) {
  // 1. No render item, no clip.
  out.clipped = false;
  const std::optional<RenderItemId> item = lx.get_render_item(e);
  if (!item) return false;
  // 2-5. The first clipping ancestor gives the clip; every further one must hold it inside its
  // padding box inset by its largest radius.
  for (std::optional<RenderItemId> a = lx.st.tree.parent(*item); a && lx.st.tree.alive(*a);
       a = lx.st.tree.parent(*a)) {
    const RenderItem& r = lx.it(*a);
    if (!vellum::clips_content(lx.css(r.element))) continue;
    vellum::BorderRadiuses radii = resolved_radii(lx, *a);
    const Position padding = boxes::padding_box_of(lx, *a);
    if (!out.clipped) {
      out.clipped = true;
      out.clip = padding;
      // The radii belong to the outer border edge, while the clip is the padding box, so the
      // border widths are taken off. A corner whose border is wider than its radius must end up
      // square, hence the clamp to zero below.
      vellum::paint::shrink(radii, vellum::paint::EdgeWidths{r.borders.left, r.borders.right,
                                                             r.borders.top, r.borders.bottom});
      out.radii = radii_array(radii);
      for (float& v : out.radii) v = std::max(0.f, v);
      continue;
    }
    const std::array<float, 8> all = radii_array(radii);
    // The largest radius is applied on all four sides, which is stricter than the corners need but
    // makes a plain rectangle test enough. A clip from (10,10) to (60,60) fits a 100 by 100 box
    // with radius 10, since 60 <= 90; with radius 20 it fails, since 10 < 20.
    const float inset = *std::max_element(all.begin(), all.end());
    const Position& c = out.clip;
    if (!(c.x >= padding.x + inset && c.y >= padding.y + inset &&
          c.x + c.width <= padding.x + padding.width - inset &&
          c.y + c.height <= padding.y + padding.height - inset))
      return false;
  }
  return true;
}

std::optional<AncestorClip> ancestor_clip_of_node(BridgeView& view, int64_t node) {
  const std::optional<ElementId> e = lookup(view, node);
  if (!e) return std::nullopt;
  Layout lx(*view.document, view.cx);
  AncestorClip clip;
  // Nothing is returned for an unknown node and for clips that can't be reduced; a node without
  // any clipping ancestor gives a clip with clipped unset.
  if (!ancestor_clip(lx, *e, clip)) return std::nullopt;
  return clip;
}

Occlusion occluders(BridgeView& view, bool test, ElementId e, const Position& rect,
                    const ElementSet& excluded, std::vector<int64_t>* out, size_t limit) {
  // Without a list the caller gets a yes or no, so a missing answer counts as covered; with a list
  // it can be told that the result is unknown.
  const Occlusion unanswered = out ? Occlusion::unknown : Occlusion::covered;
  // 1. Without a document there is no answer.
  if (!view.document) return unanswered;
  Layout lx(*view.document, view.cx);
  IndexState& st = view.state;
  // 2. The list of the current render list, built once per stamp.
  if (!st.occlusion_valid || st.occlusion_stamp != view.render_list_stamp) {
    st.occlusion.clear();
    st.occlusion_index.clear();
    for (RenderItemId id : view.paint_order) {
      IndexState::Occluder o;
      o.id = id;
      if (!lx.st.tree.alive(id)) {
        // A dead item keeps its place as transparent, so each position in the list still matches
        // the one in paint_order.
        o.transparent = true;
      } else {
        const ElementId x = lx.it(id).element;
        o.box = boxes::clipped_border_box(lx, id);
        // Judged by kind, visibility and opacity alone; whether the box paints a background is not
        // looked at.
        o.transparent = view.document->el(x).kind == ElementKind::whitespace ||
                        lx.text_css(x).visibility != vellum::Visibility::Visible;
        // Opacity is tested on the item and up through its ancestors, because a zero anywhere
        // above hides it too. Partial opacity, such as 0.5, still counts as covering.
        for (std::optional<RenderItemId> a = id; a && lx.st.tree.alive(*a) && !o.transparent;
             a = lx.st.tree.parent(*a))
          if (!(lx.css(lx.it(*a).element).opacity > 0)) o.transparent = true;
      }
      st.occlusion_index.emplace(item_key(id), st.occlusion.size());
      st.occlusion.push_back(o);
    }
    st.occlusion_stamp = view.render_list_stamp;
    st.occlusion_valid = true;
  }
  // 3-4. Only a test of an element in the list is answered.
  if (!test) return unanswered;
  // The list has been refreshed by now, so a call with test unset still serves to bring it up to
  // date.
  const std::optional<RenderItemId> own = lx.get_render_item(e);
  if (!own) return unanswered;
  const auto at = st.occlusion_index.find(item_key(*own));
  if (at == st.occlusion_index.end()) return unanswered;
  // 5. Later, opaque boxes that overlap the rectangle and lie outside the element.
  for (size_t j = at->second + 1; j < st.occlusion.size(); ++j) {
    const IndexState::Occluder& o = st.occlusion[j];
    if (o.transparent || !(o.box.width > 0) || !(o.box.height > 0)) continue;
    // Strict comparisons: boxes that merely touch do not overlap. A rectangle from x 0 to 10 and a
    // box that starts at 10 are apart.
    if (!(o.box.x < rect.x + rect.width && rect.x < o.box.x + o.box.width &&
          o.box.y < rect.y + rect.height && rect.y < o.box.y + o.box.height))
      continue;
    // Climbs from the box to the root. Reaching the element itself means the box is its own
    // content, and reaching an excluded element means the caller asked for it to be ignored.
    bool inside = false;
    for (std::optional<RenderItemId> a = o.id; a && lx.st.tree.alive(*a) && !inside;
         a = lx.st.tree.parent(*a))
      inside = *a == *own || excluded.contains(lx.it(*a).element);
    if (inside) continue;
    if (!out) return Occlusion::covered;
    const int64_t node = widget_id(lx, lx.it(o.id).element, nullptr);
    // The box covers the rectangle but has no node id on it or above it, so it can't be named and
    // the list would be incomplete.
    if (node == 0) return Occlusion::unknown;
    // Several boxes often share one node; repeats are skipped before the limit is tested, so they
    // don't use it up.
    if (std::find(out->begin(), out->end(), node) != out->end()) continue;
    // With a limit of 2, a third distinct node gives unknown while the first two remain in the
    // list. Entries already in the list when it is passed count as well.
    if (out->size() >= limit) return Occlusion::unknown;
    out->push_back(node);
  }
  // 6. Uncovered when nothing was listed.
  if (!out) return Occlusion::uncovered;
  return out->empty() ? Occlusion::uncovered : Occlusion::covered;
}

// --- Element records ---

zwidget_computed_style::Element computed_element(Layout& lx, ElementId e) {
  // 1. The element's cascade.
  zwidget_computed_style::Element record =
      zwidget_computed_style::Element::of_cascade(lx.doc, lx.cx, e);
  // 2-3. The box and its sizes.
  fill_box(lx, e, record);
  // 4. The first ::before and ::after children.
  const vellum::ElementData& d = lx.doc.el(e);
  if (d.is_tag() && d.parts) {
    // The first child of each kind is used, and its box is filled in only if the cascade also
    // produced a record for that pseudo-element.
    std::optional<ElementId> before, after;
    for (ElementId c : d.parts->children) {
      const ElementKind k = lx.doc.el(c).kind;
      if (k == ElementKind::generated_before && !before) before = c;
      if (k == ElementKind::generated_after && !after) after = c;
    }
    if (record.before && before) fill_box(lx, *before, *record.before);
    if (record.after && after) fill_box(lx, *after, *record.after);
  }
  return record;
}

// Climbs from the element, itself included, to the nearest one with a node id. The box, if asked
// for, is that of the element carrying the id, not of the one the search began at. With no id on
// the way the result is 0 and the box is left untouched.
int64_t widget_id(Layout& lx, std::optional<ElementId> e, Position* box) {
  for (std::optional<ElementId> a = e; a; a = lx.doc.parent(*a)) {
    if (const std::optional<int64_t> n = node_id_of(lx.doc, *a)) {
      if (box) *box = boxes::border_box_of(lx, *a);
      return *n;
    }
  }
  return 0;
}

}  // namespace engine
}  // namespace zwidget_document
