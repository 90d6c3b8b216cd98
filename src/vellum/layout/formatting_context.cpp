#include "vellum/layout/formatting_context.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "vellum/layout/lengths.h"

namespace vellum::layout {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNone = -kInfinity;

float clamp_edge(float v) { return len_lt(v, 0) ? 0 : v; }

}  // namespace

void FormattingContext::reset_summary() {
  lowest_left_ = lowest_right_ = clear_left_top_ = clear_right_top_ = float_floor_ = kNone;
  deepest_ = -1;
}

void FormattingContext::index(const FloatBox& f) {
  const bool left = f.float_side == ElementFloat::Left;
  float& lowest = left ? lowest_left_ : lowest_right_;
  lowest = std::max(lowest, f.bottom());
  if (f.clear == ElementClear::Left || f.clear == ElementClear::Both)
    clear_left_top_ = std::max(clear_left_top_, f.pos.y);
  if (f.clear == ElementClear::Right || f.clear == ElementClear::Both)
    clear_right_top_ = std::max(clear_right_top_, f.pos.y);
  float_floor_ = std::max(float_floor_, f.pos.y);
  deepest_ = std::max(deepest_, f.context);
  // A zero-height float never narrows a line.
  if (len_zero(f.pos.height)) return;
  const float top = f.pos.y, bottom = f.bottom();
  auto split = [this](float at) {
    auto next = bands_.lower_bound(at);
    if (next != bands_.end() && next->first == at) return;
    bands_.emplace_hint(next, at, std::prev(next)->second);
  };
  split(top);
  split(bottom);
  for (auto at = bands_.find(top); at != bands_.end() && at->first < bottom; ++at) {
    Band& b = at->second;
    if (left) {
      b.left = b.has_left ? std::max(b.left, f.right()) : f.right();
      b.has_left = true;
    } else {
      b.right = b.has_right ? std::min(b.right, f.pos.x) : f.pos.x;
      b.has_right = true;
    }
  }
}

void FormattingContext::rebuild() {
  bands_.clear();
  bands_.emplace(kNone, Band{});
  reset_summary();
  for (const auto* list : {&left_floats, &right_floats})
    for (const FloatBox& f : *list) index(f);
}

void FormattingContext::reset() {
  left_floats.clear();
  right_floats.clear();
  current_top = current_left = 0;
  extra_rounds = 0;
  added_ = 0;
  // A context that held no float keeps its one band (whose node a rebuild would allocate).
  if (bands_.size() == 1 && bands_.begin()->first == kNone) {
    bands_.begin()->second = Band{};
    reset_summary();
  } else {
    rebuild();
  }
}

void FormattingContext::add_float(FloatBox f) {
  if (f.float_side != ElementFloat::Left && f.float_side != ElementFloat::Right) return;
  f.pos.x += current_left;
  f.pos.y += current_top;
  f.order = added_++;
  (f.float_side == ElementFloat::Left ? left_floats : right_floats).push_back(f);
  index(f);
}

void FormattingContext::clear_floats(int32_t depth) {
  if (depth > deepest_) return;
  for (auto* list : {&left_floats, &right_floats})
    list->erase(std::remove_if(list->begin(), list->end(),
                               [depth](const FloatBox& f) { return f.context >= depth; }),
                list->end());
  rebuild();
}

void FormattingContext::forget_floats_since(uint64_t mark) {
  if (mark >= added_) return;
  // Both lists are in placement order: the floats to forget are their tails.
  for (auto* list : {&left_floats, &right_floats})
    while (!list->empty() && list->back().order >= mark) list->pop_back();
  added_ = mark;
  rebuild();
}

void FormattingContext::move_floats_since(uint64_t mark, float dx, float dy) {
  if (mark >= added_ || (dx == 0 && dy == 0)) return;
  for (auto* list : {&left_floats, &right_floats})
    for (size_t i = list->size(); i-- > 0 && (*list)[i].order >= mark;) {
      (*list)[i].pos.x += dx;
      (*list)[i].pos.y += dy;
    }
  rebuild();
}

// A float covers the heights y with top < y + tolerance <= bottom: the band holding y is the
// last one starting below y + tolerance.
std::map<float, FormattingContext::Band>::const_iterator FormattingContext::band_at(
    float y) const {
  // Past 1024 the tolerance is below a float's step: the next float above y stands for it.
  return std::prev(bands_.lower_bound(std::max(y + kTolerance, std::nextafter(y, kInfinity))));
}

FormattingContext::Room FormattingContext::room(float y, float h) const {
  Room out;
  const float last = std::max(y + h - kTolerance, y + kTolerance);
  auto at = band_at(y);
  auto next = std::next(at);
  if (next != bands_.end()) {
    out.next = next->first;
    out.last = false;
  }
  for (bool first = true; at != bands_.end() && (first || at->first < last); ++at, first = false) {
    const Band& b = at->second;
    if (b.has_left) {
      out.left = out.has_left ? std::max(out.left, b.left) : b.left;
      out.has_left = true;
    }
    if (b.has_right) {
      out.right = out.has_right ? std::min(out.right, b.right) : b.right;
      out.has_right = true;
    }
  }
  return out;
}

float FormattingContext::get_line_left(float y) const {
  const Band& b = band_at(y + current_top)->second;
  const float w = b.has_left ? len_max(0.0f, b.left) : 0.0f;
  return clamp_edge(w - current_left);
}

float FormattingContext::get_line_right(float y, float default_right) const {
  const Band& b = band_at(y + current_top)->second;
  if (!b.has_right) return default_right;
  return clamp_edge(len_min(default_right + current_left, b.right) - current_left);
}

float FormattingContext::get_floats_height(int side) const {
  float h = current_top;
  if (side == 0) h = len_max(len_max(h, lowest_left_), lowest_right_);
  else h = len_max(h, side == 1 ? clear_left_top_ : clear_right_top_);
  return std::max(h - current_top, 0.0f);
}

float FormattingContext::get_cleared_top(ElementClear clear, ElementFloat float_side,
                                         float line_top) const {
  float fh = 0;
  switch (clear) {
    case ElementClear::Left: fh = len_max(0.0f, lowest_left_) - current_top; break;
    case ElementClear::Right: fh = len_max(0.0f, lowest_right_) - current_top; break;
    case ElementClear::Both: fh = get_floats_height(0); break;
    case ElementClear::None:
      if (float_side == ElementFloat::None) return line_top;
      fh = get_floats_height(float_side == ElementFloat::Left ? 1 : 2);
      // A float's top is never above the top of an earlier float.
      fh = len_max(fh, float_floor_ - current_top);
      break;
  }
  return !len_zero(fh) && len_gt(fh, line_top) ? fh : line_top;
}

FloatPlacement FormattingContext::found(FloatPlacement out, float x, float y, const Room& m,
                                        float L, float R, const FloatRequest& r,
                                        bool from_left) const {
  // The place: the margin-box origin in the laid-out box's coordinates and the room between
  // the floats beside the band, with the margins on the sides that floats narrow.
  out.top = y - current_top - r.margin_top;
  out.left = x - current_left - r.margin_left;
  if (from_left) {
    // The border box runs from x to the first right float or to the limit less the right
    // margin; the margins may lie over floats.
    const float limit = m.has_right ? len_min(R - r.margin_right, m.right) : R - r.margin_right;
    out.width = limit - x + r.margin_left + r.margin_right;
    return out;
  }
  const float left_edge = m.has_left ? len_max(L, m.left) : L;
  const float right_edge = m.has_right ? len_min(R, m.right) : R;
  out.width = right_edge - left_edge + (m.has_left ? r.margin_left : 0) +
              (m.has_right ? r.margin_right : 0);
  return out;
}

// Both placers walk down the bands from the asked top: at each band they push the box's border
// box clear of the floats on their side and take it when it fits there without meeting a float
// of the other side; else they go on at the next band start. A band without floats takes the
// box whatever its width.
FloatPlacement FormattingContext::place_to_left(const FloatRequest& r) {
  const float L = current_left, R = L + r.available;
  const float w = r.width - r.margin_left - r.margin_right, h = r.height;
  float start = L + r.x + r.margin_left, y = current_top + r.y + r.margin_top;
  FloatPlacement out;
  for (size_t step = 0;; ++step) {
    if (step > 0) ++extra_rounds;
    const Room m = room(y, h);
    float x = start;
    const bool pushed = m.has_left && len_gt(m.left, x);
    if (pushed) {
      x = m.left;
      out.moved = true;
    }
    const bool fits = !(pushed && len_gt(x + w, R)) && !(m.has_right && len_lt(m.right, x + w));
    if (fits || m.last || !(m.next > y) || (!m.has_left && !m.has_right))
      return found(out, x, y, m, L, R, r, true);
    y = m.next;
    start = L + r.margin_left;
    out.moved = out.went_down = true;
  }
}

FloatPlacement FormattingContext::place_to_right(const FloatRequest& r) {
  const float L = current_left, R = L + r.available;
  const float w = r.width - r.margin_left - r.margin_right, h = r.height;
  float start = L + r.x + r.margin_left, y = current_top + r.y + r.margin_top;
  FloatPlacement out;
  for (size_t step = 0;; ++step) {
    if (step > 0) ++extra_rounds;
    const Room m = room(y, h);
    float x = start;
    const bool pushed = m.has_right && len_gt(x + w, m.right);
    if (pushed) {
      x = m.right - w;
      out.moved = true;
    }
    const bool fits = !(pushed && len_lt(x, L)) && !(m.has_left && len_gt(m.left, x));
    if (fits || m.last || !(m.next > y) || (!m.has_left && !m.has_right))
      return found(out, x, y, m, L, R, r, false);
    y = m.next;
    start = R - w - r.margin_right;
    out.moved = out.went_down = true;
  }
}

}  // namespace vellum::layout
