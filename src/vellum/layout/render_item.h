#pragma once
// The render tree: the boxes layout fills with geometry and painting walks. Every box of a
// document is a RenderItem in one arena (RenderTree) and boxes name each other only through
// RenderItemId handles of two 32-bit words (slot, generation), never by address. Boxes are
// reference counted: a parent's children, a containing block's positioned list, the document's
// root and tabular lists and a text's pieces each hold one reference; when the last one goes
// the box is freed with everything it alone held (an explicit stack, never recursion), its
// generation rises and its slot waits for the next box (last in, first out).
//
// Layout: a RenderItem keeps the fields every box uses inline (geometry, links, the layout
// caches, flags); the per-kind records (inline context state, text pieces) live out of line
// behind a pointer that only boxes of that kind carry, so a block box stays small.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vellum/container/records.h"
#include "vellum/layout/flex_line.h"
#include "vellum/layout/line_box.h"
#include "vellum/layout/render_grid.h"
#include "vellum/layout/table.h"
#include "vellum/layout/render_item_id.h"

namespace vellum {
struct CssProperties;
}  // namespace vellum

namespace vellum::layout {

// The kinds of boxes: (enumerator, name). The kind selects the layout algorithm.
#define VELLUM_RENDER_ITEM_KINDS(X)                                                     \
  X(Block, "block") X(BlockContext, "block-context") X(InlineContext, "inline-context") \
  X(Inline, "inline") X(InlineText, "inline-text") X(Replaced, "replaced")              \
  X(Table, "table") X(TablePart, "table-part") X(TableRowBox, "table-row")              \
  X(Flex, "flex") X(Grid, "grid")

enum class RenderItemKind : uint8_t {
#define VELLUM_RENDER_KIND_ENUM(e, n) e,
  VELLUM_RENDER_ITEM_KINDS(VELLUM_RENDER_KIND_ENUM)
#undef VELLUM_RENDER_KIND_ENUM
};
const char* render_item_kind_name(RenderItemKind k);
// Kinds whose box is sized by the block box renderer.
constexpr bool is_block_box_kind(RenderItemKind k) {
  return k == RenderItemKind::Block || k == RenderItemKind::BlockContext ||
         k == RenderItemKind::InlineContext || k == RenderItemKind::Flex ||
         k == RenderItemKind::Grid;
}
// Kinds that keep line fragments in `boxes`.
constexpr bool keeps_fragments(RenderItemKind k) {
  return k == RenderItemKind::Inline || k == RenderItemKind::InlineText;
}

// A length of a containing-block context with what it is.
enum class LengthKind : uint8_t { Absolute, Percentage, Auto, None };
struct TypedLength {
  float value = 0;
  LengthKind kind = LengthKind::Auto;
  bool is(LengthKind k) const { return kind == k; }
};

// Bits of ContainingBlockContext::size_mode.
inline constexpr uint32_t kExactWidth = 1;
inline constexpr uint32_t kExactHeight = 2;
inline constexpr uint32_t kContentSize = 4;
inline constexpr uint32_t kNoWidthLimits = 8;
// The caller has resolved the box's margins, padding and borders against its containing block
// (a grid area wider than the width it imposes); the render keeps them.
inline constexpr uint32_t kOutlinesResolved = 16;
// The height is a base for the children's percentages only: the content still sizes the box (the
// height an aspect ratio gives, which taller content exceeds).
inline constexpr uint32_t kContentHeight = 32;
// A measurement of the box's content alone: its own width, height, their limits and an aspect
// ratio are left out, so it asks for its content's widths and is as tall as its content (its
// children's percentages still take its own sizes). A flex item's flex base size and automatic
// minimum are read so.
inline constexpr uint32_t kIntrinsicContent = 64;
// The exact height is no definite base for the children's percentages, which act as auto: a flex
// item's main size in a column whose height its content gives. With kIntrinsicContent the box's
// own height is none either: the content of a column item measured for the height it is given.
inline constexpr uint32_t kIndefiniteHeight = 128;
// The exact width is the fit-content width of an auto-width table that its container does not
// stretch (a grid item or column flex item aligned otherwise): a table without columns then
// takes none of it, as it would sized on its own.
inline constexpr uint32_t kFitWidth = 256;
// A table cell's rows are measured and the cell, or its table or row, has a set height: a scroll
// container among the cell's children takes a percentage height as 0 (the cell passes the bit
// on to its children's contexts).
inline constexpr uint32_t kRestrictedCellChild = 512;
// The height is the one an aspect ratio gives a height that behaves as auto (an auto height, or
// a percentage of an indefinite one): a grid distributes its rows' free space in it as in an
// auto height's.
inline constexpr uint32_t kRatioHeight = 1024;

// The context a box is laid out in; copied by value and kept whole in cache entries.
struct ContainingBlockContext {
  // The nesting of contexts follows the render depth, which a bound far below 2^15 keeps.
  int16_t depth = 0;
  uint16_t size_mode = 0;
  TypedLength width, content_width, min_width, max_width, height, min_height, max_height;
  // Set when the box's percentage margins and padding resolve against another width than the
  // value of `width`: a flex item laid out at its own width takes them from its container's.
  // Not a number when unset.
  float outline_base = std::numeric_limits<float>::quiet_NaN();
  bool has_outline_base() const { return outline_base == outline_base; }
  float outline_width() const { return has_outline_base() ? outline_base : width.value; }
  bool same_outline_base(const ContainingBlockContext& o) const {
    return has_outline_base() ? outline_base == o.outline_base : !o.has_outline_base();
  }
};

// The result of one render, keyed by the context it was made in. `complete` is false when the
// render only measured the box: some flex item in it was sized without being laid out, so the
// subtree's geometry is not final and only another measurement may reuse the entry.
// `float_free` is set when the render met no float and placed none in the context it shared
// with its parent: only such an entry serves a box that starts no formatting context of its own.
struct LayoutCacheEntry {
  ContainingBlockContext context;
  float preferred = 0, minimum = 0, height = 0;
  bool second_pass = false;
  bool valid = false;
  bool complete = true;
  bool float_free = false;
};

// Four used edge widths.
struct Edges {
  float left = 0, right = 0, top = 0, bottom = 0;
};

// A box's own geometry as a render leaves it.
struct BoxGeometry {
  Position pos;
  Edges margins, padding, borders;
};

// The scroll state of a scroll container: its padding box, content extent and offset.
struct ScrollView {
  Position view;
  float content_width = 0, content_height = 0;
  float scroll_left = 0, scroll_top = 0;
  // Closed on the left and top (within 1e-4), open on the right and bottom.
  bool is_point_inside(float x, float y) const;
};

// The text record of an InlineText box: the boxes made for pieces of the text, the piece's own
// bytes when this box is a piece, and where painting stops for an ellipsis.
inline constexpr uint32_t kNoEllipsisCut = UINT32_MAX;
struct TextData {
  std::vector<RenderItemId> pieces;
  std::string piece_text;
  uint32_t ellipsis_cut = kNoEllipsisCut;
  bool is_piece = false;
};

// The style a run of leaves takes its text properties from (Layout::text_css_of): that of the
// parent element last asked about, once there is one (a leaf without a parent is never asked
// about, so kNoElement marks none yet). The words and spaces of a text follow one another and
// share it (Layout::kept_text_css_of). Valid while no style changes.
struct KeptTextStyle {
  ElementId parent = kNoElement;
  const CssProperties* style = nullptr;
};

// The state of an inline formatting context, owned by its InlineContext box.

struct InlineContextState {
  std::vector<RenderItemId> split_texts;
  std::vector<LineBox> lines;
  std::vector<Position> ellipsis_marks;
  float max_width = 0;
  float min_width = 0;
  // The unbroken width of the lines since the last forced break: the content's widest run
  // between forced breaks is its max-content width, however the lines wrapped.
  float run_width = 0;
  // Some inline box's white-space wraps where the context's does not, or the other way round.
  bool mixed_white_space = false;
  float attached_width = 0;
  float vertical_shift = 0;
  // The context's own white-space, read for every item it places.
  WhiteSpace white_space = WhiteSpace::Normal;
  bool ellipsis = false;
  // Floats met on a line that had no room left for them: they go below that line, placed when
  // it closes.
  std::vector<RenderItemId> deferred_floats;
  // The style its words take their text properties from, kept for one render.
  KeptTextStyle text_style;
};

// The per-kind records of container boxes: the lines of a flex box's last layout (each item
// holds a reference on its box) and the working record of a grid box, reused from render to
// render.
// What the last render of a table read besides its cells, whose own caches and dirty marks
// answer for them (Layout::render_table_grid). A render that reads the same keeps the cells'
// widths the last one measured and, when the columns come out the same, the cells' places and
// the row heights; it places only the table's own box and its captions again. Any dirty mark
// below the table reaches the table itself, so a table without one has cells that would give
// the same results.
struct TablePass {
  bool valid = false;
  bool complete = true;          // not made while a measurement sized some box only
  bool cells_cacheable = false;  // every cell is served by its own layout cache
  bool widths_settled = false;   // the cells' offsets that the width measurements read still hold
  bool reads_available = false;  // some cell was measured at the table's available width
  bool reads_width = false;      // some column width was resolved against the table's width
  bool reads_offsets = false;    // the width measurements read the cells' offsets
  bool fixed = false;
  uint64_t viewport_epoch = 0, tree_generation = 0;
  ContainingBlockContext self;  // the context of the table's content
  Edges borders;
  float h_spacing = 0;
  float row_target = 0;  // the block height the rows were spread to
  float height = 0;      // the bottom of the lowest row, spacing included
  float captions_height = 0;
  // The margin-box width an automatic-width table can narrow to (its columns' minimum, or its
  // width when that is set): how narrow it may be beside floats.
  float least_width = 0;
  // The border-box width of the columns' minimum (or the captions', or a min-width's): the
  // least a table is laid out at, whatever width it has or is given.
  float min_content_width = 0;
};

struct ContainerRecords {
  std::vector<FlexLine> flex_lines;
  GridRecord grid;
  // The table data of a table box: its grid (held elsewhere while the table renders) and its
  // border spacings (0 when borders collapse).
  std::unique_ptr<TableGrid> table;
  TablePass table_pass;
  float border_spacing_x = 0, border_spacing_y = 0;
  bool has_table_data = false;
  // An absolutely or fixed positioned box's geometry as the render in flow left it: its static
  // position and the sizes placement starts from.
  Position flow_pos;
  Edges flow_margins;
  // Such a box of an auto width: the widths its content asked for in that render (none yet:
  // a preferred width below 0).
  float flow_preferred = -1, flow_minimum = 0;
  // Such a box with an aspect ratio: its content's minimum width, the least width an auto
  // min-width leaves it.
  float content_minimum = 0;
};

inline constexpr uint8_t kHalfCollapsedBorders = 16;

struct alignas(64) RenderItem {
  // The record is laid out for the walks over every box of a pass: the handle check, the
  // element, the kind, the marks and the links come first (what the pre-pass walk reads), the
  // geometry fills the next cache line (what line placement and the document-size walk read),
  // the fragments, text record and ink mark the third; the layout caches follow.
  ElementId element = 0;
  uint32_t generation = 0;
  uint16_t next_measure_slot = 0;
  int8_t fixed_layout_safe = -1;
  // Sides a table cell leaves to its neighbour or the table under collapsed borders: bit 1
  // left, 2 top, 4 right, 8 bottom; kHalfCollapsedBorders: the box's used borders are halves of
  // its collapsed borders (set by the table, kept by calc_outlines).
  uint8_t collapsed_border_sides = 0;
  RenderItemKind kind = RenderItemKind::Block;
  bool relayout_pending : 1 = true;
  bool relayout_queued : 1 = false;
  bool not_cacheable : 1 = true;
  // An absolutely or fixed positioned box lies below. Set by Layout::fetch_positioned.
  bool positioned_below : 1 = false;
  // An absolutely or fixed positioned box placed since the render that laid it out in flow: its
  // geometry is the placed one, and ContainerRecords::flow_pos keeps the one of that render
  // (a pass whose ancestors are served from their caches does not lay it out in flow again).
  bool placed_out_of_flow : 1 = false;
  // Nothing in the subtree resolves a length against the containing block's height, so the
  // value of an auto height (carried down for percentages) cannot change this box's layout and
  // its cache lookups leave it out. Set by the layout pass (Layout::find_auto_height_readers).
  bool auto_height_unread : 1 = false;
  // The subtree is blocks, flex containers and inline content whose horizontal lengths are all
  // absolute (no percentage or calc(), floats, scrollers, tables, grids or replaced elements):
  // its preferred width is its content's, capped by the width it is given and otherwise the
  // same at any width (Layout::fitting_preferred_width).
  bool width_stable : 1 = false;
  // Width-stable, and nothing in the subtree wraps (no white space, break-anywhere text,
  // atomic inlines, wrapping flex lines or two inline items in one box, between which lines
  // break): content that does not fit a width overflows it.
  bool unbreakable : 1 = false;
  // Unbreakable, with no flex container, auto horizontal margin or width keyword in the
  // subtree: laid out without a size mode, its widths and height are the same at every width
  // (only horizontal placements differ), so one measurement serves them all
  // (Layout::width_free_measure).
  bool width_free : 1 = false;
  bool skip : 1 = false;
  // Some margin or padding of the box is a percentage of its containing block's width; some
  // margin is auto. Set with the outlines (Layout::calc_outlines).
  bool percentage_outlines : 1 = false;
  bool auto_margins : 1 = false;
  bool alive = true;
  std::vector<RenderItemId> children;
  std::vector<RenderItemId> positioned;
  // Geometry.
  Edges margins, padding, borders;
  Position pos;
  std::vector<Position> boxes;
  // Per-kind records, present only for their kind.
  std::unique_ptr<TextData> text_data;
  // What painting needs to keep a box's ink across layout passes (Layout::note_ink_change):
  // the mark serial of the last change to this box or to anything below it (a render, a
  // placement, a scroll), also written on every ancestor. LayoutState::ink_render holds, by
  // slot, the serial of the last render that laid the box's content out anew.
  uint32_t ink_touch = 0;
  float vertical_shift = 0;
  // The most negative of the margins collapsed into margins.top and margins.bottom (0 when none
  // is): adjoining margins collapse to the largest positive one plus the most negative one.
  float top_negative = 0, bottom_negative = 0;
  std::optional<RenderItemId> parent;
  uint32_t ref_count = 0;
  std::unique_ptr<InlineContextState> inline_context;
  std::unique_ptr<ScrollView> scroll_view;
  // The records of flex, grid and table boxes, made by their first layout.
  std::unique_ptr<ContainerRecords> records;
  // Layout caches (see layout.h).
  LayoutCacheEntry layout_cache;
  // The measurement slots, made by the first measurement that stores one (most boxes are
  // never measured apart from their render). Each keeps, beside its entry, the box's own
  // geometry as that render left it, so a measurement served from a slot can stand for the
  // render that made it (the children keep the geometry of the box's last full render).
  struct MeasureSlot {
    LayoutCacheEntry entry;
    BoxGeometry geometry;
    float origin_x = 0, origin_y = 0;
  };
  // A box inside nested flex containers meets one context per distinct size its ancestors try,
  // dozens per pass where the nesting is deep; up to 128 slots hold them where two would thrash
  // (more cost more in lookups than they save). Slots are added as measurements need them, then
  // reused in turn (`next_measure_slot`).
  static constexpr uint16_t kMeasureSlots = 128;
  struct MeasureCache {
    std::vector<MeasureSlot> slots;
  };
  std::unique_ptr<MeasureCache> measure_cache;
  void invalidate_measures() {
    if (measure_cache) measure_cache->slots.clear();
    next_measure_slot = 0;
  }
  Position cached_pos;
  Edges cached_margins, cached_padding, cached_borders;
  uint64_t layout_epoch = 0;
  float render_origin_x = 0, render_origin_y = 0;
};

// The kinds whose boxes may be width-stable (Layout::width_stable_box).
constexpr bool width_stable_kind(RenderItemKind k) {
  switch (k) {
    case RenderItemKind::Block:
    case RenderItemKind::BlockContext:
    case RenderItemKind::InlineContext:
    case RenderItemKind::Flex:
    case RenderItemKind::Inline:
    case RenderItemKind::InlineText: return true;
    default: return false;
  }
}

// Boxes that their formatting context places itself, never through a render of their own: a
// render of an ancestor may move them and what lies inside them.
constexpr bool placed_without_render(RenderItemKind k) {
  return k == RenderItemKind::Inline || k == RenderItemKind::InlineText ||
         k == RenderItemKind::TablePart || k == RenderItemKind::TableRowBox;
}

// The arena. Records stay in place when freed until their slot is taken again, so it holds
// the most boxes live at once (within the renderer's box limit of one layout), not every box a
// relayout ever made; it goes with the document's layout state.
class RenderTree {
 public:
  // The record of a live handle, else null. Two comparisons: every layout step goes through
  // here, so it stays inline. The slot is bounded by `count` (the vector's size would take a
  // division by the record size). Freeing a record raises its generation past every handle made
  // for it (free_into), so a dead record's generation matches no handle and the generation
  // alone tells a live handle.
  RenderItem* get(RenderItemId id) {
    if (id.slot >= count) return nullptr;
    RenderItem& r = items[id.slot];
    return r.generation == id.generation ? &r : nullptr;
  }
  const RenderItem* get(RenderItemId id) const {
    return const_cast<RenderTree*>(this)->get(id);
  }
  // The record of a handle that must be live (stops with "a live render item").
  RenderItem& item(RenderItemId id) {
    RenderItem* r = get(id);
    if (r == nullptr) [[unlikely]]
      stale(id);
    return *r;
  }
  const RenderItem& item(RenderItemId id) const { return const_cast<RenderTree*>(this)->item(id); }
  [[noreturn]] static void stale(RenderItemId id);
  bool alive(RenderItemId id) const { return get(id) != nullptr; }
  // (live items, slots).
  std::pair<size_t, size_t> counts() const;
  std::optional<RenderItemId> parent(RenderItemId id) const;
  const std::vector<RenderItemId>& children(RenderItemId id) const { return item(id).children; }
  void set_parent(RenderItemId id, std::optional<RenderItemId> parent) {
    item(id).parent = parent;
  }
  // Adds a reference to the child, appends it and links it to the parent.
  void append_child(RenderItemId parent, RenderItemId child);
  // Removes children [start, end) and hands their references to the caller.
  std::vector<RenderItemId> take_children(RenderItemId parent, size_t start, size_t end);
  // Makes a record in a freed slot (last freed first) or a new one; returns its handle.
  RenderItemId allocate(RenderItem record);
  // Frees a live box whatever its count; pushes the handles it held onto `stack` and reports
  // its element when the caller must release an anonymous use.
  ElementId free_into(RenderItemId id, std::vector<RenderItemId>& stack);
  // Saturating reference counts.
  void add_ref(RenderItemId id);

  std::vector<RenderItem> items;
  // The number of records in `items`, set by allocate, the one step that grows the arena
  // (records are never removed: freed ones wait for reuse). Walks read `items`; only allocate
  // changes its length.
  uint32_t count = 0;
  std::vector<uint32_t> free;
};

}  // namespace vellum::layout
