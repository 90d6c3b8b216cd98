/*
 * Checks the block allocator through its public calls: reuse of a dropped block, the bounds on
 * spares, drops on another thread, and zeroing. Reuse shows as an equal address from a later
 * allocation. The list of spares is shared by the whole process, so each test empties it first, or
 * blocks left by earlier tests would change the counts and addresses.
 */
#include "stream/byte_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace zwidget_stream {
namespace {

constexpr size_t kMiB = 1024 * 1024;

TEST(ByteBlocks, ALargeBlockDroppedIsTheNextOneThatFits) {
  release_spare_blocks();
  ByteBuffer first = allocate_bytes(kMiB + 17);
  uint8_t* const at = first.get();
  EXPECT_GE(block_capacity(at), kMiB + 17);
  first.reset();
  EXPECT_EQ(spare_blocks().blocks, 1u);
  // The capacity can still be read after the drop because the block waits among the spares and has
  // not been freed.
  EXPECT_EQ(spare_blocks().bytes, block_capacity(at));
  // A frame a little smaller takes it; one much smaller does not pin it.
  ByteBuffer small = allocate_bytes(kPooledFloor);
  EXPECT_NE(small.get(), at);
  ByteBuffer again = allocate_bytes(kMiB);
  EXPECT_EQ(again.get(), at);
  EXPECT_EQ(spare_blocks().blocks, 0u);
  // Bigger than the block: fresh memory.
  again.reset();
  ByteBuffer bigger = allocate_bytes(2 * kMiB);
  EXPECT_NE(bigger.get(), at);
  release_spare_blocks();
}

TEST(ByteBlocks, OnlyLargeBlocksAreKeptAndNeverPastTheBounds) {
  struct Case {
    const char* name;
    size_t size;    // of each block
    size_t count;   // dropped one after another
    size_t kept;    // spare blocks afterwards
  };
  // With 3 MiB blocks, two make 6 MiB and a third would pass 8 MiB, so two stay. One block of the
  // ceiling size fills the byte bound alone.
  const Case cases[] = {
      {"the normal buffer", 64 * 1024, 3, 0},
      {"just below the floor", kPooledFloor - 1, 2, 0},
      {"the floor", kPooledFloor, 2, 2},
      {"more blocks than kept", kMiB, kSpareBlocks + 3, kSpareBlocks},
      {"more bytes than kept", 3 * kMiB, 4, 2},
      {"the ceiling", kPooledCeiling, 2, 1},
      {"past the ceiling", kPooledCeiling + 1, 2, 0},
  };
  for (const Case& c : cases) {
    release_spare_blocks();
    std::vector<ByteBuffer> blocks;
    // All blocks are held at once. Dropping each before the next allocation would let one spare
    // serve every round.
    for (size_t i = 0; i < c.count; ++i) blocks.push_back(allocate_bytes(c.size));
    blocks.clear();
    SpareBlocks spares = spare_blocks();
    EXPECT_EQ(spares.blocks, c.kept) << c.name;
    EXPECT_LE(spares.bytes, kSpareBytes) << c.name;
  }
  release_spare_blocks();
  EXPECT_EQ(spare_blocks().blocks, 0u);
  EXPECT_EQ(spare_blocks().bytes, 0u);
}

TEST(ByteBlocks, ABlockDroppedOnAnotherThreadComesBack) {
  release_spare_blocks();
  ByteBuffer block = allocate_bytes(kMiB);
  uint8_t* const at = block.get();
  // The join ensures the drop has finished before the next allocation looks for the block.
  std::thread([b = std::move(block)]() mutable { b.reset(); }).join();
  EXPECT_EQ(allocate_bytes(kMiB).get(), at);
  release_spare_blocks();
}

TEST(ByteBlocks, AZeroedBlockIsZerosEvenWhenItIsASpare) {
  release_spare_blocks();
  for (size_t size : {size_t{100}, size_t{64 * 1024}, kMiB}) {
    ByteBuffer used = allocate_bytes(size);
    // The nonzero fill makes leftover bytes visible if zeroing is skipped on reuse.
    std::memset(used.get(), 0xab, size);
    used.reset();
    ByteBuffer zeroed = allocate_bytes(size, true);
    EXPECT_TRUE(std::all_of(zeroed.get(), zeroed.get() + size, [](uint8_t b) { return b == 0; }))
        << size;
  }
  release_spare_blocks();
}

}  // namespace
}  // namespace zwidget_stream
