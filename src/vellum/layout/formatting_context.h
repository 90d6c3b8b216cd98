#pragma once
// FormattingContext: the float bookkeeping of one block formatting context. Floats are kept in
// the coordinates of the context's root; `current_left` and `current_top` hold the offset of the
// box being laid out, so every query and answer is in that box's coordinates.
//
// Beside the two lists of placed floats (in placement order), the context keeps the bands of the
// float area: a sorted map from each float top and bottom to the left and right line edges that
// hold until the next one. "The room at y" is one lookup (logarithmic in the number of floats);
// adding a float splits two bands and raises the edges of the bands it spans; placing a box walks
// down the bands from its top until it fits. The clearance heights are kept as running maxima, so
// a staircase of n floats is placed in O(n log n) when each float spans few bands.

#include <cstdint>
#include <map>
#include <utility>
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
  uint64_t order = 0;   // placement order within the context
  float bottom() const { return pos.y + pos.height; }
  float right() const { return pos.x + pos.width; }
};

// Where a placer may put a box: its margin-box origin in the laid-out box's coordinates, the
// room found, and whether it moved (and went below a float).
struct FloatPlacement {
  float top = 0, left = 0, width = 0;
  bool moved = false, went_down = false;
};

// What a placer asks. A box whose margins may overlap floats (one that starts its own formatting
// context) passes them; a float passes zero margins and its margin box as the box.
struct FloatRequest {
  float margin_left = 0, margin_right = 0, margin_top = 0, margin_bottom = 0;
  float x = 0, y = 0;
  float width = 0, height = 0;  // margin-box width and height
  float available = 0;          // right limit from the laid-out box's left edge
};

class FormattingContext {
 public:
  std::vector<FloatBox> left_floats;   // in placement order
  std::vector<FloatBox> right_floats;  // in placement order
  float current_top = 0;
  float current_left = 0;
  // Placement steps after the first of each placer call (the layout pass charges them).
  uint64_t extra_rounds = 0;

  // Records a laid-out float given its margin box in the laid-out box's coordinates.
  void add_float(FloatBox f);
  void clear_floats(int32_t depth);
  // The number of floats placed so far; `forget_floats_since` drops the floats placed after
  // such a mark (a box laid out again replaces the floats its first layout placed).
  uint64_t mark() const { return added_; }
  void forget_floats_since(uint64_t mark);
  // Moves the floats placed after the mark by (dx, dy).
  void move_floats_since(uint64_t mark, float dx, float dy);
  float get_line_left(float y) const;
  float get_line_right(float y, float default_right) const;
  std::pair<float, float> get_line_left_right(float y, float default_right) const {
    return {get_line_left(y), get_line_right(y, default_right)};
  }
  // Side 0: every float's bottom; 1 and 2: the tops of floats clearing left or right.
  float get_floats_height(int side) const;
  // The top a box may take given its clear and float. A float never starts above the top of an
  // earlier float of its context.
  float get_cleared_top(ElementClear clear, ElementFloat float_side, float line_top) const;
  // Moves down by dy the floats whose element `belongs` says hang on a box that moved after
  // they were placed; the caller checks that their boxes are live.
  template <typename Belongs>
  void update_floats(Belongs belongs, float dy) {
    bool moved = false;
    for (auto* list : {&left_floats, &right_floats})
      for (size_t i = list->size(); i-- > 0;) {
        FloatBox& f = (*list)[i];
        if (!belongs(f)) continue;
        f.pos.y += dy;
        moved = true;
      }
    if (moved) rebuild();
  }
  FloatPlacement place_to_left(const FloatRequest& r);
  FloatPlacement place_to_right(const FloatRequest& r);
  bool empty() const { return left_floats.empty() && right_floats.empty(); }
  // Empties the context for another box, as new, keeping the storage it holds.
  void reset();

 private:
  // The edges between one band's start and the next band's start: the rightmost right edge of
  // the left floats and the leftmost left edge of the right floats there.
  struct Band {
    float left = 0, right = 0;
    bool has_left = false, has_right = false;
  };
  struct Room {
    float left = 0, right = 0;  // the edges over the band, before the limits
    bool has_left = false, has_right = false;
    float next = 0;  // the start of the next band below the band's top
    bool last = true;  // no band starts below
  };
  // A band starts at each key and holds up to the next key (a float covers (top, bottom]
  // shifted up by the tolerance); the first band starts at minus infinity.
  std::map<float, Band> bands_;
  uint64_t added_ = 0;
  float lowest_left_, lowest_right_;       // largest bottoms of each side
  float clear_left_top_, clear_right_top_;  // largest tops of floats clearing a side
  float float_floor_;                       // largest top of any float
  int32_t deepest_ = -1;                    // largest context depth of a float

  void reset_summary();
  void index(const FloatBox& f);
  void rebuild();
  std::map<float, Band>::const_iterator band_at(float y) const;
  Room room(float y, float h) const;
  FloatPlacement found(FloatPlacement out, float x, float y, const Room& room, float L, float R,
                       const FloatRequest& r, bool from_left) const;

 public:
  FormattingContext() { rebuild(); }
};

}  // namespace vellum::layout
