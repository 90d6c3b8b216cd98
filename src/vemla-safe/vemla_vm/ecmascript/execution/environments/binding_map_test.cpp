#include "vemla-safe/vemla_vm/ecmascript/execution/environments/binding_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace vemla {
namespace {

uint64_t heap_key(uint32_t id) { return binding_key(Value::heap(ValueTag::String, id)); }
uint64_t inline_key(std::string_view s) { return binding_key(*Value::try_from_str(s)); }
Binding mutable_binding(int64_t v) { return Binding{Value::integer(v), 0, 1, 1}; }

TEST(BindingMap, KeysOfHeapAndInlineNamesNeverCollide) {
  // Seven bytes fit an inline string; eight need a heap string.
  const uint64_t seven = inline_key("abcdefg");
  EXPECT_EQ(seven & 0xFF, 1u);
  EXPECT_EQ(heap_key(1), 0u);
  EXPECT_EQ(heap_key(3) & 0xFFFFFFFFu, 0u);
  EXPECT_EQ(binding_key_name(seven), *Value::try_from_str("abcdefg"));
  EXPECT_EQ(binding_key_name(heap_key(9)), Value::heap(ValueTag::String, 9));
  BindingMap m;
  m.insert(seven, mutable_binding(7));
  m.insert(heap_key(1), mutable_binding(8));
  EXPECT_EQ(m.find(seven), 0u);
  EXPECT_EQ(m.find(heap_key(1)), 1u);
  EXPECT_EQ(m.find(inline_key("abcdef")), std::nullopt);
}

// Both columns share one block, or for up to two entries the map itself: every growth (by
// doubling, or reserved ahead) keeps each key with its binding, a moved map takes the entries and
// leaves an empty one, and the bytes counted are the block's (none while the entries are in the
// map).
TEST(BindingMap, ColumnsInOneBlockKeepTheirEntriesAcrossGrowth) {
  struct Case {
    const char* name;
    uint32_t reserved;
    uint32_t count;
    uint32_t capacity;
    uint32_t block;  // the allocated block's room
  };
  const Case cases[] = {
      {"one binding", 0, 1, 2, 0},          {"two bindings", 0, 2, 2, 0},
      {"two reserved", 2, 2, 2, 0},         {"doubling to three", 0, 3, 4, 4},
      {"reserved exactly", 3, 3, 3, 3},     {"reserved then grown", 2, 5, 8, 8},
      {"past the index", 0, 20, 32, 32},    {"reserved past the index", 20, 20, 20, 20},
  };
  for (const Case& c : cases) {
    BindingMap m;
    if (c.reserved != 0) m.reserve(c.reserved);
    for (uint32_t i = 0; i < c.count; ++i) m.insert(heap_key(i + 1), mutable_binding(i * 10));
    EXPECT_EQ(m.capacity(), c.capacity) << c.name;
    EXPECT_EQ(m.block_capacity(), c.block) << c.name;
    EXPECT_EQ(m.keys().size(), c.count) << c.name;
    EXPECT_EQ(m.bindings().size(), c.count) << c.name;
    for (uint32_t i = 0; i < c.count; ++i) {
      ASSERT_EQ(m.find(heap_key(i + 1)), i) << c.name;
      EXPECT_EQ(m.binding(i).value, Value::integer(i * 10)) << c.name;
      EXPECT_EQ(m.key(i), heap_key(i + 1)) << c.name;
    }
    const uint64_t bytes = m.byte_size();
    EXPECT_GE(bytes, uint64_t{c.block} * (sizeof(uint64_t) + sizeof(Binding))) << c.name;
    if (c.block == 0) {
      EXPECT_EQ(bytes, 0u) << c.name;
    }
    BindingMap moved = std::move(m);
    EXPECT_EQ(moved.size(), c.count) << c.name;
    EXPECT_EQ(moved.byte_size(), bytes) << c.name;
    EXPECT_EQ(moved.find(heap_key(c.count)), c.count - 1) << c.name;
    EXPECT_EQ(m.size(), 0u) << c.name;  // NOLINT(bugprone-use-after-move): a moved map is empty
    EXPECT_EQ(m.capacity(), BindingColumns::kInlineCapacity) << c.name;
    EXPECT_EQ(m.block_capacity(), 0u) << c.name;
    EXPECT_EQ(m.byte_size(), 0u) << c.name;
    // The last entry moves into a removed one with its own binding.
    moved.remove_slot(0);
    if (c.count > 1) {
      EXPECT_EQ(moved.find(heap_key(c.count)), 0u) << c.name;
      EXPECT_EQ(moved.binding(0).value, Value::integer((c.count - 1) * 10)) << c.name;
    }
    EXPECT_EQ(moved.find(heap_key(1)), std::nullopt) << c.name;
  }
}

// Maps kept in a growing vector, as records are, move with it: entries kept in the map and those
// in a block both survive every reallocation and a compaction's move-assignment over a live map
// (whose own block, or in-map entries, it replaces).
TEST(BindingMap, MapsInAGrowingVectorKeepTheirEntriesThroughMovesAndCompaction) {
  const uint32_t counts[] = {0, 1, 2, 3, 5, 17};
  constexpr uint32_t kMaps = 300;
  auto count_of = [&](uint32_t m) { return counts[m % std::size(counts)]; };
  auto value_of = [](uint32_t m, uint32_t i) { return Value::integer(int64_t{m} * 100 + i); };
  auto check = [&](BindingMap& map, uint32_t m, const char* when) {
    ASSERT_EQ(map.size(), count_of(m)) << when << " map " << m;
    for (uint32_t i = 0; i < count_of(m); ++i) {
      EXPECT_EQ(map.key(i), heap_key(m * 32 + i + 1)) << when << " map " << m;
      EXPECT_EQ(map.find(heap_key(m * 32 + i + 1)), i) << when << " map " << m;
      EXPECT_EQ(map.binding(i).value, value_of(m, i)) << when << " map " << m;
    }
  };
  std::vector<BindingMap> maps;
  for (uint32_t m = 0; m < kMaps; ++m) {
    maps.emplace_back();
    for (uint32_t i = 0; i < count_of(m); ++i) maps.back().insert(heap_key(m * 32 + i + 1), mutable_binding(0));
    for (uint32_t i = 0; i < count_of(m); ++i) maps.back().binding(i).value = value_of(m, i);
  }
  for (uint32_t m = 0; m < kMaps; ++m) check(maps[m], m, "after growth");
  // Every third map is dropped; the survivors move down over live maps of every kind.
  std::vector<uint32_t> kept;
  size_t w = 0;
  for (uint32_t m = 0; m < kMaps; ++m) {
    if (m % 3 == 1) continue;
    if (w != m) maps[w] = std::move(maps[m]);
    kept.push_back(m);
    ++w;
  }
  maps.erase(maps.begin() + static_cast<ptrdiff_t>(w), maps.end());
  for (size_t k = 0; k < kept.size(); ++k) check(maps[k], kept[k], "after compaction");
}

TEST(BindingMap, TheSeventeenthBindingBuildsTheIndexAndSlotsStay) {
  BindingMap m;
  for (uint32_t i = 0; i < 16; ++i) m.insert(heap_key(i + 1), mutable_binding(i));
  EXPECT_FALSE(m.has_index());
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(m.find(heap_key(i + 1)), i);
  m.insert(heap_key(17), mutable_binding(16));
  EXPECT_TRUE(m.has_index());
  for (uint32_t i = 0; i < 17; ++i) EXPECT_EQ(m.find(heap_key(i + 1)), i);
  EXPECT_EQ(m.last_hit(), 16u);
  // Inserting a present name overwrites all four fields in place.
  m.insert(heap_key(5), Binding{Value::integer(-1), 1, 0, 0});
  EXPECT_EQ(m.size(), 17u);
  EXPECT_EQ(m.binding(4).value, Value::integer(-1));
  EXPECT_EQ(m.binding(4).strict, 1);
  // The filter holds every inserted key; a miss whose bit is clear never probes.
  for (uint32_t i = 0; i < 17; ++i) EXPECT_TRUE(m.filter_has(heap_key(i + 1)));
  EXPECT_EQ(m.find(inline_key("nothere")), std::nullopt);
}

TEST(BindingMap, DeleteMovesTheLastBindingWithAndWithoutIndex) {
  for (uint32_t n : {5u, 40u}) {
    BindingMap m;
    for (uint32_t i = 0; i < n; ++i) m.insert(heap_key(i + 1), mutable_binding(i));
    m.remove_slot(2);
    EXPECT_EQ(m.size(), n - 1) << n;
    EXPECT_EQ(m.find(heap_key(3)), std::nullopt) << n;
    EXPECT_EQ(m.find(heap_key(n)), 2u) << n;  // the last moved into the hole
    EXPECT_EQ(m.binding(2).value, Value::integer(n - 1)) << n;
    for (uint32_t i = 0; i < n; ++i) {
      if (i == 2) continue;
      std::optional<uint32_t> s = m.find(heap_key(i + 1));
      ASSERT_TRUE(s) << n << " " << i;
      EXPECT_EQ(m.binding(*s).value, Value::integer(i));
    }
    // Removing the last slot moves nothing; the map keeps its index when it shrinks.
    m.remove_slot(m.size() - 1);
    EXPECT_EQ(m.has_index(), n > 16);
  }
}

TEST(BindingMap, RebuiltIndexAnswersLikeTheOld) {
  BindingMap m;
  for (uint32_t i = 0; i < 1000; ++i) m.insert(i % 2 ? heap_key(i + 1) : inline_key("v" + std::to_string(i)), mutable_binding(i));
  std::vector<std::optional<uint32_t>> before;
  for (uint32_t i = 0; i < 1000; ++i) before.push_back(m.find(i % 2 ? heap_key(i + 1) : inline_key("v" + std::to_string(i))));
  m.build_index();
  for (uint32_t i = 0; i < 1000; ++i) {
    EXPECT_EQ(m.find(i % 2 ? heap_key(i + 1) : inline_key("v" + std::to_string(i))), before[i]);
    EXPECT_EQ(before[i], i);
  }
}

// Every key answers its slot, every deleted or never-inserted key misses, and after each delete
// that moves a key the rest still answer.
void expect_consistent_across_deletes(BindingMap& m, const std::vector<uint64_t>& absent) {
  for (uint32_t s = 0; s < m.size(); ++s) EXPECT_EQ(m.find(m.key(s)), s);
  for (uint64_t k : absent) EXPECT_EQ(m.find(k), std::nullopt);
  for (uint32_t slot : {0u, 5u, 0u, 1u}) {
    const uint64_t gone = m.key(slot);
    m.remove_slot(slot);
    EXPECT_EQ(m.find(gone), std::nullopt);
    for (uint32_t s = 0; s < m.size(); ++s) EXPECT_EQ(m.find(m.key(s)), s);
  }
  // An emptied map answers none.
  while (m.size() > 0) m.remove_slot(m.size() - 1);
  for (uint64_t k : absent) EXPECT_EQ(m.find(k), std::nullopt);
}

TEST(BindingMap, KeysSharingABucketMoveTheMapToAnotherMultiplier) {
  // Four heap names with one bucket under the first multiplier, and twelve inline names.
  const uint64_t first = BindingMap::kFirstSmallMultiplier;
  const uint32_t bucket = BindingMap::small_bucket(heap_key(1), first);
  std::vector<uint64_t> keys;
  for (uint32_t id = 1; keys.size() < 4; ++id) {
    if (BindingMap::small_bucket(heap_key(id), first) == bucket) keys.push_back(heap_key(id));
  }
  for (uint32_t i = 0; keys.size() < 16; ++i) keys.push_back(inline_key("n" + std::to_string(i)));
  BindingMap m;
  for (uint32_t i = 0; i < keys.size(); ++i) m.insert(keys[i], mutable_binding(i));
  ASSERT_FALSE(m.has_index());
  EXPECT_NE(m.small_multiplier(), first);
  EXPECT_FALSE(m.small_overflowed());
  for (uint32_t i = 0; i < keys.size(); ++i) EXPECT_EQ(m.find(keys[i]), i);
  // Absent names of the shared bucket miss.
  std::vector<uint64_t> absent;
  for (uint32_t id = 100000; absent.size() < 8; ++id) {
    if (BindingMap::small_bucket(heap_key(id), m.small_multiplier()) == BindingMap::small_bucket(keys[0], m.small_multiplier())) {
      absent.push_back(heap_key(id));
    }
  }
  expect_consistent_across_deletes(m, absent);
}

TEST(BindingMap, KeysNoMultiplierSeparatesAreFoundThroughTheScan) {
  // Sixteen-name sets drawn until one defeats every multiplier the map tries: its shared buckets
  // overflow to the scan.
  std::mt19937 rng(11);
  for (int attempt = 0; attempt < 200000; ++attempt) {
    std::vector<uint64_t> keys;
    while (keys.size() < 16) {
      const uint64_t k = heap_key(1 + rng() % 4096);
      if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
    }
    BindingMap m;
    for (uint32_t i = 0; i < keys.size(); ++i) m.insert(keys[i], mutable_binding(i));
    if (!m.small_overflowed()) continue;
    for (uint32_t i = 0; i < keys.size(); ++i) EXPECT_EQ(m.find(keys[i]), i);
    std::vector<uint64_t> absent;
    for (uint32_t id = 5000; absent.size() < 64; ++id) absent.push_back(heap_key(id));
    expect_consistent_across_deletes(m, absent);
    return;
  }
  FAIL() << "no key set overflowed";
}

}  // namespace
}  // namespace vemla
