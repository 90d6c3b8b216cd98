#pragma once
// The renderer core's way into its layout document: the node-id index (script names elements
// only by the node ids that the shadow document writes as `data-zwid`), the queries behind the
// core's answers to script (computed styles, custom properties, SVG geometry, text sizes, the
// visible border box), the scan of declared properties that finds animated elements, and the
// tests of the core's layer builder (eligibility, effects, box traits, ancestor clips,
// occlusion by later boxes).
//
// Every operation takes a BridgeView: the layout document (or none), its style context, the
// hosted container and the IndexState that the core owns. Tests build the view without a core.
//
// What the operations promise:
// - none fails: no document, an unknown node id, a non-element node or a missing render item
//   give the operation's empty answer (false, none, 0, empty text, empty map, empty object);
// - a lookup is one binary search in a sorted vector, rebuilt by index_widget_ids after every
//   document change; of two elements with one node id the later in document order wins;
// - names that script hands in (custom properties) are looked up, never interned;
// - a repeated declaration scan (same generation, same arguments) hands out the shared result
//   of its first computation; the occlusion list is built once per render-list stamp;
// - every tree walk uses an explicit stack and every ancestor walk is a loop.
// Element ids in the index or met in a walk belong to the document: the index is rebuilt after
// every document change, so input cannot make one stale (a stale id stops the process).

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "computed_style/answer.h"
#include "computed_style/view.h"
#include "document/boxes.h"
#include "document/hosted_container.h"
#include "json/json.h"
#include "vellum/document/document.h"

namespace zwidget_document {

// A set of element ids, one bit each in 64-bit words (element e is bit e % 64 of word e / 64).
struct ElementSet {
  std::vector<uint64_t> words;
  // A set sized for the document: ceil(elements / 64) zero words.
  static ElementSet for_document(const vellum::Document& doc);
  void insert(vellum::ElementId e);
  bool contains(vellum::ElementId e) const;
};

// Node id -> (property name -> declared text).
using DeclaredMap = std::map<int64_t, std::map<std::string, std::string>>;
// A scan's answer: its result, shared with the cache entry and never changed, and its stamp.
struct Declared {
  std::shared_ptr<const DeclaredMap> map;
  uint64_t stamp = 0;
};

// What the renderer core keeps for the element queries between calls.
struct IndexState {
  // (node id, element), sorted by node id, one entry per node id.
  std::vector<std::pair<int64_t, vellum::ElementId>> index;

  // The declaration scans asked last, most recent first.
  static constexpr size_t kDeclarationCacheEntries = 4;
  struct DeclarationEntry {
    std::vector<std::string> wanted, qualifying;
    std::vector<int64_t> extra;
    // The layout document's own generation and the core's serials: a markup or style patch
    // keeps the first and moves the patch counter, a new document moves the source serial.
    uint32_t generation = 0;
    uint64_t source_serial = 0, patch_counter = 0;
    Declared result;
  };
  std::vector<DeclarationEntry> declarations;
  uint64_t declaration_stamps = 0;

  // The paint-order boxes of the render list of `occlusion_stamp`: each clipped border box and
  // whether it is transparent, and the index of each box by handle.
  struct Occluder {
    vellum::layout::RenderItemId id;
    Position box;
    bool transparent = false;
  };
  std::vector<Occluder> occlusion;
  std::unordered_map<uint64_t, size_t> occlusion_index;  // by RenderItemId (slot, generation)
  uint64_t occlusion_stamp = 0;
  bool occlusion_valid = false;

  // The serials of the text and layout stamps that belong to the core: the source serial
  // (zeroed by reset_index, set when a document is built from a new source), the count of
  // in-place updates and the count of documents created.
  uint64_t source_serial = 0;
  uint64_t patch_counter = 0;
  uint64_t document_serial = 0;
};

// The view every operation works on. `paint_order` and `render_list_stamp` are the core's last
// render list (occlusion reads them).
struct BridgeView {
  vellum::Document* document = nullptr;
  vellum::StyleCx& cx;
  HostedContainer& container;
  IndexState& state;
  std::span<const vellum::layout::RenderItemId> paint_order = {};
  uint64_t render_list_stamp = 0;
};

// The five traits of a box the layer builder groups by; packed: opacity bits in bits 0-31,
// then one byte each for backdrop, filter, blurred shadow and pressed button.
struct BoxTraits {
  float opacity = 1;
  bool backdrop = false, filter = false, blurred_shadow = false, pressed_button = false;
  uint64_t packed() const;
};

// A clip by ancestors: the nearest clipping ancestor's padding box and its inner corner radii
// (top-left x, y, top-right x, y, bottom-right x, y, bottom-left x, y).
struct AncestorClip {
  Position clip;
  std::array<float, 8> radii{};
  bool clipped = false;
};

// A shape's total length and a point along it.
struct ShapeLength {
  float length = 0, x = 0, y = 0;
  friend bool operator==(const ShapeLength&, const ShapeLength&) = default;
};

// The padding of an inline formatting context and the size of its text content.
struct TextLength {
  float padding_left = 0, padding_top = 0, padding_right = 0, padding_bottom = 0;
  float width = 0, height = 0;
};

// The answer of an occlusion test.
enum class Occlusion : int8_t { unknown = -1, uncovered = 0, covered = 1 };

namespace engine {

// --- The index ---
// The tag elements that carry a node id, with it, in document order (a pre-order walk from the
// root; script, style and leaves are neither read nor entered).
std::vector<std::pair<int64_t, vellum::ElementId>> collect_widget_ids(const vellum::Document& doc);
// The node id of an element that carries one.
std::optional<int64_t> node_id_of(const vellum::Document& doc, vellum::ElementId e);
// Rebuilds the node-id index from the view's document.
void index_widget_ids(BridgeView& view);
// Empties the index, takes the document away (giving the fonts it obtained back to the
// container's font cache) and zeroes the source serial.
void reset_index(IndexState& state, HostedContainer& container,
                 std::optional<vellum::Document>& document);
std::optional<vellum::ElementId> lookup(const BridgeView& view, int64_t node);

// --- Queries for script ---
bool has_svg_shape(BridgeView& view, int64_t node);
std::optional<Position> svg_text_box(BridgeView& view, int64_t node);
// The getComputedStyle answer of the node (or of `pseudo` of it); {} on a miss.
zwidget_json::Json computed_style_of(BridgeView& view, int64_t node,
                                     zwidget_computed_style::AnimatedValues animated,
                                     std::string_view pseudo);
// The declared texts of those of `properties` the node declares; none on a miss.
std::map<std::string, std::string, std::less<>> declared_texts_of(BridgeView& view, int64_t node,
                                                                  const std::vector<std::string>& properties);
// A custom property as var() sees it from the node; empty when unknown, unset or a miss.
std::string custom_property_of(BridgeView& view, int64_t node, std::string_view name);
// The border box of a displayed block-level box under no paint effect (but those of elements
// in `allowed`), when its area is positive and below 2,000,000.
std::optional<Position> visible_border_box(BridgeView& view, int64_t node,
                                           const ElementSet* allowed);
std::optional<boxes::CornerBounds> svg_shape_box(BridgeView& view, int64_t node);
// A negative distance: the total length and (0, 0); else length 0 and the point at the distance
// (the final pen position past the end).
ShapeLength svg_shape_length(BridgeView& view, int64_t node, float distance);
std::optional<TextLength> text_length(BridgeView& view, int64_t node);

// --- The animation scan ---
// Declared texts of `wanted` for every displayed element with a node id that declares one of
// `qualifying` or is one of `extra`.
Declared elements_declaring(BridgeView& view, const std::vector<std::string>& wanted,
                            const std::vector<std::string>& qualifying,
                            const std::vector<int64_t>& extra);

// --- Layers ---
bool layerable(BridgeView& view, int64_t node);
// Whether a computed style carries a paint effect: clip-path, sticky, opacity below 1, a
// transform, a filter or a backdrop filter.
bool unlayerable(const vellum::CssProperties& style);
BoxTraits box_traits(const vellum::Document& doc, vellum::ElementId e, bool skip_button_test);
std::map<std::string, std::string> transform_declarations(BridgeView& view, int64_t node);
ElementSet elements_of_nodes(BridgeView& view, const std::set<int64_t>& nodes);
// The clip of the element by its ancestors; false when one rounded rectangle cannot express it.
bool ancestor_clip(boxes::Layout& lx, vellum::ElementId e, AncestorClip& out);
std::optional<AncestorClip> ancestor_clip_of_node(BridgeView& view, int64_t node);
// Whether boxes painted after the element cover `rect`. With `out`, collects their node ids
// (at most `limit`).
Occlusion occluders(BridgeView& view, bool test, vellum::ElementId e, const Position& rect,
                    const ElementSet& excluded, std::vector<int64_t>* out, size_t limit);

// --- Element records ---
zwidget_computed_style::Element computed_element(boxes::Layout& lx, vellum::ElementId e);
// The node id of the nearest ancestor-or-self with one (0 for none); `box` gets the border box
// of that element.
int64_t widget_id(boxes::Layout& lx, std::optional<vellum::ElementId> e, Position* box);

}  // namespace engine
}  // namespace zwidget_document
