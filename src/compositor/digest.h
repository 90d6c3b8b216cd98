#pragma once
// Digests of paint commands and paint lists: FNV-1a 64 over a command's fields, with the
// compositor's own starting value. A digest identifies a command's content for the summary and
// the layer records; it allocates nothing and reads every field in one fixed order.

#include <cstdint>
#include <span>
#include <vector>

#include "wire/values.h"

namespace zwidget_compositor {

inline constexpr uint64_t kDigestStart = 0x14650fb0739d0383ULL;
inline constexpr uint64_t kDigestPrime = 0x100000001b3ULL;

// Feeds `n` bytes into a running FNV-1a state.
inline uint64_t digest_bytes(uint64_t state, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) state = (state ^ p[i]) * kDigestPrime;
  return state;
}

// Feeds a pair list: its length as 8 bytes, then each pair's offset and colour (4 bytes each).
uint64_t digest_pairs(uint64_t state, std::span<const zwidget_wire::GradientStop> pairs);
// Feeds one command into a running digest.
uint64_t command_digest(uint64_t state, const zwidget_wire::PaintCommand& command);
// The digest of a list: every command fed in order into one state from `kDigestStart`.
uint64_t paint_digest(std::span<const zwidget_wire::PaintCommand> list);

// The canvas a command draws (the canvas id of its image reference), 0 for none. A group's
// `id` is its cache key, never a canvas.
int32_t canvas_of(const zwidget_wire::PaintCommand& command);

}  // namespace zwidget_compositor
