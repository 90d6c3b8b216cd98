#pragma once
// Painting of a laid-out document through its DocumentContainer. Paint walks the render tree in
// stacking order (negative z-indexes, block backgrounds, floats, inline content, then positioned
// boxes by z-index), pushes and pops overflow clips, culls boxes whose painted extent (ink) lies
// outside the clip, opens compositing groups for boxes that need them, and hands every
// background, border, shadow, text run, image and list marker to the container.
//
// PaintState is what the document's owner keeps for painting between frames: the sets it fills
// around one paint (skipped elements, the paint record), and the caches painting reuses (the
// per-box ink of the current layout generation, the z-index scratch list), so a frame makes no
// heap allocation once the caches have grown. Paint is the view of one document during one
// call, as Layout is for layout.
//
// Guarantees to the container: every set_clip and set_clip_path is matched by one del_clip,
// every suspend_clips by one resume_clips, every begin_group by one end_group, and no number
// sent is infinite or NaN (a draw whose rectangle is not finite is not sent).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "vellum/container/document_container.h"
#include "vellum/layout/layout.h"
#include "vellum/layout/table.h"
#include "vellum/paint/el_svg.h"
#include "vellum/paint/marker_text.h"
#include "vellum/paint/paint_records.h"

namespace vellum::paint {

using layout::RenderItem;
using layout::RenderItemId;
using layout::RenderItemKind;

// The passes of child painting.
#define VELLUM_PAINT_PHASES(X) X(root) X(blocks) X(floats) X(inlines) X(positioned)
enum class PaintPhase : uint8_t {
#define VELLUM_PAINT_PHASE_ENUM(name) name,
  VELLUM_PAINT_PHASES(VELLUM_PAINT_PHASE_ENUM)
#undef VELLUM_PAINT_PHASE_ENUM
};

// The rectangle a box's painting can touch (left, top, right, bottom); `empty` before the first
// rectangle, `unbounded` when it reaches arbitrarily far (the rectangle is then ignored).
struct PaintInk {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool empty = true;
  bool unbounded = false;
  // Adds the rectangle grown by `grow` on every side; a NaN coordinate is ignored.
  void add_box(const Position& p, float grow);
  void add_ink(const PaintInk& other, float dx, float dy);
  // Neither empty nor unbounded, and every coordinate finite.
  bool is_bounded() const;
};

// The owner's settings of one paint pass and the caches kept between passes.
struct PaintState {
  // Set by the owner around a pass.
  std::vector<RenderItemId>* paint_record = nullptr;  // appended in paint order when set
  std::optional<ElementId> unclipped_element;
  std::optional<ElementId> unfiltered_element;
  bool unfiltered_shadows = false;
  std::unordered_set<ElementId> skipped_elements;
  std::unordered_set<ElementId> childless_elements;
  std::unordered_set<ElementId> skipped_background_images;
  // Transformed groups keep culling their content by mapping the clip into their space.
  bool transformed_culling = true;

  // Painting's own.
  bool culling = false;
  // The ink of a box is kept across layout passes: an entry made at mark serial s stays valid
  // while the box's ink_touch is not above s (layout marks every box it may have changed and
  // that box's ancestors). A box whose content a render laid out anew since its entry was made
  // also has its children's own entries made again, and, through the boxes that their
  // formatting context places itself, what lies inside those.
  struct InkEntry {
    uint32_t serial = 0;  // LayoutState::ink_serial when made
    uint32_t item_generation = 0;
    bool valid = false;
    PaintInk ink[2];  // before and after the box's own transform
  };
  std::vector<InkEntry> ink_cache;  // by render item slot
  // The layout state and render tree the entries belong to; another empties the cache.
  std::weak_ptr<const layout::LayoutState> ink_owner;
  const void* ink_owner_address = nullptr;
  uint64_t ink_tree_generation = UINT64_MAX;
  uint64_t ink_epoch = UINT64_MAX;
  struct InkFrame {
    RenderItemId id;
    bool forced = false;    // made again whatever its mark says
    bool expanded = false;  // its children are on the stack above it
  };
  std::vector<InkFrame> ink_stack;  // the walk of refresh_ink
  std::vector<int32_t> z_scratch;   // z-index lists of the stacking contexts being painted
  SvgPaintState svg;                 // the id index and the use allowance of SVG content
};

// Paint extents and pixel snapping shared by the painters.
// round(v · s) / s with halves away from zero.
float snap(float v, float scale);
// Left/top and right/bottom edges snapped separately.
Position snap_rect(const Position& p, float scale);
// trunc(v · r ± 0.49999997) / r: the snapping of text and image boxes.
float snap_trunc(float v, float ratio);
// Whether two rectangles meet; touching edges meet.
bool intersects(const Position& a, const Position& b);
bool is_finite_rect(const Position& p);
// The ink of a box grown on every side.
inline Position grown(const Position& p, float g) {
  return {p.x - g, p.y - g, p.width + 2 * g, p.height + 2 * g};
}

class Paint {
 public:
  Paint(Document& doc, StyleCx& cx, PaintState& state);

  Document& doc;
  StyleCx& cx;
  PaintState& ps;
  layout::Layout lx;

  using Clip = std::optional<Position>;

  // --- The walk (paint.cpp) ---
  // Paints the whole document; culls against the clip when `cull` and no paint record is set.
  void draw(DrawContext hdc, const Clip& clip, bool cull, float x, float y);
  void draw_element(ElementId e, DrawContext hdc, const Clip& clip, RenderItemId id, float x,
                    float y);
  void draw_stacking_context(RenderItemId id, DrawContext hdc, const Clip& clip, float x, float y,
                             bool with_positioned);
  // The passes of a stacking context over the z-indexes on the scratch list from `base`.
  void draw_in_z_order(RenderItemId id, DrawContext hdc, const Clip& clip, float x, float y,
                       size_t base);
  void draw_children(RenderItemId id, DrawContext hdc, const Clip& clip, float x, float y,
                     PaintPhase phase, int32_t z);
  void render_item_draw_children(RenderItemId id, DrawContext hdc, const Clip& clip, float x,
                                 float y, PaintPhase phase, int32_t z);
  void inline_context_draw_children(RenderItemId id, DrawContext hdc, const Clip& clip, float x,
                                    float y, PaintPhase phase, int32_t z);
  void draw_child(RenderItemId id, DrawContext hdc, const Clip& clip, float x, float y,
                  PaintPhase phase, int32_t z);
  void table_draw_collapsed_borders(RenderItemId id, DrawContext hdc, const Clip& clip, float x,
                                    float y);
  // Whether the nearest table around the box collapses its borders.
  bool in_collapsed_table(RenderItemId id);
  void set_overflow_clip(RenderItemId id, float x, float y);
  void record_painted(RenderItemId id);
  void draw_element_background(ElementId e, DrawContext hdc, const Clip& clip, RenderItemId id,
                               float x, float y);
  // Not marked skip, display not none, visibility visible.
  bool paintable(RenderItemId id);
  // Asks the memory for the records of all the box's children (their liveness, geometry and
  // child lists) before the first is read, so that a walk over them waits once, not per child.
  void prefetch_children(RenderItemId id);
  bool needs_paint_group(ElementId e, bool with_sticky = true) const;
  bool culled(RenderItemId id, const Position& clip, float ox, float oy, bool transformed);

  // --- Groups, transforms and ink (paint_group.cpp) ---
  void draw_group(RenderItemId id, DrawContext hdc, const Clip& clip, float x, float y);
  void draw_group_stacking_context(RenderItemId id, DrawContext hdc, const Clip& clip, float x,
                                   float y);
  void collect_group_z_indexes(RenderItemId id, std::vector<int32_t>& out);
  bool inside_paint_group(RenderItemId id);
  Matrix2D get_visual_transform(RenderItemId id);
  const PaintInk& ink(RenderItemId id, bool transformed);
  // Makes the ink entries of the box's subtree valid (ink's walk).
  void refresh_ink(RenderItemId id);
  // The box's entry when it was made for this box, current or not.
  const PaintState::InkEntry* kept_ink(RenderItemId id) const;
  // The box's entry is valid and no layout step changed the box since it was made.
  bool ink_fresh(RenderItemId id);
  // Whether every kept ink entry of the render tree equals one computed from scratch; the first
  // difference goes to `why`. The check mode of kept ink.
  bool kept_ink_matches(std::string* why);
  void add_self_ink(RenderItemId id, PaintInk& ink, float x, float y);
  void finish_ink(RenderItemId id, PaintInk& i0, PaintInk& i1);

  // --- Backgrounds (background.cpp) ---
  void draw_background(ElementId e, DrawContext hdc, const Clip& clip, RenderItemId id, float x,
                       float y);
  // The element whose computed style holds the background this element paints, if any.
  std::optional<ElementId> get_background(ElementId e, bool own_only) const;
  bool get_layer(ElementId bg_owner, int32_t index, const Position& content, ElementId e,
                 RenderItemId id, BackgroundLayer& out);
  void draw_layer(ElementId bg_owner, int32_t index, DrawContext hdc, const BackgroundLayer& layer);
  // The table boxes whose backgrounds a cell paints behind its own, in painting order: the
  // column groups and columns across the cell, then its row group and its row, each only when
  // it has a background of its own.
  std::vector<RenderItemId> cell_background_parts(RenderItemId cell);
  // The union of a box's rectangles in document coordinates.
  Position item_rect(RenderItemId id);
  // Paints those backgrounds, each placed on its own box and clipped to the cell's border box
  // `cell_box` (in paint coordinates).
  void draw_cell_part_backgrounds(RenderItemId cell, const std::vector<RenderItemId>& parts,
                                  DrawContext hdc, const Position& cell_box);

  // --- Borders (borders.cpp) ---
  void draw_borders(RenderItemId id, DrawContext hdc, Position border_box);
  // Paints one line fragment's decorations; see draw_background.
  void draw_fragment(ElementId e, ElementId bg_owner, bool has_bg, RenderItemId id,
                     DrawContext hdc, const Clip& clip, Position fragment, bool first, bool last,
                     float x, float y, float shadow_extent);

  // --- Element painters (el_paint.cpp) ---
  void html_tag_draw(ElementId e, DrawContext hdc, const Clip& clip, RenderItemId id, float x,
                     float y);
  void draw_list_marker(ElementId e, DrawContext hdc, const Position& content, RenderItemId id);
  void el_text_draw(ElementId e, DrawContext hdc, const Clip& clip, RenderItemId id, float x,
                    float y);
  void el_image_draw(ElementId e, DrawContext hdc, const Clip& clip, RenderItemId id, float x,
                     float y);
  // The box of an svg element, then its SVG content (el_svg.cpp has the walk).
  void el_svg_draw(ElementId e, DrawContext hdc, const Clip& clip, RenderItemId id, float x,
                   float y);

  const CssProperties& css(ElementId e) const { return lx.css(e); }
  RenderItem& it(RenderItemId id) { return lx.it(id); }
  float scale() const { return doc.pixel_ratio > 0 && doc.pixel_ratio == doc.pixel_ratio ? doc.pixel_ratio : 1; }
  // The border box of a box whose content box sits at origin + pos.
  Position border_box_at(RenderItemId id, float x, float y);
  bool has_parent(ElementId e) const { return doc.el(e).parent != kNoElement; }
};

// Painters of element kinds that libraries above painting own (form controls: input, select,
// button, textarea, fieldset, meter and progress), filled when they are linked in. Without one
// the element paints as a generic tag.
using ElementPainter = void (*)(Paint&, ElementId, DrawContext, const Paint::Clip&, RenderItemId,
                                float, float);
struct PaintHooks {
  ElementPainter form_control = nullptr;
};
PaintHooks& paint_hooks();

}  // namespace vellum::paint
