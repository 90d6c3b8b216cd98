#pragma once
// Frames and frame deltas: the renderer's answer to a `FrameRequest`.
//
// Frame (kind 64):      40 01 | u64 id | State (23) | u8 has_paint
//                       [ | u32 L | paint list blob | u32 M | damage blob ]   (when painted)
// FrameDelta (kind 73): 49 01 | u64 id | State (23) | u64 base | u32 T | u32 P | P pieces
//                       | u32 M | damage blob
//   piece: 01 | u32 length | bytes   (a literal)    00 | u32 offset | u32 len   (a copy)
//
// A delta rebuilds the new paint list blob (T bytes) from literal bytes and copies of byte runs
// of the base blob: the paint list of the frame with id `base`. A frame without paint is exactly
// 34 bytes and carries no commands and no damage.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/result.h"
#include "remote/state.h"
#include "wire/blobs.h"
#include "wire/paint_list.h"

namespace zwidget_remote {

using zwidget_wire::Damage;
using zwidget_wire::PaintCommand;

inline constexpr size_t kFrameHeadBytes = 34;  // up to and including has_paint
inline constexpr size_t kDeltaHeadBytes = 49;  // up to and including the piece count

struct Frame {
  static constexpr Kind kKind = Kind::frame;
  std::vector<PaintCommand> commands;
  Damage damage;
  State state;
  uint64_t id = 0;  // of the FrameRequest answered
  bool has_paint = false;

  bool encode(const WireCaps& caps, Bytes& out) const;
  static zw::Result<Frame, WireError> decode(ByteView bytes, const WireCaps& caps);
};

// Where `encode_frame_placed` put the paint list blob: its offset in the output buffer, its
// length, and its PaintStarts (empty when the encoder kept none).
struct FramePlacement {
  uint64_t offset = 0;
  uint64_t length = 0;
  zwidget_wire::codec::PaintStarts starts;
};

// Appends the `Frame` message; with paint, the paint list is written with its starts under
// `bound` and `placement` is filled. On failure the output is cut back and the placement is
// untouched.
bool encode_frame_placed(const Frame& frame, const WireCaps& caps, Bytes& out, uint64_t bound,
                         FramePlacement& placement);

// A decoded frame and a view of its paint list blob inside the message (empty without paint).
struct FrameView {
  Frame frame;
  ByteView paint_list;
};
zw::Result<FrameView, WireError> decode_frame_viewed(ByteView bytes, const WireCaps& caps);

// A literal (non-empty bytes, offset and len 0) or a copy of base bytes [offset, offset + len)
// (empty bytes, len at least 1).
struct DeltaPiece {
  Bytes bytes;
  uint32_t offset = 0;
  uint32_t len = 0;

  bool is_copy() const { return bytes.empty(); }
  uint64_t length() const { return is_copy() ? len : bytes.size(); }
  static DeltaPiece literal(Bytes b) { return DeltaPiece{std::move(b), 0, 0}; }
  static DeltaPiece copy(uint32_t offset, uint32_t len) { return DeltaPiece{{}, offset, len}; }
  friend bool operator==(const DeltaPiece&, const DeltaPiece&) = default;
};

struct FrameDelta {
  static constexpr Kind kKind = Kind::frame_delta;
  std::vector<DeltaPiece> pieces;
  Damage damage;
  State state;
  uint64_t id = 0;
  uint64_t base = 0;  // the id of the frame whose paint list the copies refer to

  bool encode(const WireCaps& caps, Bytes& out) const;
  static zw::Result<FrameDelta, WireError> decode(ByteView bytes, const WireCaps& caps);
};

// The `id` and `base` of a delta: the message has at least 41 bytes, kind 73, version 1 and
// valid booleans at offsets 22, 23 and 32. Nothing further is checked.
struct DeltaIds {
  uint64_t id = 0;
  uint64_t base = 0;
};
std::optional<DeltaIds> delta_ids(ByteView bytes);

// The `id`, the rebuilt length T and the damage blob of a delta after validating it whole,
// with `max_delta_bytes` standing for the base length.
struct DeltaScan {
  uint64_t id = 0;
  uint32_t total = 0;
  ByteView damage;
};
zw::Result<DeltaScan, WireError> delta_scan(ByteView bytes, const WireCaps& caps);

// The frame a delta rebuilds against the base blob of frame `base_id`, with its T rebuilt
// paint list bytes (the next base).
struct Rebuilt {
  Frame frame;
  Bytes paint_list;
};
zw::Result<Rebuilt, WireError> rebuild(ByteView bytes, const WireCaps& caps, uint64_t base_id,
                                       ByteView base_bytes);

}  // namespace zwidget_remote
