#pragma once
// The two small blobs that remote messages embed:
//
//   damage:  02 01 00                          (absent: no rectangle list)
//            02 01 01 | u32 M | M × 16 bytes   (a list of x, y, width, height f32 words)
//   metrics: 04 01 | seven f32 values          (always exactly 30 bytes)
//
// An empty present list and an absent list are different damage values. Words are copied
// unchanged in both directions.

#include <optional>
#include <vector>

#include "base/result.h"
#include "wire/values.h"

namespace zwidget_wire {

// Absent (no list), or the rectangles that changed.
using Damage = std::optional<std::vector<WireRect>>;

namespace codec {

inline constexpr size_t kMetricsBlobBytes = 30;

// Appends the damage blob. A list longer than `max_rects` (or of 2^32 entries or more) returns
// false with `out` as it was.
bool encode_damage(const Damage& damage, const WireCaps& caps, Bytes& out);
zw::Result<Damage, WireError> decode_damage(ByteView bytes, const WireCaps& caps);

// Appends the 30-byte metrics blob; never fails.
void encode_metrics(const WireFontMetrics& metrics, Bytes& out);
zw::Result<WireFontMetrics, WireError> decode_metrics(ByteView bytes);

}  // namespace codec
}  // namespace zwidget_wire
