#pragma once
// Owned blocks of bytes for frames and the fields taken out of them.
//
// Every block carries its capacity in a small header before its bytes, so dropping a block needs
// nothing but its pointer: a ByteBuffer stays one word and a FieldBytes three. Blocks big enough
// to hold a large frame (kPooledFloor to kPooledCeiling bytes) do not go back to the system when
// dropped, on whichever thread: up to kSpareBlocks of them, kSpareBytes in all, wait in one
// process-wide list of spares, and the next large frame reuses one that fits. A stream of large
// frames to a running widget then cycles through a few blocks that are already mapped and warm
// instead of faulting in fresh pages for every frame. Anything past those bounds is freed, so
// the spares never hold more than kSpareBytes.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zwidget_stream {

// Gives a block back: to the spares when it is a large one and there is room, else to the system.
struct FreeBytes {
  void operator()(uint8_t* bytes) const noexcept;
};
using ByteBuffer = std::unique_ptr<uint8_t[], FreeBytes>;

// Blocks of this size up to kPooledCeiling are kept for reuse.
inline constexpr size_t kPooledFloor = 256 * 1024;
inline constexpr size_t kPooledCeiling = 8 * 1024 * 1024;
// The most spare blocks, and the most bytes they hold together.
inline constexpr size_t kSpareBlocks = 8;
inline constexpr size_t kSpareBytes = 8 * 1024 * 1024;

// A block of at least `size` usable bytes: a spare that fits when `size` is a large one, else
// fresh memory. Its bytes are zeros when `zeroed`, else unspecified (a spare holds what its last
// owner left). Running out of memory ends the process.
ByteBuffer allocate_bytes(size_t size, bool zeroed = false);
// The usable bytes of a block that allocate_bytes gave.
size_t block_capacity(const uint8_t* bytes);

// The spares, for tests and diagnostics.
struct SpareBlocks {
  size_t blocks = 0;
  size_t bytes = 0;
};
SpareBlocks spare_blocks();
// Frees every spare block.
void release_spare_blocks();

}  // namespace zwidget_stream
