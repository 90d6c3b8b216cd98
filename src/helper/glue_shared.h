#pragma once
// GlueShared: the part of a glue that the platform's message handler, the renderer's channel and
// the canvas font gate reach from outside the running closure. Every field is under `mutex`,
// except the canvas font allowance, which is under `canvas_mutex`.
//
// Lock order: the glue's renderer lock, then `canvas_mutex`, then `mutex`. The application
// sender and the engine link are never called with `mutex` held.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "canvas/host.h"
#include "helper/seams.h"

namespace zwidget_helper::glue {

class Glue;
struct GlueState;
using Closure = std::function<void(Glue&, GlueState&)>;

// The canvas font allowances of a glue: fonts parsed and fonts asked of the platform between two
// refills, and the texts the cache keeps at most.
inline constexpr int32_t kCanvasFontAllowance = 64;
inline constexpr size_t kCanvasFontCacheEntries = 64;
inline constexpr size_t kCanvasFontTextBytes = 512;

struct CanvasFontEntry {
  std::string family;
  uint32_t weight = 400;
  bool italic = false;
  float size = 10;
  uint32_t handle = 0;  // 0 until the platform resolved it
  zwidget_canvas::FontMetrics metrics{};
};

struct GlueShared {
  std::mutex mutex;
  std::shared_ptr<seams::Platform> sender;
  std::optional<seams::Link> link;
  std::deque<Closure> queue;
  bool draining = false;
  bool closed = false;
  bool stopped = false;
  bool frozen = false;

  std::mutex canvas_mutex;
  int32_t parse_allowance = kCanvasFontAllowance;
  int32_t request_allowance = kCanvasFontAllowance;
  std::unordered_map<std::string, CanvasFontEntry> fonts;
  std::set<std::string> unresolvable;
  bool refusal_reported = false;

  bool is_stopped() {
    std::lock_guard<std::mutex> lock(mutex);
    return stopped;
  }
  // Stopped or closed.
  bool is_over() {
    std::lock_guard<std::mutex> lock(mutex);
    return stopped || closed;
  }
};

}  // namespace zwidget_helper::glue
