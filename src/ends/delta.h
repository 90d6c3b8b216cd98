#pragma once
// The renderer end's side of frame deltas: the `Painted` base kept from the last frame with
// paint, the choice of pieces that rebuild a new paint list from it (`runs_for`), and the
// encoding of a painted frame as a whole `Frame` or, when strictly shorter, a `FrameDelta`.
//
// A paint list blob is cut into units: unit 0 is its 6-byte header, unit k the record of command
// k − 1. New units are matched to equal base units (continuing a run where possible, else by a
// hash lookup that tries at most four equal-hash entries), within a budget of base bytes, and a
// cost minimisation over literal pieces (5 + bytes) and copy pieces (9, nothing when a copy
// continues the previous one) chooses the pieces.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "remote/frame.h"
#include "wire/paint_list.h"

namespace zwidget_ends::renderer_end {

using zwidget_remote::DeltaPiece;
using zwidget_remote::Frame;
using zwidget_wire::ByteView;
using zwidget_wire::Bytes;
using zwidget_wire::WireCaps;

// The 64-bit FNV-1a hash of a unit's bytes.
uint64_t unit_hash(ByteView bytes);

struct Painted {
  Bytes bytes;                  // the paint list blob of the frame sent
  std::vector<uint32_t> starts;  // 0, then the blob's PaintStarts: unit n is [starts[n], starts[n+1])
  // (hash, unit) for every unit, sorted by hash, equal hashes in ascending unit order.
  std::vector<std::pair<uint64_t, uint32_t>> index;
  uint64_t id = 0;

  size_t unit_count() const { return starts.empty() ? 0 : starts.size() - 1; }
  // The bytes of unit n; n must be below unit_count().
  ByteView unit(size_t n) const;

  // The base for a blob and its PaintStarts; none when the starts are empty. `hashes` receives
  // the unit hashes in unit order.
  static std::optional<Painted> build(ByteView blob, const zwidget_wire::codec::PaintStarts& starts,
                                      uint64_t id, std::vector<uint64_t>* hashes = nullptr);
};

// Sorts (hash, unit) entries by hash, keeping equal hashes in their given order; near-linear for
// ordinary hashes and never worse than n log n.
void sort_unit_index(std::vector<std::pair<uint64_t, uint32_t>>& index);

// For each new unit, the base unit it copies, if any (the matching step of runs_for).
std::vector<std::optional<uint32_t>> match_units(const Painted& base, const Painted& next,
                                                 std::span<const uint64_t> hashes,
                                                 size_t unit_count);

// The pieces that rebuild `next`'s bytes from `base`'s, or an empty list when no unit of the new
// frame is copied. `hashes` are the unit hashes of `next` in unit order.
std::vector<DeltaPiece> runs_for(const Painted& base, const Painted& next,
                                 std::span<const uint64_t> hashes, size_t unit_count);

// The encoded size of pieces: 5 + bytes per literal, 9 per copy.
uint64_t pieces_cost(std::span<const DeltaPiece> pieces);

// Encodes a frame for sending. Without paint: the whole `Frame`, and `base` is left alone. With
// paint: the frame with its placement under min(max_delta_bytes, 2^32 − 1); when both a base and
// a new base exist and runs_for gives pieces, a `FrameDelta` against the base replaces the frame
// when it encodes and is strictly shorter; then the new base (or none, when the encoder kept no
// offsets) replaces `base`. Returns false, with `out` and `base` untouched, when the frame itself
// does not encode. `sent_delta` tells which message was appended.
bool encode_frame_step(const Frame& frame, std::optional<Painted>& base, const WireCaps& caps,
                       Bytes& out, bool* sent_delta = nullptr);

}  // namespace zwidget_ends::renderer_end
