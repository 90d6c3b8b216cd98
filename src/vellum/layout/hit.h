#pragma once
// Hit testing, pointer handling and scrolling over a laid-out document. The hit test walks the
// render tree in the reverse of painting order (positive z-indexes from the highest, z-index 0,
// inline content, floats, in-flow blocks, negative z-indexes; children from the last to the
// first), honouring transforms (inverted once per box), clip paths, overflow clipping, paint
// containment, scroll and sticky offsets and fixed positioning. The pointer handlers keep the
// :hover and :active chains, the cursor and clicks; scrolling moves the innermost scroll box
// that can still move in the gesture's direction.
//
// It lives apart from the layout library because it needs painting's group transforms.

#include <functional>
#include <optional>
#include <vector>

#include "vellum/layout/layout.h"

namespace vellum::layout {

// A point in the coordinates of the tested box's `pos` (its parent's content box), and the
// same point in viewport coordinates (for fixed boxes).
struct HitPoint {
  float x = 0, y = 0, client_x = 0, client_y = 0;
};

// When present, a box counts as hit only when the filter accepts it.
using HitFilter = std::function<bool(RenderItemId)>;

// The passes of child painting that the hit test runs in reverse.
enum class PaintPhase : uint8_t { Root, Blocks, Floats, Inlines, Positioned };

// A scrolled element's placement and how far it moved.
struct ScrollResult {
  Position placement;
  float dx = 0, dy = 0;
};

class Hit {
 public:
  // With `culling`, subtrees whose extent misses the point are passed over (the result is the
  // same; the fuzzer compares both).
  explicit Hit(Layout& lx, bool culling = true) : lx_(lx), culling_(culling) {}

  // --- Hit testing ---
  std::optional<ElementId> get_element_by_point(RenderItemId item, HitPoint p,
                                                const HitFilter& filter = nullptr);
  std::optional<ElementId> get_child_by_point(RenderItemId item, HitPoint p, PaintPhase phase,
                                              int32_t z, const HitFilter& filter = nullptr);
  bool is_point_inside(RenderItemId item, float x, float y);
  Position element_placement(ElementId e);
  // The element under a document point from the root box; nothing without one.
  std::optional<ElementId> element_at_point(float x, float y, float client_x, float client_y,
                                            const HitFilter& filter = nullptr);

  // --- Pointer handlers (true when styles changed) ---
  bool on_mouse_over(RedrawSink& redraw, float x, float y, float client_x, float client_y);
  bool on_lbutton_down(RedrawSink& redraw, float x, float y, float client_x, float client_y);
  bool on_lbutton_up(RedrawSink& redraw);
  bool on_mouse_leave(RedrawSink& redraw);
  bool on_button_cancel(RedrawSink& redraw);
  void set_hover_element(std::optional<ElementId> e);
  void set_active_element(std::optional<ElementId> e);

  // --- Scrolling ---
  std::vector<ScrollResult> on_scroll(float dx, float dy, float x, float y, float client_x,
                                      float client_y);
  float h_scroll(RenderItemId item, float dx);
  float v_scroll(RenderItemId item, float dy);
  float element_h_scroll(ElementId e, float dx);
  float element_v_scroll(ElementId e, float dy);
  void scroll_to(RenderItemId item, float left, float top);
  bool is_h_scrollable(RenderItemId item, float dx, float dy);
  bool is_v_scrollable(RenderItemId item, float dx, float dy);

 private:
  struct Decision {
    uint8_t descent = 0;  // 0 none, 1 element_at, 2 child_by_point
    bool self_test = false;
    bool descend_after = false;
    bool skip = false;
    HitPoint point;
  };
  std::optional<ElementId> element_at(RenderItemId item, HitPoint p, const HitFilter& filter);
  std::optional<ElementId> child_at(RenderItemId child, HitPoint q, PaintPhase phase, int32_t z,
                                    const HitFilter& filter);
  Decision classify(RenderItemId child, HitPoint q, PaintPhase phase, int32_t z);
  // Steps 1-3 of a pass over a box's children: the point in its content, or nothing when a
  // clip rejects it.
  std::optional<HitPoint> content_point(RenderItemId item, HitPoint p);
  // The live children whose subtree extent may hold the point, in order.
  std::vector<RenderItemId> candidate_children(RenderItemId item, const HitPoint& q);
  std::optional<ElementId> children_at(const std::vector<RenderItemId>& children,
                                       const HitPoint& q, PaintPhase phase, int32_t z,
                                       const HitFilter& filter);
  bool clip_path_contains(RenderItemId item, float x, float y);
  bool untransform_point(RenderItemId child, HitPoint& q);
  // The element's first box when it is live and scrolls.
  std::optional<RenderItemId> scroll_box_of(ElementId e);
  void raise_generation();
  void hold(std::optional<ElementId>& field, std::optional<ElementId> e);
  bool mark_chain(ElementId e, bool active);
  void update_cursor();
  bool leave(ElementId e);
  bool pointer_down_or_over(RedrawSink& redraw, HitPoint p, bool down);

  // The extent of every box's subtree in its parent's content coordinates, by slot, made once
  // per layout pass; infinite for subtrees that transforms, sticky or fixed boxes may move.
  const std::vector<Position>& subtree_bounds();
  std::vector<int32_t> z_indexes(RenderItemId item);
  const std::vector<int32_t>& hit_z_indexes(RenderItemId item);

  Layout& lx_;
  bool culling_;
  int32_t depth_ = 0;
};

}  // namespace vellum::layout
