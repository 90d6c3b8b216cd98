#pragma once
// Layout of a styled document: the render tree built from its elements, one layout pass at the
// width the renderer asks for, and the geometry queries that follow a pass.
//
// LayoutState is what a document keeps for layout between calls (the render tree, the caches'
// epochs, the pass counters); the document holds it behind `Document::layout`. Layout is the
// view of one document during one call: it carries the document, the style context (names,
// container, switches) and the state, and every layout operation is one of its methods, grouped
// by file: render_item.cpp (the arena's document operations), render_tree_build.cpp,
// table_fixups.cpp, layout.cpp (the pass, render, caches, dirty marking), containing_block.cpp,
// render_block.cpp, render_block_context.cpp, render_inline_context.cpp, line_box.cpp and
// geometry.cpp.
//
// Boxes live in one vector that grows while layout makes boxes (anonymous blocks, text pieces),
// so no RenderItem reference is held across a call that may make one: methods re-read
// `it(id)` after such calls.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/fatal.h"
#include "vellum/css/builtin_ids.h"
#include "vellum/document/document.h"
#include "vellum/layout/formatting_context.h"
#include "vellum/layout/render_item.h"
#include "vellum/layout/spare_pool.h"
#include "vellum/style/declaration_cache.h"

namespace vellum::layout {

// The id of a built-in tag name, for has_tag: a name that is not built in does not compile.
consteval StringId tag_name(std::string_view name) {
  const StringId id = css_names::builtin_id(name);
  if (id == kEmptyName) throw "not a built-in name";
  return id;
}

// Which positioned boxes a pass places.
enum class RenderType : uint8_t { All, NoFixed, FixedOnly };

// Which baseline of a box a search looks for: its first, its last, or the one an inline block
// stands on (its last, where tables give none, flex and grid containers their first, and a
// block that clips its content its bottom margin edge).
enum class BaselineSearch : uint8_t { First, Last, InlineBlock };

// Widths a render returns: the preferred outer width and the minimum outer width.
// The intrinsic content size of a form control without generated parts; -1 leaves a side to
// the box's own rules.
struct ControlContentSize {
  float width = -1, height = -1;
};

struct Widths {
  float preferred = 0, minimum = 0;
};

// Raises one of the layout counters; none can pass 64 bits in practice.
inline void raise_counter(uint64_t& counter) {
  ZW_ASSERT(counter != UINT64_MAX, "a layout counter within u64");
  ++counter;
}

struct LayoutState {
  RenderTree tree;
  std::optional<RenderItemId> root_render_item;
  std::vector<RenderItemId> tabular_items;
  uint64_t tree_generation = 0;
  int32_t table_slots_used = 0;
  bool table_limit_reported = false;
  // The boxes made for each element, by ElementId (the first live one is the element's box).
  std::vector<std::vector<RenderItemId>> element_items;
  // Parses the style texts of anonymous elements.
  DeclarationCache anonymous_styles;

  uint32_t layout_generation = 0;
  Position viewport;
  uint64_t viewport_epoch = 0;
  uint64_t render_budget = 0;
  uint64_t render_count = 0;
  bool layout_aborted = false;
  std::vector<RenderItemId> relayout_list;
  std::vector<RenderItemId> dirty_items;
  std::vector<Position> fixed_boxes;
  bool has_positioned = false;
  bool laid_out = false;
  float document_width = 0, document_height = 0;
  uint64_t cache_hits = 0, cache_misses = 0, cache_mismatches = 0;
  uint64_t positioned_generations[2] = {UINT64_MAX, UINT64_MAX};
  // The tree and style generations the boxes' auto_height_unread marks were made for.
  uint64_t height_scan_generations[2] = {UINT64_MAX, UINT64_MAX};
  // Elements restyled with their subtrees since those generations, the tree kept, and the style
  // generation that brought: a pass at that generation scans their boxes and the boxes' ancestors
  // alone (Layout::note_restyled_subtrees).
  std::vector<ElementId> height_scan_roots;
  uint64_t height_scan_roots_generation = UINT64_MAX;
  bool layout_snapshot_valid = false;
  // The element under the pointer and the element pressed last (hit.cpp); each holds a use of
  // an anonymous element.
  std::optional<ElementId> hover_element, active_element;
  // Counts layout passes; the hit test's subtree bounds (hit.cpp) belong to one pass.
  uint64_t pass_serial = 0;
  uint64_t hit_bounds_serial = UINT64_MAX;
  std::vector<Position> hit_bounds;
  // By slot: the distinct z-indexes of a box's positioned list, ascending (the hit passes).
  std::vector<std::vector<int32_t>> hit_z_indexes;
  // The serial of the marks that tell painting which boxes changed (RenderItem::ink_touch).
  // Painting sets `ink_serial_read` when it keeps an ink made at the serial; the next mark then
  // takes a new serial, so a mark is always newer than every ink made before it.
  // When the serial would pass 32 bits every box's marks go back to 0 and `ink_epoch` rises,
  // which empties painting's caches.
  uint32_t ink_serial = 1;
  uint64_t ink_epoch = 0;
  bool ink_serial_read = false;
  // By slot: the mark serial of the box's last render that laid its content out anew, which may
  // have moved its children without rendering them.
  std::vector<uint32_t> ink_render;
  // By slot, the natural image size the last render of a box read from the container (an img
  // element's picture or a list item's marker image). The container answers (0, 0) until an
  // image is decoded, so every pass asks again first (Layout::check_image_sizes) and marks the
  // boxes whose answer changed dirty: the boxes above images stay cacheable. Ordered, so the
  // marking follows the slots whatever the history of the map.
  struct ImageRead {
    RenderItemId id;
    float width = 0, height = 0;
  };
  std::map<uint32_t, ImageRead> image_reads;
  // By slot: what a box and its subtree added to the document size (or to the content size of
  // the scroll container around them) in the last document-size walk, at the offset the walk
  // passed, with the mark serial it was made at. A walk reuses the entry of a box that layout
  // has not marked since (RenderItem::ink_touch) at the same offset, so a pass that changed
  // little walks little (Layout::calc_document_size). Trivial, so a new entry is all zero (not
  // valid) and growing the list to a large tree is one fill.
  struct ExtentEntry {
    uint32_t generation;
    uint32_t serial;
    float x, y;
    float right, bottom;
    bool valid;
  };
  std::vector<ExtentEntry> extents;
  uint64_t extents_tree_generation = UINT64_MAX;
  uint64_t extents_ink_epoch = UINT64_MAX;
};

// The document's layout state, made on first use.
LayoutState& layout_state(Document& doc);
// Fills the document's layout hooks (render tree builds and rendering boxes).
void install_layout_hooks();

// The functions marked hot are those every pass over block and inline content runs: the
// compiler gives them a section of their own and the linker lays them side by side, so a pass
// that starts with its code out of the caches fetches fewer lines of it.
class Layout {
 public:
  Layout(Document& doc, StyleCx& cx);

  Document& doc;
  StyleCx& cx;
  LayoutState& st;

 private:
  // default_css(), kept at hand for the style lookups of every leaf.
  const CssProperties& defaults_;
  // Whether the defaults read no auto height (reads_auto_height): a leaf's own mark.
  const bool defaults_unread_;

 public:

  // --- Elements ---
  // The computed style of a tag element; a leaf's box properties are the defaults.
  const CssProperties& css(ElementId e) const { return css_of(doc.el(e)); }
  const CssProperties& css_of(const ElementData& d) const {
    return d.parts ? d.parts->css : defaults_;
  }
  // The style a leaf takes its text properties from (its parent's); a tag element's own.
  const CssProperties& text_css(ElementId e) const { return text_css_of(doc.el(e)); }
  const CssProperties& text_css_of(const ElementData& d) const {
    if (d.parts) return d.parts->css;
    if (d.parent != kNoElement) {
      const ElementData& parent = doc.el(d.parent);
      if (parent.parts) return parent.parts->css;
    }
    return defaults_;
  }
  // text_css_of through `kept`: a leaf's parent's style is looked up when the parent changes.
  [[gnu::always_inline]] const CssProperties& kept_text_css_of(KeptTextStyle& kept,
                                                             const ElementData& d) const {
    if (d.parts || d.parent == kNoElement) return text_css_of(d);
    if (d.parent != kept.parent) {
      kept.parent = d.parent;
      kept.style = &text_css_of(d);
    }
    return *kept.style;
  }
  StyleDisplay display(ElementId e) const { return display_of(doc.el(e)); }
  static StyleDisplay display_of(const ElementData& d) {
    if (d.parts) return d.parts->css.display;
    return is_text_kind(d.kind) ? d.leaf_display : StyleDisplay::None;
  }
  static const CssProperties& default_css();
  // The defaults' reads_auto_height, negated (defaults_unread_).
  static bool defaults_read_no_auto_height();
  const FontMetrics& font_metrics(ElementId e) const { return text_css(e).font_metrics; }
  bool is_text(ElementId e) const { return doc.el(e).kind == ElementKind::text; }
  bool is_space(ElementId e) const { return doc.el(e).kind == ElementKind::whitespace; }
  bool is_br(ElementId e) const { return doc.el(e).kind == ElementKind::line_break; }
  bool is_replaced_element(ElementId e) const;
  // A white-space element whose white-space is normal, nowrap or pre-line.
  bool collapses(ElementId e) const { return collapses_data(doc.el(e)); }
  bool collapses_data(const ElementData& d) const {
    return d.kind == ElementKind::whitespace && collapsing_space(d);
  }
  // A br, or a white-space element of exactly one kept line feed.
  bool is_forced_break(ElementId e) const { return forced_break_of(doc.el(e)); }
  bool forced_break_of(const ElementData& d) const {
    return d.kind == ElementKind::line_break ||
           (d.kind == ElementKind::whitespace && kept_line_feed(d));
  }
  // For a white-space element: whether its white-space collapses it (collapses), and whether
  // it is exactly one line feed that its white-space keeps (is_forced_break).
  bool collapsing_space(const ElementData& d) const;
  bool kept_line_feed(const ElementData& d) const {
    // The text first, inline: most white space is not a lone line feed.
    return d.text.size() == 1 && d.text[0] == '\n' && line_feed_kept(d);
  }
  // kept_line_feed's test of the white-space that a lone line feed's parent gives it.
  bool line_feed_kept(const ElementData& d) const;
  // How far a vertical-align length or percentage raises an inline box's baseline.
  float raised_by(ElementId e);
  static float raised_by_of(const CssProperties& p);
  // Whether the element is a tag named `tag` (tag_name("textarea")): tag names are interned,
  // so ids compare where texts would.
  bool has_tag(ElementId e, StringId tag) const {
    const ElementData& d = doc.el(e);
    return d.parts && d.tag == tag;
  }

  // --- Arena (render_item.cpp) ---
  RenderItem& it(RenderItemId id) { return st.tree.item(id); }
  // The container records of a box, made on first use.
  ContainerRecords& records(RenderItemId id) {
    RenderItem& r = it(id);
    if (!r.records) r.records = std::make_unique<ContainerRecords>();
    return *r.records;
  }
  RenderTree& tree() { return st.tree; }
  RenderItemId new_render_item(RenderItemKind kind, ElementId element);
  void set_children(RenderItemId parent, std::vector<RenderItemId> children);
  void replace_child(RenderItemId parent, size_t index, RenderItemId child);
  void release_render_item(RenderItemId id);
  void free_render_item(RenderItemId id);
  void release_if_unreferenced(RenderItemId id);
  void add_render(ElementId e, RenderItemId id);
  std::optional<RenderItemId> get_render_item(ElementId e) const;
  std::vector<RenderItemId> live_items(const std::vector<RenderItemId>& list) const;
  void release_anonymous(ElementId e);
  [[gnu::hot]] bool live_parent(RenderItemId id, RenderItemId& parent) const;

  // --- Construction (render_tree_build.cpp, table_fixups.cpp) ---
  std::optional<RenderItemId> create_render_item(ElementId e, std::optional<RenderItemId> parent);
  // Appends the boxes element `c` generates to `parent`'s children.
  void append_child_boxes(ElementId c, RenderItemId parent);
  void create_render_tree();
  void recreate_render_tree_after_patch();
  void recreate_render_tree_on_media_change();
  RenderItemId render_init(RenderItemId id);
  struct Split {
    RenderItemId first, block, second;
  };
  std::optional<Split> split_inline(RenderItemId id);
  void assign_list_index(ElementId e);
  RenderItemId new_anonymous_block(ElementId parent_element, const std::vector<RenderItemId>& kids,
                                   std::optional<RenderItemId> parent_item);
  void fix_tables_layout();
  void fix_table_parent(RenderItemId id, StyleDisplay want, std::string_view keyword);
  void fix_table_children(RenderItemId id, StyleDisplay want, std::string_view keyword);
  RenderItemId make_anonymous_box(ElementId under, std::string_view keyword, bool parent_fixup);

  // --- The pass, render and caches (layout.cpp) ---
  float layout_document(float width) { return layout_document_as(RenderType::All, width); }
  [[gnu::hot]] float layout_document_as(RenderType rt, float width);
  [[gnu::hot]] Widths render(RenderItemId id, const ContainingBlockContext& context,
                             FormattingContext* fmt, float x, float y, bool second_pass);
  Widths measure(RenderItemId id, const ContainingBlockContext& context, FormattingContext* fmt,
                 float x, float y, bool second_pass, float* height);
  Widths measure_cached(RenderItemId id, const ContainingBlockContext& context,
                        FormattingContext* fmt, float x, float y, bool second_pass, float* height);
  // Lays a box out at (x, y) for its size alone: returns its widths and leaves its own geometry
  // (pos, margins, padding, borders) as a render in `context` does, served from its layout or
  // measurement caches when one holds the context. Its children may keep the geometry of another
  // render, so the caller renders the box before anything reads them.
  Widths size_box(RenderItemId id, const ContainingBlockContext& context, FormattingContext* fmt,
                  float x, float y);
  // Lays out a box its container places: a render, except inside a measurement, where nothing
  // reads below the box and sizing it is enough (the enclosing renders are then incomplete).
  Widths render_placed(RenderItemId id, const ContainingBlockContext& context,
                       FormattingContext* fmt, float x, float y);
  // Puts back a box's own geometry saved from a render at (origin_x, origin_y), moved to (x, y).
  static void restore_geometry(RenderItem& r, const BoxGeometry& g, float origin_x,
                               float origin_y, float x, float y);
  // The measurement slot that may answer for `context`, else null; `in_flow`: for a box of no
  // formatting context of its own in its parent's (LayoutCacheEntry::float_free).
  const RenderItem::MeasureSlot* served_measurement(RenderItemId id,
                                                    const ContainingBlockContext& context,
                                                    bool second_pass, bool in_flow = false);
  float relayout(RenderItemId id, float previous);
  void mark_layout_dirty(RenderItemId id);
  // Records for painting's kept ink that the box (with `content`: what lies inside it too) may
  // have changed: the box and its ancestors get the current mark serial.
  [[gnu::hot]] void note_ink_change(RenderItemId id, bool content);
  // Takes the document's list of elements restyled for painting alone: their boxes' own ink is
  // made again (a change of text shadows, which their text boxes read, is not painting alone).
  [[gnu::hot]] void take_paint_restyles();
  void mark_element_layout_dirty(ElementId e);
  // The natural size of the image a box reads (its img element's source, else its list
  // marker's), asked of the container; none for a box that reads no image.
  std::optional<std::pair<float, float>> read_image_size(RenderItemId id);
  // Keeps the image size a render of the box read, for check_image_sizes.
  void note_image_size_read(RenderItemId id, std::pair<float, float> size);
  // Before a pass: marks dirty every box whose image now has another natural size than its
  // last render read (a decoded image), and forgets boxes that are gone or read no image.
  void check_image_sizes();
  bool relayout_boundary(RenderItemId id);
  // Whether a render of the box may be served from (and kept in) its layout cache. A box that
  // starts no formatting context of its own is cacheable only as an in-flow block box laid out
  // in a context without floats (`float_free`): nothing outside its subtree then reaches its
  // layout but its containing block, and a render keeps its entry only when its subtree placed
  // no float either (floats_untouched). `no_formatting_context` says that the box shares none
  // (none is given, or the box starts its own), which the caller has found already.
  [[gnu::hot]] bool uses_layout_cache(RenderItemId id, bool no_formatting_context,
                                      bool float_free = false);
  // Whether the context a box of no formatting context of its own was laid out in still has no
  // float, none added since `mark`: its entry then holds whatever floats come later.
  static bool floats_untouched(const FormattingContext* fmt, uint64_t mark) {
    return fmt != nullptr && fmt->empty() && fmt->mark() == mark;
  }
  [[gnu::hot]] bool establishes_formatting_context(ElementId e) const;
  // Whether the box's display alone makes it a formatting context whose content's margins stay
  // inside it (an inline block, a table cell or caption).
  bool keeps_child_margins(ElementId e) const;
  // With `any_auto_height`, the value of an auto height that no size mode imposes is left out.
  static bool cache_entry_matches(const LayoutCacheEntry& entry, const ContainingBlockContext& c,
                                  bool second_pass, bool any_auto_height = false);
  // cache_entry_matches for a box's own entries: the value of an auto height counts only when
  // something in the box's subtree can read it (see find_auto_height_readers); a block box is
  // matched on what it reads of its context (depth, size mode, width and height values).
  bool holds_context(RenderItemId id, const LayoutCacheEntry& entry,
                     const ContainingBlockContext& c, bool second_pass);
  // Marks every box whose subtree has no percentage or calc() height, min-height, max-height,
  // top, bottom or flex-basis: only those read the value of an auto containing-block height.
  // Marks the width-stable subtrees (width_stable_box) in the same walk.
  void find_auto_height_readers(RenderItemId root);
  // The marks of find_auto_height_readers for one box from its own style and its children's.
  [[gnu::hot]] void mark_auto_height_reader(RenderItemId id);
  [[gnu::hot]] void mark_auto_height_reader(RenderItem& r, const ElementData& d);
  // The children's marks that a box's own marks join: all of them set when no child has
  // them unset.
  struct ChildMarks {
    bool unread = true, stable = true, unbreakable = true, free = true;
    void join(const RenderItem& k) {
      unread = unread && k.auto_height_unread;
      stable = stable && k.width_stable;
      unbreakable = unbreakable && k.unbreakable;
      free = free && k.width_free;
    }
  };
  // mark_auto_height_reader with the children's marks already joined (a walk that reads every
  // child for its own ends joins them there).
  [[gnu::hot]] void mark_auto_height_reader(RenderItem& r, const ElementData& d,
                                            const ChildMarks& kids);
  // mark_auto_height_reader for a box without children whose element has no style of its own;
  // `text_style`, when given, is its text_css_of (a walk over many words of one text has it).
  // Inline: the pre-pass walk marks every word and space with it.
  void mark_leaf_auto_height_reader(RenderItem& r, const ElementData& d,
                                    const CssProperties* text_style = nullptr) {
    // The marks of a box without children whose element has no style of its own (a text, a
    // white space, a line break): its box properties are the defaults, so of the general tests
    // only the kind's and the text's own remain.
    const bool stable = width_stable_kind(r.kind);
    // unbreakable_box for the words and spaces that most leaves are, without the call.
    bool own_unbreakable;
    if (d.kind == ElementKind::whitespace) {
      own_unbreakable = false;
    } else if (d.kind == ElementKind::text) {
      const CssProperties& t = text_style ? *text_style : text_css_of(d);
      own_unbreakable = stable && t.word_break != WordBreak::BreakAll &&
                        t.word_break != WordBreak::BreakWord &&
                        t.overflow_wrap != OverflowWrap::Anywhere;
    } else {
      own_unbreakable = stable && unbreakable_box(r, d, text_style);
    }
    r.auto_height_unread = defaults_unread_;
    r.width_stable = stable;
    r.unbreakable = own_unbreakable;
    r.width_free = own_unbreakable && r.kind != RenderItemKind::Flex &&
                   r.kind != RenderItemKind::Inline;
  }
  // The marks of find_auto_height_readers again for the boxes of the listed elements' subtrees
  // and their ancestors: what a restyle of those subtrees can change.
  void rescan_auto_height_readers(const std::vector<ElementId>& roots);
  // Tells the next pass that a restyle that kept the render tree recomputed the styles of the
  // subtrees of `roots` alone, moving the style generation from `before` to the document's.
  static void note_restyled_subtrees(Document& doc, uint64_t before,
                                     const std::vector<ElementId>& roots);
  // Whether a box itself (not its subtree) keeps its preferred width at any width it fits in.
  [[gnu::hot]] bool width_stable_box(const RenderItem& r, const ElementData& d) const;
  // Whether a box itself offers no soft wrap opportunity (see RenderItem::unbreakable);
  // `text_style` as for mark_leaf_auto_height_reader.
  [[gnu::hot]] bool unbreakable_box(const RenderItem& r, const ElementData& d,
                                    const CssProperties* text_style = nullptr);
  // Whether a box itself keeps its widths and height at every width when it is width-stable
  // and unbreakable (see RenderItem::width_free).
  [[gnu::hot]] bool width_free_box(const RenderItem& r, const ElementData& d) const;
  // The measurement of a width-free box (RenderItem::width_free) in `context`, a context
  // without a size mode or of the content size alone, taken at the open width in the same
  // context: one render serves every width a container measures the box at (table cells at
  // each width of their table, grid items' contributions at each width of their grid); none
  // for other boxes and modes. Check mode compares it bit for bit with the measurement in
  // `context` and answers that one.
  std::optional<Widths> width_free_measure(RenderItemId id, const ContainingBlockContext& context,
                                           FormattingContext* fmt);
  // The preferred width a measurement of a width-stable box in `context` gives, taken from one
  // measurement at an open width that serves every context the content fits in (nested flex
  // containers otherwise measure each item at every width their ancestors try), and every
  // content measurement at an imposed width when the content is unbreakable and does not fit;
  // none otherwise. Check mode compares it with the measurement in `context`.
  std::optional<float> fitting_preferred_width(RenderItemId id,
                                               const ContainingBlockContext& context,
                                               FormattingContext* fmt);
  // The width of the measurement behind fitting_preferred_width.
  static constexpr float kOpenWidth = 65536.0f;
  bool fixed_layout_reusable(RenderItemId id, const ContainingBlockContext& context,
                             bool second_pass);
  // Moves down by dy the floats of fmt whose elements are descendants of the box's element.
  void update_floats(FormattingContext& fmt, RenderItemId parent, float dy);
  // Margin-box sizes: read for every item of every line, so they stay inline.
  float margin_box_height(RenderItemId id) { return margin_box_height_of(it(id)); }
  float margin_box_width(RenderItemId id) { return margin_box_width_of(it(id)); }
  static float margin_box_height_of(const RenderItem& r) {
    return r.margins.top + r.borders.top + r.padding.top + r.pos.height + r.padding.bottom +
           r.borders.bottom + r.margins.bottom;
  }
  static float margin_box_width_of(const RenderItem& r) {
    return r.margins.left + r.borders.left + r.padding.left + r.pos.width + r.padding.right +
           r.borders.right + r.margins.right;
  }
  // A placer's request for a laid-out box: its margins and margin-box height, at its margin-box
  // origin as laid out, with the given width and available width.
  FloatRequest float_request(RenderItemId id, float width, float available);

  // --- Positioned boxes (positioned.cpp) ---
  // Files every positioned box with its containing block and marks which subtrees may be
  // cached; whether an absolutely or fixed positioned box lies in the tree.
  // With `mark_height_readers` the same walk also makes find_auto_height_readers' marks.
  [[gnu::hot]] bool fetch_positioned(RenderItemId root, bool mark_height_readers = false);
  void add_positioned(RenderItemId item, RenderItemId box);
  void render_positioned(RenderItemId item, RenderType rt);
  void place_positioned(RenderItemId containing, RenderItemId box, float viewport_width,
                        float viewport_height, RenderType rt);
  Widths render_out_of_flow(RenderItemId id, const ContainingBlockContext& context,
                            FormattingContext* fmt, float y, float x = 0);
  std::pair<float, float> element_static_offset(RenderItemId containing, RenderItemId box);
  // The paint-time shift of a sticky box within its scroll container; (0, 0) for other boxes.
  std::pair<float, float> sticky_offset(RenderItemId id);
  bool z_index_less(RenderItemId a, RenderItemId b);
  bool is_flex_container(ElementId e) const;
  bool is_grid_container(ElementId e) const;

  // --- Flex layout (render_flex.cpp, flex_item.cpp, flex_line.cpp) ---
  Widths flex_render_content(RenderItemId id, const ContainingBlockContext& context,
                             FormattingContext* fmt);
  std::vector<FlexLine> flex_build_lines(RenderItemId id, const ContainingBlockContext& context,
                                         FormattingContext* fmt, float main_size, bool is_row,
                                         bool single_line);
  std::vector<FlexItem> flex_collect_items(RenderItemId id, const ContainingBlockContext& context,
                                           FormattingContext* fmt, bool is_row, bool& sort);
  static std::vector<FlexLine> flex_break_lines(std::vector<FlexItem> items, bool reverse_main,
                                                bool reverse_cross, bool single_line,
                                                float main_gap, float main_size);
  void flex_hold_lines(RenderItemId id, const std::vector<FlexLine>& lines);
  Widths flex_layout_lines(RenderItemId id, std::vector<FlexLine>& lines, float main_size,
                           const ContainingBlockContext& context, FormattingContext* fmt,
                           bool fit, bool is_row, bool reverse);
  // A flex or grid container's first or last baseline below its margin box top; none without
  // an item.
  std::optional<float> flex_container_baseline(RenderItemId id, bool first);
  std::optional<float> grid_container_baseline(RenderItemId id, bool first);
  void flex_item_init(FlexItem& item, const ContainingBlockContext& context,
                      FormattingContext* fmt, int32_t container_align_items);
  void flex_item_init_row(FlexItem& item, const ContainingBlockContext& context,
                          FormattingContext* fmt);
  float flex_item_row_contribution(FlexItem& item, const ContainingBlockContext& context,
                                   FormattingContext* fmt, std::optional<float> max_content,
                                   std::optional<float> min_content);
  // The width, in the item's context, of a column item that is as wide as its container lets a
  // stretched item be or as its own width says; none when its content decides it.
  std::optional<float> flex_item_definite_width(const FlexItem& item,
                                                const ContainingBlockContext& context);
  // The height, in the item's box sizing, of a row item whose height is definite: its own, or
  // the line's when it is stretched in a single line of a definite height; none otherwise.
  std::optional<float> flex_item_definite_height(const FlexItem& item,
                                                 const ContainingBlockContext& context);
  void flex_item_init_column(FlexItem& item, const ContainingBlockContext& context,
                             FormattingContext* fmt);
  static void flex_resolve_lengths(FlexLine& line, float main_size);
  void flex_size_line(FlexLine& line, bool fit, bool is_row, const ContainingBlockContext& context,
                      float main_size, FormattingContext* fmt);
  static bool flex_distribute_main_auto_margins(FlexLine& line, float free);
  float flex_place_items(FlexLine& line, FlexJustifyContent justify, bool is_row,
                         const ContainingBlockContext& context, float main_size,
                         FormattingContext* fmt);
  void flex_item_place(FlexItem& item, const FlexLine& line, const ContainingBlockContext& context,
                       FormattingContext* fmt, float main_pos);
  // A copy of a context whose width is w, keeping the difference to its content width.
  static ContainingBlockContext narrowed_context(const ContainingBlockContext& c, float w);
  // Whether some child of the box resolves a length against the box's height.
  bool children_read_auto_height(RenderItemId id);
  // The context measuring a line lays an item out in (its sized width, and height in a column).
  ContainingBlockContext flex_line_context(const FlexItem& item,
                                           const ContainingBlockContext& context);
  float render_offset_width(RenderItemId id);
  float render_offset_height(RenderItemId id);

  // --- Grid layout (render_grid.cpp, grid_tracks.cpp) ---
  // Lays an auto-width atomic inline out again at its shrink-to-fit width, given the widths of
  // its render in `context`.
  void shrink_atomic_inline(RenderItemId id, const ContainingBlockContext& context,
                            FormattingContext* fmt, const Widths& w);
  // The grid area of a positioned box whose containing block is a grid container, in the
  // container's padding box: the lines its placement names, the padding edges for auto lines.
  Position grid_positioned_area(RenderItemId grid, RenderItemId box);
  // Moves the static position (x, y) of an absolutely positioned child of a flex container to
  // where the container's alignment puts it, given its margin-box size.
  void flex_static_position(RenderItemId box, float outer_width, float outer_height, float& x,
                            float& y);
  // Whether a scrolling box's scrollable overflow grows to the left and upwards rather than
  // to the right and downwards, as it does in some reversed flex containers.
  std::pair<bool, bool> scroll_reversed(RenderItemId id);
  // The used widths of a box's horizontal margins and padding that are percentages of its
  // containing block's width.
  float percentage_outlines_width(RenderItemId id) {
    return it(id).percentage_outlines ? percentage_outlines_width_of(id) : 0;
  }
  // The vertical margins and padding of a box that are percentages, as laid out.
  float percentage_outlines_height(RenderItemId id) {
    return it(id).percentage_outlines ? percentage_outlines_height_of(id) : 0;
  }
  float percentage_outlines_width_of(RenderItemId id);
  float percentage_outlines_height_of(RenderItemId id);
  // What a wrapping column asks for with its items' percentages of height at 0: its lines
  // broken again at `main_size` and their widest contributions side by side.
  float flex_column_asked_width(const std::vector<FlexLine>& lines, float main_size,
                                float cross_gap, bool reversed);
  // The content width that a set height gives an auto-width box through its aspect ratio,
  // held to its own fixed min-width and max-width; none without a ratio or such a height.
  // With `percentage_width`, a box of a percentage width too (what it asks of a container
  // sized to its content, which cannot resolve the percentage).
  std::optional<float> aspect_ratio_width(RenderItemId id, bool percentage_width = false);
  // Whether a laid-out box's content is taller than the height its aspect ratio gives at its
  // laid-out width (an automatic minimum height let it exceed that).
  bool content_exceeds_ratio_height(RenderItemId id);
  Widths grid_render_content(RenderItemId id, const ContainingBlockContext& context,
                             FormattingContext* fmt);
  void grid_new(RenderItemId id, const ContainingBlockContext& context, GridRecord& g);
  static float grid_track_fixed_size(const TrackSize& t, float w);
  void grid_collect_items(RenderItemId id, GridRecord& g, const ContainingBlockContext& context,
                          FormattingContext* fmt);
  // (start index, span) of a placement against an explicit track count: a start below 0 is
  // an implicit track before the explicit grid, kGridAutoLine an auto start.
  static std::pair<int32_t, int32_t> grid_resolve_placement(const GridPlacement& placement,
                                                            int32_t explicit_count);
  void grid_place_items(RenderItemId id, GridRecord& g);
  static void grid_mark_cells(GridRecord& g, int32_t row, int32_t column, int32_t rows,
                              int32_t columns);
  // Gives the occupancy grid more lanes (columns of a row flow), every cell kept.
  static void grid_widen_occupancy(GridRecord& g, int32_t columns);
  static bool grid_area_free(GridRecord& g, int32_t row, int32_t column, int32_t rows,
                             int32_t columns);
  void grid_item_contributions(GridRecord& g, const ContainingBlockContext& context,
                               FormattingContext* fmt);
  static float grid_area_width(const GridRecord& g, int32_t column, int32_t span);
  void grid_render_items(RenderItemId id, GridRecord& g, const ContainingBlockContext& context,
                         FormattingContext* fmt);
  // Lowers each baseline-aligned item to the lowest first baseline of the row it starts in
  // (its baseline_shift).
  void grid_share_row_baselines(GridRecord& g);
  void grid_position_items(RenderItemId id, GridRecord& g, const ContainingBlockContext& context,
                           FormattingContext* fmt);
  Widths grid_size_columns(RenderItemId id, GridRecord& g);
  void grid_size_rows(RenderItemId id, GridRecord& g);

  // --- Tables (render_table.cpp, table.cpp) ---
  void table_build_grid(RenderItemId table);
  // `body`: the rows stand in a body group (or in no group), not a header or footer group.
  void table_add_rows(RenderItemId parent, TableGrid& grid, bool body = true);
  void table_add_cells(RenderItemId row, TableGrid& grid);
  // The table's column groups and columns, with the grid columns each stands for.
  void table_add_columns(RenderItemId table, TableGrid& grid);
  void table_add_cell(TableGrid& grid, RenderItemId cell);
  void table_finish(RenderItemId table, TableGrid& grid);
  Widths render_table(RenderItemId id, const ContainingBlockContext& context,
                      FormattingContext* fmt, float x, float y);
  Widths render_table_grid(RenderItemId id, TableGrid& grid,
                           const ContainingBlockContext& containing, FormattingContext* fmt,
                           float x, float y);
  void table_collapse_borders(RenderItemId id, TableGrid& grid);
  void table_separate_borders(RenderItemId id, TableGrid& grid);
  // What a measurement of a table's cells read besides the cells themselves.
  struct TableMeasureReads {
    bool available = false;  // some cell at the table's available width
    bool width = false;      // some column width resolved against the table's width
    bool offsets = false;    // the cells' own offsets (TableCell::measured_offsets)
  };
  TableMeasureReads table_measure_cells(TableGrid& grid, bool fixed,
                                        const ContainingBlockContext& self,
                                        FormattingContext* fmt, float h_spacing);
  // Whether every cell of the grid is served by its own layout cache, and whether the cells'
  // offsets are still those their widths were measured with.
  bool table_cells_cacheable(const TableGrid& grid);
  // A cell of a restricted height: its table, its row (row `r`) or itself has a set height
  // (the row's and the cell's a length); restricted_row is the table's and the row's part.
  bool restricted_cell(const TableGrid& grid, int32_t r, RenderItemId cell);
  bool restricted_row(const TableGrid& grid, int32_t r);
  // The numbers a measurement of the cells and a placement of them leave (check mode compares
  // them with what a kept pass left).
  std::vector<float> table_widths_made(const TableGrid& grid);
  std::vector<float> table_places_made(const TableGrid& grid);
  bool table_offsets_settled(const TableGrid& grid);
  // `content_width`: the table's content width, which the cells' percentage padding is of.
  bool table_render_cells(TableGrid& grid, const ContainingBlockContext& self,
                          FormattingContext* fmt, float content_width);
  void table_render_cells_at_rows(TableGrid& grid, const ContainingBlockContext& self,
                                  FormattingContext* fmt, float rows_width, bool table_height,
                                  bool spans);
  // `columns_width`: the table's content width less the spacing at its two sides. After
  // table_render_cells, which notes whether a cell has percentage padding.
  void table_render_cells_at_columns(TableGrid& grid, const ContainingBlockContext& self,
                                     FormattingContext* fmt, float content_width,
                                     float columns_width);
  // The baseline of a row's baseline-aligned cells, and the row's height raised for them.
  void table_row_baseline(TableGrid& grid, int32_t row);
  void table_spread_row_spans(TableGrid& grid, float spacing_y);
  float table_cell_height(RenderItemId box);
  float table_place_cells(TableGrid& grid);
  // Whether a box's padding holds a percentage (or a calc() that may hold one).
  bool has_percentage_padding(RenderItemId id);
  // Whether a table's percentage columns widen the maximum width it asks of its container
  // (its own width they widen always): not when the table has an
  // auto or percentage width and the nearest ancestor of a set width (none out of flow) is
  // a cell of an auto or percentage width in a table of an auto width (or a cell spanning
  // columns); a cell in a table of a set width asks the same of that table.
  bool table_scales_percent_columns(RenderItemId table);
  // The least border-box width of a table box its last pass found (its set width, which the
  // columns' minimum overrides, aside); none for another box.
  std::optional<float> table_min_content_width(RenderItemId id);
  // The rectangles of the grid's row boxes: across the columns, from each row's top to its bottom.
  void table_row_rectangles(const TableGrid& grid, float captions_height, float width);
  // The rectangles of the grid's column and column group boxes: across their columns, from the
  // first row's top to the last row's bottom.
  void table_column_rectangles(const TableGrid& grid, float captions_height);

  // --- Containing block and margins (containing_block.cpp) ---
  [[gnu::hot]] void calc_outlines(RenderItemId id, float base_width);
  [[gnu::hot]] ContainingBlockContext calculate_containing_block_context(
      RenderItemId id, const ContainingBlockContext& c);
  void resolve_context_length(ElementId e, const CssLength& l, float base, TypedLength& out);
  [[gnu::hot]] float box_sizing_width(RenderItemId id);
  [[gnu::hot]] float box_sizing_height(RenderItemId id);
  [[gnu::hot]] float calc_auto_margins(RenderItemId id, float parent_width);
  void apply_relative_shift(RenderItemId id, const ContainingBlockContext& context);
  // The move of a relatively positioned box: its left (else right) and top (else bottom).
  static std::pair<float, float> relative_offset(const CssProperties& p,
                                                 const ContainingBlockContext& context);
  // How far a relative offset moved a block's in-flow child down, against the block's content
  // box (whose height is taken as definite when the block has a height of its own).
  float relative_flow_shift(RenderItemId parent, RenderItemId child);
  [[gnu::hot]] bool collapse_top_margin(RenderItemId id);
  [[gnu::hot]] bool collapse_bottom_margin(RenderItemId id);
  [[gnu::hot]] bool is_flex_item(RenderItemId id);
  [[gnu::hot]] bool render_is_root(RenderItemId id);
  void y_shift(RenderItemId id, float dy);
  Units units() const { return doc.units(cx.env()); }

  // --- Block boxes (render_block.cpp, render_block_context.cpp) ---
  [[gnu::hot]] Widths render_block_box(RenderItemId id, const ContainingBlockContext& context,
                                       float x, float y, FormattingContext* fmt, bool second_pass);
  // A block box's height and its limits as its own lengths resolve them.
  struct OwnHeights {
    TypedLength height, min_height, max_height;
  };
  // What an aspect ratio makes of a block box's sizes before its content is laid out: the
  // width a definite height gives (-1: none), the limits min-height and max-height carry to
  // the width, the widths the box asks for through them (-1: none), and the ratio's height
  // (-1: none), which `s` takes as its height or, where content may exceed it, min-height.
  struct BlockRatio {
    // The height and its limits as the box's own lengths resolve them, before the ratio sets
    // them.
    OwnHeights own;
    float width = -1;
    TypedLength min_width{0, LengthKind::None}, max_width{0, LengthKind::None};
    float asked_max_width = -1, asked_min_width = -1;
    float height = -1;
    bool content_exceeds = false;
    // A width held to the limits the ratio carries, then to the box's own.
    float hold(const ContainingBlockContext& s, float w) const;
  };
  // Rare paths of render_block_box, kept out of its common one (each is its step there).
  [[gnu::cold]] [[gnu::noinline]] BlockRatio block_ratio(RenderItemId id,
                                                         const ContainingBlockContext& context,
                                                         ContainingBlockContext& s, bool scrolls);
  [[gnu::noinline]] void block_rerender(RenderItemId id, const ContainingBlockContext& inner,
                                        const ContainingBlockContext& s, FormattingContext* fmt,
                                        float width, float x, float y, const Edges& margins,
                                        float top_negative, float bottom_negative);
  [[gnu::cold]] [[gnu::noinline]] void block_center_content(RenderItemId id, float shift);
  [[gnu::cold]] [[gnu::noinline]] void block_marker_image_height(RenderItemId id);
  [[gnu::cold]] [[gnu::noinline]] void block_ratio_asks(
      RenderItemId id, const BlockRatio& rs, const ContainingBlockContext& s,
      const OwnHeights& own, bool scrolls, bool intrinsic, float content_min, float offsets,
      Widths& out);
  [[gnu::cold]] [[gnu::noinline]] float block_textarea_height(ElementId e);
  Widths render_replaced(RenderItemId id, const ContainingBlockContext& context, float x,
                         float y);
  std::pair<float, float> get_content_size(ElementId e, float available);
  [[gnu::hot]] Widths render_box_content(RenderItemId id, const ContainingBlockContext& context,
                                         FormattingContext* fmt, bool second_pass, float x,
                                         float y);
  // Adjoining vertical margins: the largest positive one and the most negative one.
  struct MarginStrut {
    float positive = 0, negative = 0;
    void add(float m) {
      positive = std::max(positive, m);
      negative = std::min(negative, m);
    }
    void add(const MarginStrut& s) {
      positive = std::max(positive, s.positive);
      negative = std::min(negative, s.negative);
    }
    float value() const { return positive + negative; }
  };
  MarginStrut top_strut(RenderItemId id);
  MarginStrut bottom_strut(RenderItemId id);
  void set_top_margin(RenderItemId id, const MarginStrut& s);
  // An empty block whose top and bottom margins adjoin, so that margins collapse through it.
  [[gnu::hot]] bool collapses_through(RenderItemId id);
  struct BlockFlowState {
    float child_top = 0, last_margin = 0, preferred = 0, minimum = 0;
    // The margins that adjoin the next child's top: last_margin is their collapsed value.
    MarginStrut margins;
    bool is_first = true;
  };
  [[gnu::hot]] BlockFlowState layout_block_child(RenderItemId parent, RenderItemId child,
                                                 const ContainingBlockContext& context,
                                                 FormattingContext* fmt, BlockFlowState state);
  float block_context_first_baseline(RenderItemId id);
  float block_context_last_baseline(RenderItemId id);
  // `baseline_shift`: how far a baseline-aligned table cell's content moves down to its row's
  // baseline.
  // `definite_height`: the content was laid out at the cell's height, so its children's
  // percentage offsets are of it.
  void block_context_apply_vertical_align(RenderItemId id, float baseline_shift = 0,
                                          bool definite_height = false);

  // --- Inline formatting context (render_inline_context.cpp) ---
  enum class FlowKind : uint8_t { Box, Open, Close };
  struct FlowItem {
    RenderItemId id;
    FlowKind kind;
    // The box's element (element records stay in place).
    const ElementData* data = nullptr;
  };
  [[gnu::hot]] Widths render_inline_context(RenderItemId id, const ContainingBlockContext& context,
                                            FormattingContext* fmt, bool second_pass);
  [[gnu::hot]] void inline_context_flatten(RenderItemId id, std::vector<FlowItem>& out);
  void inline_context_attached_width(const std::vector<FlowItem>& flow, size_t n,
                                     InlineContextState& state);
  // The width of the text after flow item n that no break opportunity separates from it,
  // when n starts a run that does not wrap (the words of a nowrap span after a space that
  // wraps): the run goes to the next line whole when it does not fit.
  float inline_context_unbroken_run(const std::vector<FlowItem>& flow, size_t n);
  // `data`, when given, is the element record of the item's box (the flow carries it).
  [[gnu::hot]] void inline_context_place_item(RenderItemId id, InlineContextState& state,
                                              LineBoxItem item,
                                              const ContainingBlockContext& context,
                                              FormattingContext* fmt,
                                              const ElementData* data = nullptr);
  [[gnu::hot]] void inline_context_open_line(RenderItemId id, InlineContextState& state,
                                             const LineBoxItem& item,
                                             const ContainingBlockContext& context,
                                             FormattingContext* fmt);
  [[gnu::hot]] std::vector<LineBoxItem> inline_context_close_line(
      RenderItemId id, InlineContextState& state, bool last, const ContainingBlockContext& context);
  bool inline_context_split_text(RenderItemId id, InlineContextState& state, LineBoxItem& item,
                                 const CssProperties& tp, const ContainingBlockContext& context,
                                 FormattingContext* fmt);
  void inline_context_lower_empty_line(RenderItemId id, InlineContextState& state,
                                       const LineBoxItem& item, float attached,
                                       const ContainingBlockContext& context,
                                       FormattingContext* fmt);
  void inline_context_count_float(InlineContextState& state, const Widths& w,
                                  const ContainingBlockContext& context);
  void inline_context_place_deferred_floats(RenderItemId id, InlineContextState& state,
                                           const ContainingBlockContext& context,
                                           FormattingContext* fmt);
  Widths place_floating_box(RenderItemId parent, InlineContextState* state, RenderItemId box,
                            float y, const ContainingBlockContext& context,
                            FormattingContext* fmt);
  void inline_text_union_pieces(RenderItemId id);
  [[gnu::hot]] float first_line_offset(RenderItemId id, const ContainingBlockContext& context);
  [[gnu::hot]] float list_offset(ElementId e);
  // The inside marker's offset on the first line of an inline context: its element's, or for
  // an anonymous box holding a list item's first content, the item's.
  [[gnu::hot]] float marker_offset(RenderItemId id);
  [[gnu::hot]] void inline_context_text_overflow(RenderItemId id, InlineContextState& state,
                                                 const ContainingBlockContext& context);
  float inline_context_first_baseline(RenderItemId id);
  float inline_context_last_baseline(RenderItemId id);
  // Form controls laid out without generated parts: their content size and text baseline.
  std::string control_input_type(ElementId e) const;
  std::optional<std::string> control_label(ElementId e) const;
  [[gnu::hot]] bool control_without_parts(RenderItemId id);
  [[gnu::hot]] std::optional<ControlContentSize> control_content_size(RenderItemId id);
  std::optional<float> control_text_baseline(RenderItemId id);
  void inline_context_apply_vertical_align(RenderItemId id, float baseline_shift = 0);
  void inline_context_align_empty_boxes(RenderItemId id, float baseline_shift);
  Widths inline_context_measure(RenderItemId id, const ContainingBlockContext& context,
                                FormattingContext* fmt, float x, float y, bool second_pass,
                                float* height);
  std::pair<float, float> text_content_size(RenderItemId id);

  // --- Line boxes (line_box.cpp) ---
  float lbi_left(const LineBoxItem& i);
  float lbi_right(const LineBoxItem& i);
  float lbi_top(const LineBoxItem& i);
  float lbi_bottom(const LineBoxItem& i);
  float lbi_width(const LineBoxItem& i);
  float lbi_height(const LineBoxItem& i);
  float lbi_rendered_min_width(const LineBoxItem& i);
  float lbi_rendered_natural_width(const LineBoxItem& i);
  void lbi_place_to(LineBoxItem& i, float x, float y);
  float lbi_x(const LineBoxItem& i);
  void lbi_move_x(LineBoxItem& i, float dx);
  void lbi_y_shift(LineBoxItem& i, float d);
  LineBoxItem lbi_edge(RenderItemId box, LineItemKind kind);
  // Whether a Start or End item's edge has a margin, border or padding along the line.
  bool lbi_edge_has_size(const LineBoxItem& i);
  // Whether `line` holds no content; with `sized_edges`, the edges of inline boxes with a
  // margin, border or padding along the line are content (line_box_is_empty).
  [[gnu::hot]] bool line_box_holds_no_content(const LineBox& line, bool sized_edges);
  bool line_box_is_empty(const LineBox& line);
  std::vector<LineBoxItem> line_box_new_width(LineBox& line, float left, float right);
  void line_box_y_shift(LineBox& line, float d);
  [[gnu::hot]] std::vector<LineBoxItem> line_box_finish(LineBox& line, bool last,
                                                        const ContainingBlockContext& context);
  void add_inline_box(RenderItemId id, const Position& p);

  // --- Geometry (geometry.cpp) ---
  Position get_placement(RenderItemId id);
  // An element's placement: its first live box's, with x and y raised to its later boxes'.
  Position element_placement(ElementId e);
  std::pair<float, float> calc_placement(RenderItemId id, float x, float y);
  void get_rendering_boxes(RenderItemId id, const std::function<void(const Position&)>& sink);
  // The boxes of the block-level descendants of an inline element, split out of its lines: a
  // browser's rectangle of the inline covers them.
  void split_block_boxes(ElementId e, const std::function<void(const Position&)>& sink);
  // The union of an element's rendering boxes in document coordinates (a browser's
  // getBoundingClientRect), or none when it has no box.
  std::optional<Position> element_rect(ElementId e);
  Position get_redraw_box(RenderItemId id, Position box, float x, float y);
  // With `reuse` off every box is walked (what the check below compares with).
  [[gnu::hot]] void calc_document_size(RenderItemId id, float& w, float& h, float x, float y,
                                       bool reuse = true);
  // Whether the document size and every scroll view equal those of a walk that reuses nothing
  // (whose results stay); `why` names the first difference.
  bool document_size_matches_fresh_walk(std::string* why);
  float get_first_baseline(RenderItemId id) { return get_baseline(id, false); }
  // A box's baseline below its margin box top, searched through its in-flow descendants: a
  // line box's, a table row's (not for an inline block), a flex or grid container's; none when
  // it has none.
  std::optional<float> box_baseline(RenderItemId id, BaselineSearch how);
  // An item's baseline in its flex or grid container: its own, or else its border box bottom.
  float item_baseline(RenderItemId id, bool first);
  // A table's baseline, from its margin box top: its first row's first cell's, or that row's
  // top when it holds no cell; none without a row.
  std::optional<float> table_first_row_baseline(RenderItemId id);
  float get_last_baseline(RenderItemId id) { return get_baseline(id, true); }
  float get_baseline(RenderItemId id, bool last);
  float get_scroll_left(RenderItemId id);
  float get_scroll_top(RenderItemId id);
  bool is_visible(RenderItemId id) {
    const RenderItem& r = it(id);
    return is_visible_of(r, doc.el(r.element));
  }
  // is_visible for a box and its element.
  bool is_visible_of(const RenderItem& r, const ElementData& d) const {
    return !r.skip && display_of(d) != StyleDisplay::None &&
           text_css_of(d).visibility == Visibility::Visible;
  }
  std::optional<std::vector<Position>> item_boxes(RenderItemId id);
  // The boxes of a table row, row group or column (nothing for other kinds); with `cells_only`
  // rows and row groups are their cells' rectangles (what a pointer hits).
  std::optional<std::vector<Position>> table_part_boxes(RenderItemId id, bool cells_only);
  // The border box of an item relative to its parent's content origin.
  Position border_box(RenderItemId id);

 private:
  // A render made for a measurement: the box's size is wanted, not its subtree's final geometry.
  Widths measuring_render(RenderItemId id, const ContainingBlockContext& context,
                          FormattingContext* fmt, float x, float y, bool second_pass);
  // The depth of calls of render on the stack; bounded by the document's element depth.
  int32_t render_depth_ = 0;
  // Measurements on the stack, and the boxes a measurement only sized (a render that sees this
  // count rise is incomplete; a measurement puts it back when it ends).
  int32_t measuring_ = 0;
  uint64_t sized_only_ = 0;
  // Storage that renders of one pass hand on to each other, so a box laid out again (measured,
  // then placed) allocates nothing new: emptied formatting contexts of finished renders, the
  // flattened-content lists of finished inline contexts, and the item lists of the lines an
  // inline context drops when it is laid out again.
  SparePool<std::unique_ptr<FormattingContext>, 8> spare_contexts_;
  SparePool<std::vector<FlowItem>, 4> spare_flows_;
  SparePool<std::vector<LineBoxItem>, 16> spare_line_items_;
  // A box whose percentage margins and padding resolve against this width rather than the
  // width it is laid out at: a box shrunk to fit (out of flow, or a table of an auto width)
  // keeps its containing block's. Set around one render with std::exchange and put back.
  struct OutlineBase {
    RenderItemId item{};
    float width = 0;
    bool set = false;
  };
  OutlineBase outline_base_;
  // Set while a placed positioned box is laid out again at its placed size, to that box: second
  // passes inside lay their out-of-flow children out in flow too, whose static positions follow
  // the new layout; and that box's layout is the one of an out-of-flow box the cache keeps.
  std::optional<RenderItemId> relaid_placed_box_;
  float outline_base(RenderItemId id, float width) const {
    return outline_base_.set && outline_base_.item == id ? outline_base_.width : width;
  }
  // A box laid out again after a descendant's top margin collapsed through it starts with the
  // collapsed margin, so that its content is laid out where the box ends up.
  RenderItemId kept_top_margin_item_{};
  MarginStrut kept_top_margin_;
  bool has_kept_top_margin_ = false;
};

}  // namespace vellum::layout
