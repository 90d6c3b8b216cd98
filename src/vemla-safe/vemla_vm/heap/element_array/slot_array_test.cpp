#include "vemla-safe/vemla_vm/heap/element_array/slot_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vemla {
namespace {

bool all_holes(std::span<const Value> s) {
  return std::all_of(s.begin(), s.end(), [](Value v) { return v.raw() == 0; });
}

// Growth through both kinds of storage (C allocator blocks below 256 KiB, page mappings above),
// by pushes as an array makes them: the slots keep their values and what grows is holes.
TEST(SlotArray, GrowsGeometricallyKeepingSlotsAndHoles) {
  SlotArray a;
  std::vector<uint64_t> capacities;
  for (uint64_t n = 1; n <= 300000; ++n) {
    if (a.size() < n) {
      ASSERT_TRUE(a.resize(std::max<uint64_t>(2 * n, 16)));
    }
    a.data()[n - 1] = Value::integer(static_cast<int32_t>(n));
    if (capacities.empty() || capacities.back() != a.capacity()) capacities.push_back(a.capacity());
  }
  // Geometric: each growth at least doubles, so a few dozen at most.
  EXPECT_LT(capacities.size(), 24u);
  for (size_t i = 1; i < capacities.size(); ++i) EXPECT_GE(capacities[i], 2 * capacities[i - 1] - 2) << i;
  for (uint64_t n = 1; n <= 300000; ++n) ASSERT_EQ(a.data()[n - 1], Value::integer(static_cast<int32_t>(n))) << n;
  EXPECT_TRUE(all_holes(a.slots().subspan(300000)));
  // Past 1 MiB the storage is whole huge pages: aligned to 2 MiB and a multiple of it (the step
  // from small pages copied the slots above; the moves after it keep them too).
  constexpr uint64_t kHuge = uint64_t{1} << 21;
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a.data()) % kHuge, 0u);
  EXPECT_EQ(a.capacity() * sizeof(Value) % kHuge, 0u);
}

// Released huge mappings are kept for the next large arrays and come back cleared: whether an
// array starts on one or grows from small pages into one, every slot its last owner wrote reads
// as a hole and the slots it had keep their values.
TEST(SlotArray, ReusedMappingsComeBackAsHoles) {
  for (int round = 0; round < 3; ++round) {
    {
      SlotArray old;
      ASSERT_TRUE(old.resize(400000));
      for (uint64_t i = 0; i < old.size(); ++i) old.data()[i] = Value::integer(5);
      SlotArray other;
      ASSERT_TRUE(other.resize(300000));
      for (uint64_t i = 0; i < other.size(); ++i) other.data()[i] = Value::integer(6);
    }
    SlotArray started;
    ASSERT_TRUE(started.resize(300000));
    EXPECT_TRUE(all_holes(started.slots())) << round;
    SlotArray grown;
    ASSERT_TRUE(grown.resize(100000));
    for (uint64_t i = 0; i < grown.size(); ++i) grown.data()[i] = Value::integer(static_cast<int32_t>(i));
    ASSERT_TRUE(grown.resize(300000));
    for (uint64_t i = 0; i < 100000; ++i) ASSERT_EQ(grown.data()[i], Value::integer(static_cast<int32_t>(i))) << i;
    EXPECT_TRUE(all_holes(grown.slots().subspan(100000))) << round;
  }
}

// Mappings below the huge-page size (256 KiB up) are kept too: an array of 40,000 slots (320 KiB) made
// and dropped again and again takes the same pages each time instead of faulting in fresh ones.
// Copied in (assign) or grown over (resize), it reads its own slots and holes, never the last
// owner's values.
TEST(SlotArray, SmallMappingsAreReusedAndComeBackAsHoles) {
  std::vector<Value> source(40000, Value::integer(7));
  const Value* previous = nullptr;
  for (int round = 0; round < 4; ++round) {
    SlotArray copied;
    ASSERT_TRUE(copied.assign(source));
    if (previous != nullptr) {
      EXPECT_EQ(copied.data(), previous) << round;
    }
    ASSERT_TRUE(copied.resize(50000));
    EXPECT_EQ(std::count(copied.data(), copied.data() + 40000, Value::integer(7)), 40000) << round;
    EXPECT_TRUE(all_holes(std::span<const Value>(copied.data() + 40000, copied.capacity() - 40000))) << round;
    for (uint64_t i = 0; i < copied.size(); ++i) copied.data()[i] = Value::integer(9);
    previous = copied.data();
  }
  {
    SlotArray dirty;
    ASSERT_TRUE(dirty.resize(40000));
    for (uint64_t i = 0; i < dirty.size(); ++i) dirty.data()[i] = Value::integer(8);
  }
  SlotArray fresh;
  ASSERT_TRUE(fresh.resize(40000));
  EXPECT_TRUE(all_holes(std::span<const Value>(fresh.data(), fresh.capacity())));
}

// An array's room depends only on what it was asked to hold, never on the mappings the process
// keeps: a kept mapping larger than asked for gives only the room asked for, so the heap's meter
// reads the same for a program whatever arrays other agents dropped before it ran.
TEST(SlotArray, RoomIsTheSameWhateverMappingsWereKept) {
  struct Rooms {
    uint64_t started, grown, copied;
    bool operator==(const Rooms&) const = default;
  };
  struct Case {
    uint64_t start, grown;
  };
  // Started in a block or a mapping of small or huge pages, grown within a kind and across.
  const Case cases[] = {{40000, 40001}, {40000, 90000}, {100000, 300000}, {300000, 300001}, {5000, 600000}};
  auto rooms_of = [](const Case& c) {
    SlotArray a;
    EXPECT_TRUE(a.resize(c.start));
    const uint64_t started = a.capacity();
    EXPECT_TRUE(a.resize(c.grown));
    auto copy = a.clone();
    EXPECT_TRUE(copy);
    return Rooms{started, a.capacity(), copy ? copy->capacity() : 0};
  };
  for (const Case& c : cases) {
    const Rooms before = rooms_of(c);
    {
      SlotArray large[3];
      ASSERT_TRUE(large[0].resize(uint64_t{1} << 20));
      ASSERT_TRUE(large[1].resize(400000));
      ASSERT_TRUE(large[2].resize(100000));
    }
    EXPECT_TRUE(rooms_of(c) == before) << c.start << " " << c.grown;
  }
}

TEST(SlotArray, ShrinkingLeavesHolesForTheNextGrowth) {
  for (uint64_t big : {uint64_t{100}, uint64_t{100000}}) {
    SlotArray a;
    ASSERT_TRUE(a.resize(big));
    for (uint64_t i = 0; i < big; ++i) a.data()[i] = Value::integer(7);
    ASSERT_TRUE(a.resize(3));
    ASSERT_TRUE(a.resize(big));
    EXPECT_EQ(a.data()[2], Value::integer(7)) << big;
    EXPECT_TRUE(all_holes(a.slots().subspan(3))) << big;
  }
}

// The collector's trim: shrinking to a room gives the memory past it back (a C allocator block is
// cut to the room; a mapping keeps a small tail as freed pages). Whatever was written past the new
// size reads as holes when the room grows again, through the freed tail and past it, and when the
// mapping is released and handed to the next array.
TEST(SlotArray, ShrinkToRoomThenGrowReadsHoles) {
  for (uint64_t slots : {uint64_t{1000}, uint64_t{200000}, uint64_t{5000000}}) {
    SlotArray a;
    ASSERT_TRUE(a.resize(slots));
    for (uint64_t i = 0; i < slots; ++i) a.data()[i] = Value::integer(static_cast<int32_t>(i + 1));
    a.shrink(10, 12);
    EXPECT_EQ(a.size(), 10u) << slots;
    EXPECT_GE(a.capacity(), 12u) << slots;
    EXPECT_LT(a.capacity(), slots) << slots;
    for (uint64_t i = 0; i < 10; ++i) ASSERT_EQ(a.data()[i], Value::integer(static_cast<int32_t>(i + 1)));
    // Grown back in steps: to the kept room, into the freed tail, and then past its old size.
    ASSERT_TRUE(a.resize(a.capacity()));
    EXPECT_TRUE(all_holes(a.slots().subspan(10))) << slots;
    ASSERT_TRUE(a.resize(slots / 2));
    EXPECT_TRUE(all_holes(a.slots().subspan(10))) << slots;
    ASSERT_TRUE(a.resize(2 * slots));
    EXPECT_TRUE(all_holes(a.slots().subspan(10))) << slots;
    for (uint64_t i = 0; i < 10; ++i) ASSERT_EQ(a.data()[i], Value::integer(static_cast<int32_t>(i + 1)));
    // Written again, shrunk again, then released with its tail dirty: the next array of that
    // size (which may reuse the mapping) starts all holes.
    for (uint64_t i = 0; i < slots; ++i) a.data()[i] = Value::integer(7);
    a.shrink(0, 4);
    EXPECT_EQ(a.size(), 0u);
    a = SlotArray();
    SlotArray b;
    ASSERT_TRUE(b.resize(2 * slots));
    EXPECT_TRUE(all_holes(b.slots())) << slots;
  }
  // A room of 0 frees everything; size above the current one is no shrink.
  SlotArray c;
  ASSERT_TRUE(c.resize(100));
  c.shrink(200, 0);
  EXPECT_EQ(c.size(), 100u);
  c.shrink(0, 0);
  EXPECT_EQ(c.capacity(), 0u);
  EXPECT_EQ(c.data(), nullptr);
}

TEST(SlotArray, LimitsAndFailures) {
  SlotArray a;
  // The growth stays within the limit when the request does.
  ASSERT_TRUE(a.resize(70000, 70001));
  ASSERT_TRUE(a.resize(70001, 70001));
  EXPECT_LE(a.capacity(), 70001u + 4096 / sizeof(Value));  // page rounding only
  // A request no size computation can express is a capacity overflow; nothing changes.
  auto huge = a.reserve(uint64_t{1} << 62);
  ASSERT_FALSE(huge);
  EXPECT_EQ(huge.error().reason, AllocationFailureReason::CapacityOverflow);
  EXPECT_EQ(a.size(), 70001u);
}

TEST(SlotArray, AssignCloneAndMove) {
  const Value src[] = {Value::integer(1), Value(), Value::boolean(true)};
  SlotArray a;
  ASSERT_TRUE(a.assign(src));
  auto c = a.clone();
  ASSERT_TRUE(c);
  c->data()[0] = Value::integer(9);
  EXPECT_EQ(a.data()[0], Value::integer(1));
  EXPECT_EQ(c->size(), 3u);
  EXPECT_EQ(c->data()[2], Value::boolean(true));
  SlotArray moved = std::move(*c);
  EXPECT_EQ(moved.data()[0], Value::integer(9));
  EXPECT_EQ(c->size(), 0u);  // NOLINT: the moved-from array is empty
  ASSERT_TRUE(a.assign({}));
  EXPECT_EQ(a.size(), 0u);
  ASSERT_TRUE(a.resize(3));
  EXPECT_TRUE(all_holes(a.slots()));
}

// Growing for overwrite exposes slots without clearing them (the caller writes them all); slots
// of the dirty tail it did not reach are still cleared by a later resize, in both storage kinds.
TEST(SlotArray, ResizeForOverwriteLeavesTheRestOfTheDirtyTail) {
  for (uint64_t slots : {uint64_t{1000}, uint64_t{200000}}) {
    SlotArray a;
    ASSERT_TRUE(a.resize(slots));
    for (uint64_t i = 0; i < slots; ++i) a.data()[i] = Value::integer(3);
    a.shrink(10, 12);
    ASSERT_TRUE(a.resize_for_overwrite(slots / 2));
    for (uint64_t i = 10; i < slots / 2; ++i) a.data()[i] = Value::integer(4);
    ASSERT_TRUE(a.resize(2 * slots));
    EXPECT_EQ(a.data()[slots / 2 - 1], Value::integer(4)) << slots;
    EXPECT_TRUE(all_holes(a.slots().subspan(slots / 2))) << slots;
    // Dropped by a smaller size, then exposed again by resize: holes.
    ASSERT_TRUE(a.resize(5));
    ASSERT_TRUE(a.resize_for_overwrite(7));
    a.data()[5] = a.data()[6] = Value::integer(8);
    ASSERT_TRUE(a.resize(slots));
    EXPECT_EQ(a.data()[6], Value::integer(8)) << slots;
    EXPECT_TRUE(all_holes(a.slots().subspan(7))) << slots;
  }
}

}  // namespace
}  // namespace vemla
