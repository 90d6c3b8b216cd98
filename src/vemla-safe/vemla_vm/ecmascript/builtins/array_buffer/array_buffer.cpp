// ArrayBuffer records: blocks under the memory checks, detaching, copies and resizing.
#include "vemla-safe/vemla_vm/ecmascript/builtins/array_buffer/array_buffer.h"

#include <algorithm>
#include <cstring>

#include "vemla-safe/vemla_vm/ecmascript/types/bigint.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla {

namespace {

// The running counts of block bytes: the agent's estimate since the last measurement and the
// heap's exact total of present blocks.
void count_block_bytes(Agent& agent, int64_t delta) {
  agent.data_block_bytes += delta;
  uint64_t& total = agent.heap().kinds().array_buffer_block_bytes;
  total = delta >= 0 ? total + static_cast<uint64_t>(delta) : total - static_cast<uint64_t>(-delta);
}

JsError failed_to_allocate(Agent& agent) {
  return agent.create_exception_with_static_message(ErrorKind::RangeError, array_buffer::kFailedToAllocate);
}

}  // namespace

namespace data_block {

JsResult<DataBlock> create_byte_data_block(Agent& agent, uint64_t size) {
  // 1. The allocation check: the cap and the heap limit, before any byte exists.
  if (auto ok = agent.check_allocation(size); !ok) return zw::Err(ok.error());
  // 2. One fallible zeroed allocation; a refusal is a catchable error at any size.
  std::optional<DataBlock> block = DataBlock::allocate_zeroed(size);
  if (!block) return zw::Err(failed_to_allocate(agent));
  // 3. Charged once it exists (the heap's total is charged when a record takes the block).
  agent.data_block_bytes += static_cast<int64_t>(size);
  return std::move(*block);
}

}  // namespace data_block

namespace array_buffer {

JsResult<ArrayBuffer> create(Agent& agent, uint64_t byte_length) {
  // 1. CreateByteDataBlock(byteLength).
  auto block = data_block::create_byte_data_block(agent, byte_length);
  if (!block) return zw::Err(block.error());
  // 2. A fixed-length record with the default prototype and no own properties.
  ArrayBufferHeapData r;
  r.block = std::move(*block);
  return records::create_array_buffer(agent.heap(), std::move(r));
}

void attach_block(Agent& agent, ArrayBuffer b, DataBlock block, uint64_t max_byte_length) {
  ArrayBufferHeapData& r = records::array_buffer(agent.heap(), b);
  VEMLA_CHECK(r.is_detached(), "an ArrayBuffer record given a second block");
  agent.heap().kinds().array_buffer_block_bytes += block.byte_length();
  r.block = std::move(block);
  r.max_byte_length = max_byte_length;
}

JsResult<void> detach(Agent& agent, ArrayBuffer b, bool with_key) {
  Heap& heap = agent.heap();
  const std::vector<uint32_t>& keys = heap.kinds().array_buffer_detach_keys;
  // 1. The key state must match: a keyed buffer only with a key, any other only without one.
  const bool keyed = std::binary_search(keys.begin(), keys.end(), b.id());
  if (keyed != with_key) {
    return zw::Err(agent.create_exception_with_static_message(ErrorKind::TypeError,
                                                              "Mismatching array buffer detach keys"));
  }
  // 2. Release the block: byte length and max byte length read 0 from now on.
  ArrayBufferHeapData& r = records::array_buffer(heap, b);
  const uint64_t bytes = r.block.byte_length();
  r.block.release();
  count_block_bytes(agent, -static_cast<int64_t>(bytes));
  return zw::Ok();
}

BlockPair data_blocks(Heap& heap, ArrayBuffer source, ArrayBuffer target) {
  if (source == target) vemla::engine_fault("source and target must be different ArrayBuffers");
  ArrayBufferHeapData& s = records::array_buffer(heap, source);
  ArrayBufferHeapData& t = records::array_buffer(heap, target);
  if (s.is_detached() || t.is_detached()) vemla::engine_fault("a detached ArrayBuffer where an attached one is required");
  return {s.block, t.block};
}

void copy_data_block_bytes(ArrayBuffer target, Heap& heap, ArrayBuffer source, uint64_t from, uint64_t count) {
  BlockPair blocks = data_blocks(heap, source, target);
  if (from + count < from || from + count > blocks.source.byte_length()) {
    vemla::engine_fault("CopyDataBlockBytes: the copied range passes the end of the source block");
  }
  if (count > blocks.target.byte_length()) vemla::engine_fault("CopyDataBlockBytes: the copied range passes the end of the target block");
  if (count == 0) return;
  std::memcpy(blocks.target.data(), blocks.source.data() + from, static_cast<size_t>(count));
}

JsResult<void> resize_data_block(Agent& agent, ArrayBuffer b, uint64_t new_length) {
  Heap& heap = agent.heap();
  uint64_t old_length;
  {
    const ArrayBufferHeapData& r = records::array_buffer(heap, b);
    if (!r.is_resizable()) vemla::engine_fault("a fixed-length ArrayBuffer resized");
    old_length = r.byte_length();
  }
  // Growth meets the allocation check before anything changes.
  if (new_length > old_length) {
    if (auto ok = agent.check_allocation(new_length - old_length); !ok) return zw::Err(ok.error());
  }
  ArrayBufferHeapData& r = records::array_buffer(heap, b);
  if (!r.block.realloc(new_length)) return zw::Err(failed_to_allocate(agent));
  count_block_bytes(agent, static_cast<int64_t>(new_length) - static_cast<int64_t>(old_length));
  return zw::Ok();
}

void set_value_in_buffer(Agent& agent, ArrayBuffer b, uint64_t byte_index, Value bigint,
                         std::optional<bool> little_endian) {
  Heap& heap = agent.heap();
  // 1. The value modulo 2^64.
  std::optional<BigInt> n = BigInt::try_from(bigint);
  if (!n) vemla::engine_fault("a BigInt element store given another value");
  uint64_t bits = n->low_64_bits(heap);
  // 2. Little-endian unless the flag says otherwise.
  if (little_endian.has_value() && !*little_endian) bits = __builtin_bswap64(bits);
  // 3. Out of range or detached: nothing.
  ArrayBufferHeapData& r = records::array_buffer(heap, b);
  if (byte_index + 8 < byte_index || r.is_detached() || byte_index + 8 > r.byte_length()) return;
  std::memcpy(r.block.data() + byte_index, &bits, 8);
}

}  // namespace array_buffer

}  // namespace vemla
