#pragma once
// The result of one sampling pass: per element id, ascending, the (property, value) pairs the
// pass produced, each property once, in the order the pass last wrote them. The result is owned
// by the caller and reused from frame to frame: clearing keeps every vector's capacity, so a
// steady pass allocates only its value texts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "animations/compose.h"

namespace zwidget_animations {

namespace sampling {
// One stop of one property of a CSS animation: its value, its easing (null: the animation's) and
// its offset.
struct Stop {
  std::string_view value;
  const Timing* easing = nullptr;
  double offset = 0;
};
}  // namespace sampling

// The buffers a sampling pass reuses from frame to frame, so that a steady pass allocates only
// its value texts.
struct SampleScratch {
  std::vector<int64_t> ids;
  std::vector<const WebAnimation*> by_target;
  std::vector<uint8_t> dead;
  std::vector<sampling::Stop> stops;
  std::string key;
  std::vector<AnimationEvent> transition_events;
  std::vector<std::string> dropped;
  ValueList collected;
};

class SampleResult {
 public:
  using Entry = std::pair<int64_t, ValueList>;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Entry& operator[](size_t i) const { return entries_[i]; }
  const Entry* begin() const { return entries_.data(); }
  const Entry* end() const { return entries_.data() + size_; }
  // The element's values, or null when the pass gave it none.
  const ValueList* find(int64_t element) const;
  // Forgets every entry; their lists keep their capacity.
  void clear() { size_ = 0; }

 private:
  friend class Animator;
  // A cleared list for `element`, which must follow every element added since clear().
  ValueList& append(int64_t element);
  // Takes back the last list appended (it stayed empty).
  void drop_last() { --size_; }

  std::vector<Entry> entries_;
  size_t size_ = 0;
};

}  // namespace zwidget_animations
