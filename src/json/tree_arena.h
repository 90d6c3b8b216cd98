#pragma once
// TreeArena: where the parser lays out the blocks of the tree of a large text. The blocks of a
// tree of some megabytes number in the millions; taken one by one from the general allocator,
// building and dropping such a tree spends more time in the allocator (which consolidates its
// free lists across the whole of the freed tree) than in reading the text. An arena hands out
// blocks from a few large chunks instead, one after the other in document order.
//
// Each chunk counts the blocks still alive in it and is free once the last one is dropped, by
// whichever thread drops it; that thread keeps a few free chunks for its next arenas and unmaps
// the rest. A value taken out of the tree keeps its chunk
// (kChunk bytes) alive, and nothing else changes for its owner. Blocks from an arena
// are marked in their headers, so `Json` releases each one where it came from.
//
// Chunks, and every other block of the parser and of `Json` from kMappedBlock bytes on, are
// mapped on their own, 2 MiB aligned and marked for huge pages: a tree
// of tens of megabytes then costs tens of page faults rather than tens of thousands.

#include <cstddef>
#include <cstdint>

namespace zwidget_json {

// Blocks of at least this size are mapped on their own.
inline constexpr size_t kMappedBlock = size_t{2} << 20;

// A block of `bytes` (at least kMappedBlock) mapped on its own, or null when the system has no
// room; unmap_block gives it back with the same `bytes`.
void* map_block(size_t bytes) noexcept;
void unmap_block(void* block, size_t bytes) noexcept;

class TreeArena {
 public:
  TreeArena() = default;
  ~TreeArena();
  TreeArena(const TreeArena&) = delete;
  TreeArena& operator=(const TreeArena&) = delete;

  // Texts shorter than this are parsed without an arena: their blocks come from the thread's
  // block cache, which is as fast for them and keeps no chunk alive for a small value.
  static constexpr size_t kMinText = size_t{256} << 10;
  // Blocks larger than this come from the general allocator.
  static constexpr size_t kMaxBlock = size_t{64} << 10;
  // Every chunk is this large and mapped on its own.
  static constexpr size_t kChunk = size_t{2} << 20;

  // A block of `bytes` (a multiple of 8, at most kMaxBlock) and, in `offset`, its distance from
  // its chunk's start in 8-byte units, which release() needs.
  void* allocate(size_t bytes, uint32_t& offset);

  // Gives back a block that allocate() handed out.
  static void release(void* block, uint32_t offset) noexcept;

 private:
  void next_chunk(size_t bytes);
  void retire() noexcept;

  char* chunk_ = nullptr;
  size_t used_ = 0;
  size_t size_ = 0;
  size_t handed_ = 0;  // blocks handed out from the current chunk
};

}  // namespace zwidget_json
