#pragma once
// The handle of a render tree box: its arena slot and the generation the slot had when the
// handle was made. A handle whose generation differs from its slot's is stale.

#include <cstdint>

namespace vellum::layout {

struct RenderItemId {
  uint32_t slot = 0;
  uint32_t generation = 0;
  friend bool operator==(const RenderItemId&, const RenderItemId&) = default;
};

}  // namespace vellum::layout
