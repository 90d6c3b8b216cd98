#pragma once
// The engine-side operations on ArrayBuffer records: creating a zeroed block under the memory
// checks (CreateByteDataBlock), making a fixed-length buffer in one step (the embedding layer
// hands host bytes over through `create`), detaching, copying between two buffers, resizing a
// resizable buffer and the 8-byte BigInt store. The script-visible ArrayBuffer built-ins, the
// DataView methods and the typed arrays all work through these.
//
// Memory: a block is checked by Agent::check_allocation before it is made and charged only once
// it exists; growth is checked and charged the same way; shrinking, detaching and the release of
// a dead buffer give their bytes back, so the heap estimate stays exact. Every allocation
// failure, at any size, is RangeError "Failed to allocate ArrayBuffer" and changes nothing.

#include <cstdint>
#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla::data_block {

// CreateByteDataBlock(size): a present block of `size` zero bytes, or the allocation check's
// error ("Allocation too large" above 2^31 bytes, the heap limit's error or the termination),
// or "Failed to allocate ArrayBuffer".
JsResult<DataBlock> create_byte_data_block(Agent& agent, uint64_t size);

}  // namespace vemla::data_block

namespace vemla::array_buffer {

inline constexpr std::string_view kFailedToAllocate = "Failed to allocate ArrayBuffer";

// A new attached, fixed-length buffer of `byte_length` zero bytes with the default prototype.
JsResult<ArrayBuffer> create(Agent& agent, uint64_t byte_length);
// Gives a record made without a block (the constructor's object) its block and maximum.
void attach_block(Agent& agent, ArrayBuffer b, DataBlock block, uint64_t max_byte_length);

// DetachArrayBuffer(buffer, key): `with_key` tells whether a key is passed. A buffer carrying a
// key may only be detached with one and any other only without: else TypeError "Mismatching
// array buffer detach keys" and nothing changes.
JsResult<void> detach(Agent& agent, ArrayBuffer b, bool with_key = false);

// The blocks of two different attached buffers at once (engine misuse ends the process).
struct BlockPair {
  const DataBlock& source;
  DataBlock& target;
};
BlockPair data_blocks(Heap& heap, ArrayBuffer source, ArrayBuffer target);

// CopyDataBlockBytes(target, 0, source, from, count): callers check the bounds first.
void copy_data_block_bytes(ArrayBuffer target, Heap& heap, ArrayBuffer source, uint64_t from, uint64_t count);

// Resizes a resizable buffer's block in place: growth is checked and charged first (its error
// returned before anything changes), a refused reallocation gives "Failed to allocate
// ArrayBuffer" with the buffer unchanged, shrinking gives its bytes back.
JsResult<void> resize_data_block(Agent& agent, ArrayBuffer b, uint64_t new_length);

// SetValueInBuffer for a BigInt64 / BigUint64 element: the value modulo 2^64, little-endian
// unless `little_endian` is false. Out of range or detached: nothing is written.
void set_value_in_buffer(Agent& agent, ArrayBuffer b, uint64_t byte_index, Value bigint,
                         std::optional<bool> little_endian = std::nullopt);

}  // namespace vemla::array_buffer
