#pragma once
// The paint list blob: a frame's display list, byte for byte.
//
//   01 01 | u32 N | N command records
//   record: u8 kind | u32 presence flags (bits 0-23) | the present fields in bit order
//
// Only fields that differ from `version_1_command` are written. Paths and segment lists are
// numbered per blob from 1 in order of first appearance (by object identity): a u32 reference
// n ≥ 1 names an earlier definition, 0 introduces the next one. Encoders fail whole (the buffer
// is cut back) when a count passes its cap; decoders check every count against its cap and
// the remaining bytes before they allocate, and reject trailing bytes.

#include <cstdint>
#include <vector>

#include "base/result.h"
#include "wire/values.h"

namespace zwidget_wire::codec {

// The byte offsets, from the blob's first byte, at which each command record begins, followed
// by the offset of the blob's end (N + 1 entries).
using PaintStarts = std::vector<uint64_t>;

// Appends the blob for `commands` to `out`. On failure returns false with `out` as it was.
bool encode_list(const std::vector<PaintCommand>& commands, const WireCaps& caps, Bytes& out);

// The same, and on success replaces `starts` with the blob's PaintStarts as long as every
// offset stays within `bound`; otherwise `starts` becomes empty while the blob is still
// written. On failure `starts` is left unchanged.
bool encode_list_with_starts(const std::vector<PaintCommand>& commands, const WireCaps& caps,
                             Bytes& out, PaintStarts& starts, uint64_t bound);

zw::Result<std::vector<PaintCommand>, WireError> decode_list(ByteView bytes, const WireCaps& caps);

}  // namespace zwidget_wire::codec
