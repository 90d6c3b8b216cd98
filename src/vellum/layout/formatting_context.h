#pragma once
// FormattingContext: the float bookkeeping of one block formatting context. Floats are kept in
// the coordinates of the context's root; `current_left` and `current_top` hold the offset of the
// box being laid out, so every query and answer is in that box's coordinates. Left floats are
// kept ordered by right edge (largest first), right floats by left edge (smallest first); each
// side caches its last line-edge answer, which every change of its list invalidates.

#include <cstdint>
#include <vector>

#include "vellum/container/records.h"
#include "vellum/css/css_values.h"
#include "vellum/layout/render_item_id.h"

namespace vellum::layout {

struct FloatBox {
  Position pos;  // the margin box in context coordinates
  RenderItemId item;
  ElementId element = 0;
  ElementFloat float_side = ElementFloat::None;
  ElementClear clear = ElementClear::None;
  int32_t context = 0;  // depth of the containing-block context it was placed in
  float bottom() const { return pos.y + pos.height; }
  float right() const { return pos.x + pos.width; }
};

// Where a placer may put a box: its margin-box origin in the laid-out box's coordinates, the
// room found, and whether it moved (and went below a float).
struct FloatPlacement {
  float top = 0, left = 0, width = 0;
  bool moved = false, went_down = false;
};

struct FloatRequest {
  float margin_left = 0, margin_right = 0, margin_top = 0, margin_bottom = 0;
  float x = 0, y = 0;
  float width = 0, height = 0;  // margin-box width and height
  float available = 0;          // right limit from the laid-out box's left edge
};

struct LineCache {
  float y = 0, value = 0;
  bool valid = false;
  bool is_default = false;
};

class FormattingContext {
 public:
  std::vector<FloatBox> left_floats;
  std::vector<FloatBox> right_floats;
  LineCache left_cache, right_cache;
  float current_top = 0;
  float current_left = 0;
  // Placement rounds after the first of each placer call (the layout pass charges them).
  uint64_t extra_rounds = 0;

  // Records a laid-out float given its margin box in the laid-out box's coordinates.
  void add_float(FloatBox f);
  void clear_floats(int32_t depth);
  float get_line_left(float y);
  float get_line_right(float y, float default_right);
  std::pair<float, float> get_line_left_right(float y, float default_right) {
    return {get_line_left(y), get_line_right(y, default_right)};
  }
  // Side 0: every float's bottom; 1 and 2: the tops of floats clearing left or right.
  float get_floats_height(int side) const;
  // The top a box may take given its clear and float.
  float get_cleared_top(ElementClear clear, ElementFloat float_side, float line_top) const;
  // Moves down by dy the floats whose element `belongs` says hang on a box that moved after
  // they were placed; the caller checks that their boxes are live.
  template <typename Belongs>
  void update_floats(Belongs belongs, float dy) {
    for (auto* list : {&left_floats, &right_floats}) {
      bool moved = false;
      for (size_t i = list->size(); i-- > 0;) {
        FloatBox& f = (*list)[i];
        if (!belongs(f)) continue;
        f.pos.y += dy;
        moved = true;
      }
      if (moved) (list == &left_floats ? left_cache : right_cache).valid = false;
    }
  }
  FloatPlacement place_to_left(const FloatRequest& r);
  FloatPlacement place_to_right(const FloatRequest& r);
  bool empty() const { return left_floats.empty() && right_floats.empty(); }

 private:
  // The round limit of the placers: every float can push a box once, plus two.
  size_t rounds() const { return left_floats.size() + right_floats.size() + 2; }
  FloatPlacement found(FloatPlacement out, float x, float y, float left_edge, float right_edge,
                       bool left_overlap, bool right_overlap, const FloatRequest& r) const;
};

}  // namespace vellum::layout
