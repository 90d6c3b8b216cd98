#include "vellum/layout/formatting_context.h"

#include <algorithm>

#include "vellum/layout/lengths.h"

namespace vellum::layout {

namespace {

// A float covers y: not of zero height, y at or below its top (within the tolerance) and above
// its bottom.
bool covers(const FloatBox& f, float y) {
  return !len_zero(f.pos.height) && len_ge(y, f.pos.y) && len_gt(f.bottom(), y);
}

// The float's extent overlaps the band [y, y + h).
bool overlaps_band(const FloatBox& f, float y, float h) {
  return !len_zero(f.pos.height) && len_gt(f.bottom(), y) && len_lt(f.pos.y, y + h);
}

// Strict-edge rectangle intersection.
bool intersects(const Position& a, float x, float y, float w, float h) {
  return a.x < x + w && x < a.x + a.width && a.y < y + h && y < a.y + a.height;
}

float clamp_edge(float v) { return len_lt(v, 0) ? 0 : v; }

}  // namespace

void FormattingContext::add_float(FloatBox f) {
  f.pos.x += current_left;
  f.pos.y += current_top;
  if (f.float_side == ElementFloat::Left) {
    auto at = std::find_if(left_floats.begin(), left_floats.end(),
                           [&](const FloatBox& e) { return f.right() > e.right(); });
    left_floats.insert(at, f);
    left_cache.valid = false;
  } else if (f.float_side == ElementFloat::Right) {
    auto at = std::find_if(right_floats.begin(), right_floats.end(),
                           [&](const FloatBox& e) { return f.pos.x < e.pos.x; });
    right_floats.insert(at, f);
    right_cache.valid = false;
  }
}

void FormattingContext::clear_floats(int32_t depth) {
  auto drop = [depth](std::vector<FloatBox>& list, LineCache& cache) {
    const size_t before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [depth](const FloatBox& f) { return f.context >= depth; }),
               list.end());
    if (list.size() != before) cache.valid = false;
  };
  drop(left_floats, left_cache);
  drop(right_floats, right_cache);
}

float FormattingContext::get_line_left(float y) {
  y += current_top;
  float w;
  if (left_cache.valid && len_eq(left_cache.y, y)) {
    w = left_cache.value;
  } else {
    w = 0;
    for (const FloatBox& f : left_floats)
      if (covers(f, y)) w = len_max(w, f.right());
    left_cache = {y, w, true, false};
  }
  return clamp_edge(w - current_left);
}

float FormattingContext::get_line_right(float y, float default_right) {
  y += current_top;
  const float r = default_right + current_left;
  float w;
  if (right_cache.valid && len_eq(right_cache.y, y)) {
    if (right_cache.is_default) return default_right;
    w = len_min(right_cache.value, r);
  } else {
    bool is_default = true;
    w = r;
    for (const FloatBox& f : right_floats) {
      if (!covers(f, y)) continue;
      is_default = false;
      w = len_min(w, f.pos.x);
    }
    right_cache = {y, w, true, is_default};
  }
  return clamp_edge(w - current_left);
}

float FormattingContext::get_floats_height(int side) const {
  float h = current_top;
  for (const auto* list : {&left_floats, &right_floats}) {
    for (const FloatBox& f : *list) {
      if (side == 0) {
        h = len_max(h, f.bottom());
      } else {
        const ElementClear want = side == 1 ? ElementClear::Left : ElementClear::Right;
        if (f.clear == want || f.clear == ElementClear::Both) h = len_max(h, f.pos.y);
      }
    }
  }
  return std::max(h - current_top, 0.0f);
}

float FormattingContext::get_cleared_top(ElementClear clear, ElementFloat float_side,
                                         float line_top) const {
  float fh = 0;
  auto lowest = [this](const std::vector<FloatBox>& list) {
    float h = 0;
    for (const FloatBox& f : list) h = len_max(h, f.bottom());
    return h - current_top;
  };
  switch (clear) {
    case ElementClear::Left: fh = lowest(left_floats); break;
    case ElementClear::Right: fh = lowest(right_floats); break;
    case ElementClear::Both: fh = get_floats_height(0); break;
    case ElementClear::None:
      if (float_side == ElementFloat::None) return line_top;
      fh = get_floats_height(float_side == ElementFloat::Left ? 1 : 2);
      break;
  }
  return !len_zero(fh) && len_gt(fh, line_top) ? fh : line_top;
}

FloatPlacement FormattingContext::found(FloatPlacement out, float x, float y, float left_edge,
                                        float right_edge, bool left_overlap, bool right_overlap,
                                        const FloatRequest& r) const {
  // 4. The place: the margin-box origin in the laid-out box's coordinates and the room between
  // the floats beside the band, with the margins on the sides that floats narrow.
  out.top = y - current_top - r.margin_top;
  out.left = x - current_left - r.margin_left;
  out.width = right_edge - left_edge + (left_overlap ? r.margin_left : 0) +
              (right_overlap ? r.margin_right : 0);
  return out;
}

FloatPlacement FormattingContext::place_to_left(const FloatRequest& r) {
  const float L = current_left, R = L + r.available;
  const float w = r.width - r.margin_left - r.margin_right, h = r.height;
  float x = L + r.x + r.margin_left, y = current_top + r.y + r.margin_top;
  FloatPlacement out;
  for (size_t round = 0; round < rounds(); ++round) {
    if (round > 0) ++extra_rounds;
    // 1. Left pass.
    float left_edge = L;
    const FloatBox* pusher = nullptr;
    bool left_overlap = false;
    for (const FloatBox& f : left_floats) {
      if (!overlaps_band(f, y, h)) continue;
      left_overlap = true;
      left_edge = len_max(left_edge, f.right());
      if (len_gt(f.right(), x)) {
        x = f.right();
        out.moved = true;
        pusher = &f;
      }
    }
    // 2. Pushed past the right limit: below the pusher.
    if (pusher && len_gt(x + w, R)) {
      x = L + r.margin_left;
      y = pusher->bottom();
      out.moved = out.went_down = true;
      continue;
    }
    // 3. Right pass.
    float right_edge = R;
    bool right_overlap = false, down = false;
    for (const FloatBox& f : right_floats) {
      if (!overlaps_band(f, y, h)) continue;
      right_overlap = true;
      right_edge = len_min(right_edge, f.pos.x);
      if (intersects(f.pos, x, y, w, h)) {
        x = L + r.margin_left;
        out.moved = out.went_down = true;
        y = pusher ? len_min(pusher->bottom(), f.bottom()) : f.bottom();
        down = true;
        break;
      }
    }
    if (down) continue;
    return found(out, x, y, left_edge, right_edge, left_overlap, right_overlap, r);
  }
  return FloatPlacement{r.y, r.x, r.available, false, false};
}

FloatPlacement FormattingContext::place_to_right(const FloatRequest& r) {
  const float L = current_left, R = L + r.available;
  const float w = r.width - r.margin_left - r.margin_right, h = r.height;
  float x = L + r.x + r.margin_left, y = current_top + r.y + r.margin_top;
  FloatPlacement out;
  for (size_t round = 0; round < rounds(); ++round) {
    if (round > 0) ++extra_rounds;
    // 1. Right pass.
    float right_edge = R;
    const FloatBox* pusher = nullptr;
    bool right_overlap = false;
    for (const FloatBox& f : right_floats) {
      if (!overlaps_band(f, y, h)) continue;
      right_overlap = true;
      right_edge = len_min(right_edge, f.pos.x);
      if (len_gt(x + w, f.pos.x)) {
        x = f.pos.x - w;
        out.moved = true;
        pusher = &f;
      }
    }
    // 2. Pushed past the left limit: below the pusher, flush right.
    if (pusher && len_lt(x, L)) {
      x = R - w - r.margin_right;
      y = pusher->bottom();
      out.moved = out.went_down = true;
      continue;
    }
    // 3. Left pass.
    float left_edge = L;
    bool left_overlap = false, down = false;
    for (const FloatBox& f : left_floats) {
      if (!overlaps_band(f, y, h)) continue;
      left_overlap = true;
      left_edge = len_max(left_edge, f.right());
      if (intersects(f.pos, x, y, w, h)) {
        x = R - w - r.margin_right;
        out.moved = out.went_down = true;
        y = pusher ? len_min(pusher->bottom(), f.bottom()) : f.bottom();
        down = true;
        break;
      }
    }
    if (down) continue;
    return found(out, x, y, left_edge, right_edge, left_overlap, right_overlap, r);
  }
  return FloatPlacement{r.y, r.x, r.available, false, false};
}

}  // namespace vellum::layout
