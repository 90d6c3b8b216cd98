#pragma once
// The paint-limit counts of one widget: which boxes are heavy to paint (a blurred box shadow, a
// filter, a backdrop filter, an opacity below 1, or a running animation of one of these) and
// which of them have a backdrop filter. The renderer core recounts the laid-out document into
// it, feeds the running heavy animations of its animator into it, and stops a widget past
// 16 heavy boxes or 2 backdrop boxes under the strict policy.
//
// What it promises: `heavy_count` and `backdrop_count` always equal the heavy and backdrop
// boxes of `boxes`; a box that only animations know disappears with its last animation.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "animations/heavy.h"

namespace zwidget_renderer {

// Which box of an element a box key names.
enum class BoxPart : uint8_t { Element = 0, Before = 1, After = 2 };

// Node id × 4 + the part (wrapping, so any node id has its own three keys).
inline uint64_t box_key(int64_t node, BoxPart part) {
  return static_cast<uint64_t>(node) * 4 + static_cast<uint64_t>(part);
}

// One running heavy animation on a box: its key text, how many motion records name it and
// whether one of them animates a backdrop filter.
struct BoxAnimation {
  std::string key;
  uint32_t count = 0;
  bool backdrop = false;
};

struct BoxCount {
  std::vector<BoxAnimation> animations;
  uint32_t epoch = 0;  // the last recount that saw the box
  std::optional<bool> heavy;  // none while only animations know the box
  bool backdrop = false;

  // The box's share of the two counts.
  bool counts_heavy() const { return heavy.value_or(false) || !animations.empty(); }
  bool counts_backdrop() const;
};

// A running heavy animation as the last heavy-motion pass saw it. The key text is the kind
// letter ('a' CSS animation, 't' transition, 'w' script animation), ':' and the animator's
// name for it (a script animation's number in decimal).
struct MotionRecord {
  std::string key;
  uint64_t box = 0;  // the element's own box: node id × 4
  bool heavy = false;
  bool backdrop = false;
};

// The limit that stopped the widget.
struct LimitHit {
  uint32_t count = 0;
  bool backdrop = false;
};

struct PaintLimits {
  std::optional<LimitHit> limit_hit;
  std::unordered_map<uint64_t, BoxCount> boxes;
  int32_t heavy_count = 0;
  int32_t backdrop_count = 0;
  uint32_t epoch = 0;
  std::vector<MotionRecord> motion;
  std::vector<zwidget_animations::HeavyMotion> motion_scratch;  // reused between passes
  uint64_t heavy_motion_digest = 0;

  // Counts the box of `key` in the current epoch with its own heaviness.
  void count_box(uint64_t key, bool heavy, bool backdrop);
  // Whether the box of `key` holds the animation of key text `name`.
  bool has_animation(uint64_t key, std::string_view name) const;
  // Adds or takes off one motion record on its box, keeping the counts.
  void add_motion(const MotionRecord& record);
  void remove_motion(const MotionRecord& record);
  // Removes every box the current epoch did not see; whether one of them had animations.
  bool drop_unseen();
};

// The key text of a heavy animation the animator lists.
std::string motion_key(const zwidget_animations::HeavyMotion& motion);

}  // namespace zwidget_renderer
