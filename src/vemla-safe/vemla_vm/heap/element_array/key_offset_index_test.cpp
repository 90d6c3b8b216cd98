#include "vemla-safe/vemla_vm/heap/element_array/key_offset_index.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace vemla {
namespace {

// Key words of distinct kinds: heap strings, symbols, small strings, integers, private names.
Value key_word(uint32_t i) {
  switch (i % 4) {
    case 0: return Value::heap(ValueTag::String, i + 1);
    case 1: return Value::heap(ValueTag::Symbol, i + 1);
    case 2: return Value::integer(static_cast<int64_t>(i) - 1000);
    default: return Value::from_raw(uint64_t{i} << 8 | static_cast<uint8_t>(ValueTag::SmallString));
  }
}

std::vector<Value> keys(uint32_t n, uint32_t first = 0) {
  std::vector<Value> out;
  for (uint32_t i = 0; i < n; ++i) out.push_back(key_word(first + i));
  return out;
}

KeyOffsetIndex::Offset find(KeyOffsetIndex& index, uint32_t array, std::span<const Value> ks, Value key) {
  return index.find_offset(ElementArrayKey::E6, array, ks, key.raw());
}

TEST(KeyOffsetIndex, ThresholdSharingAndAbsentKeys) {
  KeyOffsetIndex index;
  std::vector<Value> k = keys(50);
  std::span<const Value> all(k);
  // 31 keys scan and make no entry; 32 make one that covers 32 keys.
  EXPECT_EQ(find(index, 1, all.first(31), k[30]).offset, 30u);
  EXPECT_EQ(index.entry_count(), 0u);
  EXPECT_EQ(find(index, 1, all.first(32), k[31]).offset, 31u);
  EXPECT_EQ(index.indexed(ElementArrayKey::E6, 1), 32u);
  // Shapes of 40 and 50 keys on one array: the 50-key lookup enters 50 keys; the 40-key shape
  // does not see the 45th key and finds the 10th without entering more.
  EXPECT_EQ(find(index, 1, all, k[44]).offset, 44u);
  EXPECT_EQ(index.indexed(ElementArrayKey::E6, 1), 50u);
  EXPECT_FALSE(find(index, 1, all.first(40), k[44]).found);
  KeyOffsetIndex::Offset tenth = find(index, 1, all.first(40), k[9]);
  EXPECT_TRUE(tenth.found);
  EXPECT_EQ(tenth.offset, 9u);
  EXPECT_EQ(index.indexed(ElementArrayKey::E6, 1), 50u);
  // The recent-array answer agrees, and declines what it does not cover.
  EXPECT_EQ(index.find_recent(ElementArrayKey::E6, 1, 40, k[9].raw())->offset, 9u);
  EXPECT_FALSE(index.find_recent(ElementArrayKey::E6, 1, 40, k[44].raw())->found);
  EXPECT_FALSE(index.find_recent(ElementArrayKey::E6, 2, 40, k[9].raw()).has_value());
  EXPECT_FALSE(index.find_recent(ElementArrayKey::E8, 1, 40, k[9].raw()).has_value());
  // Absent keys, with and without an entry.
  Value absent = key_word(999);
  EXPECT_FALSE(find(index, 1, all, absent).found);
  EXPECT_FALSE(find(index, 2, all.first(31), absent).found);
  EXPECT_FALSE(find(index, 3, all, absent).found);
  EXPECT_EQ(index.entry_count(), 2u);
}

TEST(KeyOffsetIndex, RepeatedKeyKeepsItsFirstPosition) {
  KeyOffsetIndex index;
  std::vector<Value> k = keys(40);
  k[35] = k[3];
  EXPECT_EQ(find(index, 1, k, k[3]).offset, 3u);
}

TEST(KeyOffsetIndex, ForgetAndClearRebuild) {
  KeyOffsetIndex index;
  std::vector<Value> k = keys(40);
  EXPECT_EQ(find(index, 1, k, k[39]).offset, 39u);
  EXPECT_GT(index.bytes(), 0u);
  // A key removed in place: forgotten first, the next lookup rebuilds with the new offsets.
  k.erase(k.begin() + 5);
  index.forget(ElementArrayKey::E6, 1);
  EXPECT_EQ(index.entry_count(), 0u);
  EXPECT_EQ(find(index, 1, k, k[38]).offset, 38u);
  EXPECT_FALSE(find(index, 1, k, key_word(5)).found);
  // A collection empties everything; the first lookup after it enters from offset 0.
  index.clear();
  EXPECT_EQ(index.entry_count(), 0u);
  EXPECT_EQ(index.bytes(), 0u);
  EXPECT_FALSE(index.find_recent(ElementArrayKey::E6, 1, 39, k[0].raw()).has_value());
  EXPECT_EQ(find(index, 1, std::span<const Value>(k).first(33), k[32]).offset, 32u);
  EXPECT_EQ(index.indexed(ElementArrayKey::E6, 1), 33u);
}

// The heap is told about table bytes once: growth is counted as it happens, and the rebuild
// of the same tables after a collection is not counted again (the measurement after the
// collection includes their last size), only what grows beyond it. Counting each rebuild made
// a collection of a heap holding one object of 2^17 keys schedule the next one at once.
TEST(KeyOffsetIndex, RebuildAfterACollectionIsCountedOnce) {
  KeyOffsetIndex index;
  std::vector<Value> k = keys(5000);
  EXPECT_TRUE(find(index, 1, k, k[4999]).found);
  const uint64_t held = index.bytes();
  EXPECT_EQ(index.take_uncounted_bytes(), held);
  EXPECT_EQ(index.take_uncounted_bytes(), 0u);
  index.clear();
  EXPECT_EQ(index.bytes(), 0u);
  EXPECT_EQ(index.counted_bytes(), held);
  EXPECT_TRUE(find(index, 1, k, k[4999]).found);
  EXPECT_EQ(index.bytes(), held);
  EXPECT_EQ(index.take_uncounted_bytes(), 0u);
  // A second array grows the tables past the last size: only the excess is counted.
  std::vector<Value> more = keys(5000, 7000);
  EXPECT_TRUE(find(index, 2, more, more[0]).found);
  EXPECT_EQ(index.take_uncounted_bytes(), index.bytes() - held);
  // A collection with smaller tables than counted keeps only their size as counted.
  index.forget(ElementArrayKey::E6, 2);
  index.clear();
  EXPECT_EQ(index.counted_bytes(), held);
}

// Many arrays of random lengths, looked up, extended, forgotten and cleared in random order:
// every answer equals a scan of the shape's keys.
TEST(KeyOffsetIndex, AgreesWithAScan) {
  std::mt19937 rng(7);
  KeyOffsetIndex index;
  constexpr uint32_t kArrays = 300;
  std::vector<std::vector<Value>> arrays(kArrays);
  for (uint32_t a = 0; a < kArrays; ++a) arrays[a] = keys(32 + rng() % 200, rng() % 50);
  for (int step = 0; step < 200000; ++step) {
    uint32_t a = rng() % kArrays;
    std::vector<Value>& k = arrays[a];
    uint32_t r = rng() % 1000;
    if (r == 0) {
      index.clear();
    } else if (r < 20) {
      // An in-place change: forget, then remove a key.
      index.forget(ElementArrayKey::E8, a + 1);
      if (k.size() > 32) k.erase(k.begin() + rng() % k.size());
    } else if (r < 40) {
      k.push_back(key_word(1000 + rng() % 2000));  // appends need no forget
    } else {
      uint32_t len = 32 + rng() % (k.size() - 31);
      std::span<const Value> shape(k.data(), len);
      Value key = rng() % 4 ? k[rng() % k.size()] : key_word(5000 + rng() % 100);
      KeyOffsetIndex::Offset expected{};
      for (uint32_t i = 0; i < len; ++i) {
        if (shape[i].raw() == key.raw()) {
          expected = {true, i};
          break;
        }
      }
      KeyOffsetIndex::Offset got = index.find_offset(ElementArrayKey::E8, a + 1, shape, key.raw());
      ASSERT_EQ(got.found, expected.found) << "step " << step;
      if (got.found) {
        ASSERT_EQ(got.offset, expected.offset) << "step " << step;
      }
    }
  }
}

}  // namespace
}  // namespace vemla
