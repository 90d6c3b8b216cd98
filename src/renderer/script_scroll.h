#pragma once
// Scrolling from script. A widget's script moves a scroll box with the element calls
// "scrollTo" (args [left, top], either null to keep that axis) and "scrollIntoView"; the core
// holds each call until the next render pass has laid the document out, then moves the box,
// clamped to its scroll range as CSSOM clamps it. The offsets a script set stay with the
// element's node id across rebuilds of the layout document until the node leaves, and every
// script scroll that moved a box sends its element a "scroll" event (when the script listens).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "json/json.h"

namespace zwidget_renderer {

class Core;

// One held script call.
struct ScrollRequest {
  int64_t node = 0;
  bool into_view = false;          // scrollIntoView: the node's scroll ancestors move
  std::optional<float> left, top;  // scrollTo: the offsets asked for, none to keep an axis
};

// The offsets of one scroll box, in CSS pixels.
struct ScrollOffsets {
  float left = 0, top = 0;
  friend bool operator==(const ScrollOffsets&, const ScrollOffsets&) = default;
};

// Held calls past this are dropped: a script that asks more often between two passes only
// repeats itself.
inline constexpr size_t kMaxScrollRequests = 256;

// Whether the method is a script scroll; when it is, the call is held for the next pass.
bool hold_scroll_call(Core& core, int64_t node, std::string_view method,
                      const zwidget_json::Json& args);
// Applies the kept offsets and then the held calls to the laid-out document (a pass's step).
void apply_script_scrolls(Core& core);
// The node left the document: its offsets are forgotten.
void forget_scroll(Core& core, int64_t node);
// The scroll offsets of the node's scroll box in the laid-out document, zero without one.
ScrollOffsets scroll_offsets_of(Core& core, int64_t node);

}  // namespace zwidget_renderer
