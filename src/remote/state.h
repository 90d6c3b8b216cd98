#pragma once
// The renderer's `State` block (23 bytes), sent alone as the `State` message (kind 65) and
// inside every `Frame` and `FrameDelta`, and the `GestureClaim` of pointer messages.
//
//   0  f64  width            layout width in CSS pixels
//   8  i32  height           laid-out content height
//   12 u8   dirty            a repaint is pending
//   13 u8   wants_tick
//   14 f64  next_tick_in     0: now, +infinity: none
//   22 u8   frame_requested  the widget asked for a frame since the last ticking request
//
// Two blocks are equal only when their 23 encoded bytes are equal (0.0 and -0.0 differ).

#include <cstdint>

#include "base/bytes.h"
#include "base/result.h"
#include "remote/kind.h"
#include "wire/values.h"

namespace zwidget_remote {

using zwidget_wire::ByteView;
using zwidget_wire::Bytes;
using zwidget_wire::WireCaps;
using zwidget_wire::WireError;

inline constexpr size_t kStateBlockBytes = 23;

struct State {
  static constexpr Kind kKind = Kind::state;
  double width = 0;
  int32_t height = 0;
  bool dirty = false;
  bool wants_tick = false;
  double next_tick_in = 0;
  bool frame_requested = false;

  // The 23-byte block, appended to a writer / read from a reader (booleans must be 0 or 1).
  void write_block(zw::ByteWriter& w) const;
  static bool read_block(zw::ByteReader& r, State& out);

  // The `State` message: kind 65, version 1, the block (25 bytes).
  bool encode(const WireCaps& caps, Bytes& out) const;
  static zw::Result<State, WireError> decode(ByteView bytes, const WireCaps& caps);

  friend bool operator==(const State& a, const State& b);
};

// Which gestures the widget claims at a point: horizontal pans, vertical pans, long presses.
struct GestureClaim {
  bool x = false;
  bool y = false;
  bool hold = false;
  friend bool operator==(const GestureClaim&, const GestureClaim&) = default;
};

}  // namespace zwidget_remote
