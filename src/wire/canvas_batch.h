#pragma once
// The canvas batch blob: a run of canvas operations for the platform end to paint.
//
//   03 01 | u32 N | N op records
//   record: u8 kind (0-6) | u64 presence flags (bits 0-37) | the present fields in bit order
//
// Clip lists and data blobs are numbered per batch from 1 in order of first appearance (by
// object identity), as in the paint list. Encoders fail whole (the buffer is cut back);
// decoders check every count against its cap and the remaining bytes before they allocate.

#include <vector>

#include "base/result.h"
#include "wire/values.h"

namespace zwidget_wire::codec {

// Appends the blob for `ops` to `out`. On failure returns false with `out` as it was.
bool encode_batch(const std::vector<CanvasOp>& ops, const WireCaps& caps, Bytes& out);

zw::Result<std::vector<CanvasOp>, WireError> decode_batch(ByteView bytes, const WireCaps& caps);

}  // namespace zwidget_wire::codec
