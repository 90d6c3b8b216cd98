#include "vemla-safe/vemla_vm/heap/element_array/element_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vemla {
namespace {

using K = ElementArrayKey;

TEST(ElementArrayKey, ExactCapacitiesMapToTheirOwnClass) {
  struct Case { uint64_t len; K key; };
  const Case cases[] = {{0, K::Empty},       {1, K::E1},          {2, K::E1},           {3, K::E2},
                        {4, K::E2},          {8, K::E3},          {9, K::E4},           {16, K::E4},
                        {17, K::E6},         {64, K::E6},         {256, K::E8},         {257, K::E10},
                        {1024, K::E10},      {4096, K::E12},      {65536, K::E16},      {65537, K::E24},
                        {16777216, K::E24},  {16777217, K::E32},  {5000000000ull, K::E32}};
  for (const auto& c : cases) EXPECT_EQ(element_array_key(c.len), c.key) << c.len;
  EXPECT_EQ(element_class_capacity_u32(K::E32), UINT32_MAX);
  EXPECT_STREQ(element_array_key_name(K::EmptyIntrinsic), "EmptyIntrinsic");
}

TEST(ElementArrayStore, PushMovesUpOneClassAndLeavesGarbage) {
  ElementArrayStore s;
  ElementsVector v;
  ASSERT_TRUE(s.push(v, Value::integer(1)).ok());
  EXPECT_EQ(v.cap, K::E1);
  EXPECT_EQ(v.len, 1u);
  ASSERT_TRUE(s.push(v, Value::integer(2)).ok());
  ASSERT_TRUE(s.push(v, Value()).ok());  // a hole
  EXPECT_EQ(v.cap, K::E2);
  EXPECT_EQ(s.size_class(K::E1).vector_count(), 1u);  // the old E1 vector stays as garbage
  auto slots = s.get(v);
  ASSERT_EQ(slots.size(), 3u);
  EXPECT_EQ(slots[0], Value::integer(1));
  EXPECT_EQ(slots[1], Value::integer(2));
  EXPECT_EQ(slots[2].raw(), 0u);
}

TEST(ElementArrayStore, PushWalksUpTheClassesKeepingTheValues) {
  ElementArrayStore s;
  ElementsVector v;
  std::vector<K> seen;
  for (int i = 0; i < 300; ++i) {
    ASSERT_TRUE(s.push(v, Value::integer(i)).ok());
    if (seen.empty() || seen.back() != v.cap) seen.push_back(v.cap);
  }
  EXPECT_EQ(seen, (std::vector<K>{K::E1, K::E2, K::E3, K::E4, K::E6, K::E8, K::E10}));
  auto slots = s.get(v);
  ASSERT_EQ(slots.size(), 300u);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(slots[i], Value::integer(i));
  // Past E12 the vector goes on in the separately grown E24, never a flat E16 vector.
  for (int i = 300; i < 70000; ++i) ASSERT_TRUE(s.push(v, Value::integer(i)).ok());
  EXPECT_EQ(v.cap, K::E24);
  EXPECT_EQ(s.size_class(K::E16).vector_count(), 0u);
  slots = s.get(v);
  ASSERT_EQ(slots.size(), 70000u);
  for (int i = 0; i < 70000; ++i) ASSERT_EQ(slots[i], Value::integer(i)) << i;
}

TEST(ElementArrayStore, ReallocWithinTheClassMovesNothing) {
  ElementArrayStore s;
  ElementsVector v;
  ASSERT_TRUE(s.push(v, Value::integer(1)).ok());
  uint32_t index = v.index;
  ASSERT_TRUE(s.realloc(v, 2).ok());
  EXPECT_EQ(v.index, index);
  EXPECT_EQ(v.cap, K::E1);
  ASSERT_TRUE(s.realloc(v, 100).ok());
  EXPECT_EQ(v.cap, K::E8);
  EXPECT_EQ(v.len, 1u);  // the length is the caller's
  EXPECT_EQ(s.get(v)[0], Value::integer(1));
}

TEST(ElementArrayStore, AllocateFillsTheRestWithHoles) {
  ElementArrayStore s;
  Value src[3] = {Value::integer(7), Value::null(), Value::boolean(true)};
  auto idx = s.allocate(K::E3, src);
  ASSERT_TRUE(idx.ok());
  ElementsVector v{3, *idx, K::E3, true};
  EXPECT_EQ(s.get(v).size(), 3u);
  auto all = s.size_class(K::E3).slots(*idx, "missing");
  ASSERT_EQ(all.size(), 8u);
  for (size_t i = 3; i < 8; ++i) EXPECT_EQ(all[i].raw(), 0u);
  ElementsVector empty{5, 1, K::EmptyIntrinsic, true};
  EXPECT_TRUE(s.get(empty).empty());
  EXPECT_DEATH((void)s.allocate(K::E1, std::span<const Value>(src, 3)), "element array source longer than its size class");
}

// Vectors handed out in room that dead vectors filled before a compaction dropped them read
// holes past their source: the room kept (a small block, or a mapping's freed tail) still holds
// the old values, fresh room does not. Both sizes of flat array, each over three cycles.
TEST(ElementArrayStore, RoomLeftByTheDeadIsHolesWhenHandedOutAgain) {
  struct Case {
    K key;
    uint64_t vectors;  // E10: 64 KiB in all, a C block; 256 vectors: 2 MiB, a mapping
  };
  const Case cases[] = {{K::E3, 64}, {K::E10, 8}, {K::E10, 256}};
  for (const Case& c : cases) {
    ElementArrayStore s;
    const uint64_t n = element_class_capacity(c.key);
    std::vector<Value> full(n, Value::integer(5));
    const Value one[1] = {Value::integer(1)};
    for (int cycle = 0; cycle < 3; ++cycle) {
      for (uint64_t i = 0; i < c.vectors; ++i) ASSERT_TRUE(s.allocate(c.key, full).ok());
      // All but the first die.
      s.size_class(c.key).compact([](uint64_t v) { return v == 0; }, [](std::span<Value>) {});
      for (uint64_t i = 0; i < c.vectors; ++i) {
        auto idx = s.allocate(c.key, one);
        ASSERT_TRUE(idx.ok());
        auto all = s.size_class(c.key).slots(*idx, "missing");
        ASSERT_EQ(all[0].raw(), Value::integer(1).raw());
        EXPECT_EQ(std::count_if(all.begin() + 1, all.end(), [](Value x) { return x.raw() != 0; }), 0)
            << element_array_key_name(c.key) << " " << c.vectors << " cycle " << cycle << " vector " << i;
      }
      s.size_class(c.key).compact([](uint64_t v) { return v == 0; }, [](std::span<Value>) {});
    }
  }
}

// Compaction keeps the survivors named among dead ones, in order and with their own slots, shows
// the rewrite each survivor once at its new place, and holds no room when none survives: in a flat
// class and in a separately grown one, with the dead first, between and last.
TEST(ElementArrayStore, CompactionKeepsScatteredSurvivorsInOrder) {
  struct Case {
    K key;
    std::vector<bool> live;
  };
  const Case cases[] = {{K::E2, {false, true, false, false, true, true, false}},
                        {K::E24, {false, true, false, false, true, true, false}},
                        {K::E2, {true, false, true}},
                        {K::E24, {false, false}}};
  for (const Case& c : cases) {
    ElementArrayStore s;
    ElementSizeClass& cls = s.size_class(c.key);
    for (size_t i = 0; i < c.live.size(); ++i) {
      const Value v[] = {Value::integer(static_cast<int32_t>(100 + i)), Value::integer(7)};
      ASSERT_TRUE(s.allocate(c.key, v).ok());
    }
    std::vector<int64_t> rewritten;
    cls.compact_survivors(
        [&](uint64_t count, auto&& keep) {
          for (uint64_t i = 0; i < count; ++i) {
            if (c.live[i]) keep(i);
          }
        },
        [&](std::span<Value> slots) { rewritten.push_back(slots[0].integer_value()); });
    std::vector<int64_t> expected;
    for (size_t i = 0; i < c.live.size(); ++i) {
      if (c.live[i]) expected.push_back(static_cast<int64_t>(100 + i));
    }
    EXPECT_EQ(rewritten, expected) << element_array_key_name(c.key);
    ASSERT_EQ(cls.vector_count(), expected.size()) << element_array_key_name(c.key);
    for (size_t w = 0; w < expected.size(); ++w) {
      std::span<const Value> slots = cls.slots(static_cast<uint32_t>(w + 1), "missing");
      EXPECT_EQ(slots[0].integer_value(), expected[w]) << element_array_key_name(c.key) << " " << w;
      EXPECT_EQ(slots[1].integer_value(), 7) << element_array_key_name(c.key) << " " << w;
    }
    if (expected.empty()) {
      EXPECT_EQ(cls.held_bytes(), 0u) << element_array_key_name(c.key);
    }
  }
}

// A released flat vector is the next one handed out, its old values gone; a collection's
// compaction forgets released vectors (their indexes move).
TEST(ElementArrayStore, ReleasedVectorsAreReusedUntilCompaction) {
  ElementArrayStore store;
  const Value three[] = {Value::integer(1), Value::integer(2), Value::integer(3)};
  uint32_t a = *store.allocate(K::E4, three);
  uint32_t b = *store.allocate(K::E4, three);
  store.release(K::E4, a);
  store.release(K::Empty, 1);  // nothing to give back
  const Value one[] = {Value::integer(9)};
  uint32_t c = *store.allocate(K::E4, one);
  EXPECT_EQ(c, a);
  std::span<const Value> slots = store.size_class(K::E4).slots(c, "test");
  EXPECT_EQ(slots[0], Value::integer(9));
  EXPECT_FALSE(slots[1].is_some());
  EXPECT_FALSE(slots[3].is_some());
  store.release(K::E4, b);
  store.size_class(K::E4).compact([](uint64_t s) { return s == 0; }, [](std::span<Value>) {});
  EXPECT_EQ(store.size_class(K::E4).vector_count(), 1u);
  EXPECT_EQ(*store.allocate(K::E4, one), 2u);  // a fresh vector, not the released one
}

// allocate_one_in_room and allocate_in_room hand out the vector allocate would (the next one,
// its values first in order and holes after them, also in room dead vectors filled) and answer
// 0, changing nothing, where allocate must run: no room, a released vector to reuse, a
// separately grown class, more values than the class holds.
TEST(ElementArrayStore, AllocateInRoomAnswersAsAllocateDoesOrRefuses) {
  struct Case {
    K key;
    int dirty_room;   // the room was dead vectors' before a compaction that kept this many (0: none)
    bool released;    // a vector was given back
    size_t head;      // allocate_in_room's values before the tail's (0: allocate_one_in_room)
    size_t tail;
  };
  const Case cases[] = {{K::E1, 0, false, 0, 1}, {K::E1, 1, false, 0, 1}, {K::E3, 1, false, 0, 1},
                        {K::E2, 0, true, 0, 1},  {K::E8, 6, false, 3, 4}, {K::E8, 0, false, 3, 0},
                        {K::E4, 6, false, 0, 2}, {K::E6, 0, true, 3, 2},  {K::E2, 0, false, 2, 1}};
  for (const Case& c : cases) {
    ElementArrayStore s;
    ElementSizeClass& cls = s.size_class(c.key);
    const uint64_t n = element_class_capacity(c.key);
    std::vector<Value> head, tail;
    for (size_t i = 0; i < c.head; ++i) head.push_back(Value::integer(100 + static_cast<int64_t>(i)));
    for (size_t i = 0; i < c.tail; ++i) tail.push_back(Value::integer(200 + static_cast<int64_t>(i)));
    const bool one = c.head == 0 && c.tail == 1;
    auto in_room = [&] { return one ? cls.allocate_one_in_room(tail[0]) : cls.allocate_in_room(head, tail); };
    EXPECT_EQ(in_room(), 0u) << "no room yet";
    std::vector<Value> full(n, Value::integer(5));
    const uint32_t first = *s.allocate(c.key, full);
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(s.allocate(c.key, full).ok());
    if (c.dirty_room != 0) {
      cls.compact([&](uint64_t v) { return v < static_cast<uint64_t>(c.dirty_room); }, [](std::span<Value>) {});
    }
    if (c.released) s.release(c.key, first);
    const uint64_t before = cls.vector_count();
    const uint32_t index = in_room();
    if (c.released || c.head + c.tail > n) {
      EXPECT_EQ(index, 0u);
      EXPECT_EQ(cls.vector_count(), before);
      continue;
    }
    ASSERT_EQ(index, before + 1) << element_array_key_name(c.key);
    const std::span<const Value> all = cls.slots(index, "missing");
    for (size_t i = 0; i < c.head; ++i) EXPECT_EQ(all[i], head[i]);
    for (size_t i = 0; i < c.tail; ++i) EXPECT_EQ(all[c.head + i], tail[i]);
    EXPECT_EQ(std::count_if(all.begin() + static_cast<std::ptrdiff_t>(c.head + c.tail), all.end(),
                            [](Value x) { return x.raw() != 0; }),
              0)
        << element_array_key_name(c.key) << (c.dirty_room ? " in dirty room" : "");
    EXPECT_EQ(cls.slots(first, "missing")[0], Value::integer(5));  // the vectors before are untouched
  }
  ElementArrayStore s;
  ASSERT_TRUE(s.allocate(K::E24, {}).ok());
  EXPECT_EQ(s.size_class(K::E24).allocate_one_in_room(Value::integer(1)), 0u);
  const Value v[1] = {Value::integer(1)};
  EXPECT_EQ(s.size_class(K::E24).allocate_in_room(v, v), 0u);
}

TEST(ElementArrayStore, SeparateFormGrowsInPlaceAndCapsE24) {
  ElementArrayStore s;
  auto idx = s.allocate(K::E24, {});
  ASSERT_TRUE(idx.ok());
  ASSERT_TRUE(s.reserve_in_place(K::E24, *idx, 20000000).ok());
  EXPECT_EQ(s.size_class(K::E24).slots(*idx, "missing").size(), 16777216u);
  EXPECT_DEATH((void)s.reserve_in_place(K::E24, 9, 1), "Invalid storage index");
}

// find_slot answers a slot only of a vector the class holds and below that vector's slots: vector
// index 0, an index past the class's vectors and an offset at or past the slots are all null, in
// the separate form (one array per vector) and the flat form (one array for all).
TEST(ElementArrayStore, FindSlotRefusesEveryPlaceOutsideAVector) {
  ElementArrayStore s;
  const Value three[3] = {Value::integer(10), Value::integer(11), Value::integer(12)};
  const Value two[2] = {Value::integer(20), Value::integer(21)};
  for (const K k : {K::E24, K::E2}) {
    const auto first = s.allocate(k, three);
    const auto second = s.allocate(k, two);
    ASSERT_TRUE(first.ok() && second.ok());
    const ElementSizeClass& c = s.size_class(k);
    ASSERT_EQ(c.separate(), k == K::E24);
    const uint64_t first_slots = c.slots(*first, "missing").size();
    const uint64_t second_slots = c.slots(*second, "missing").size();
    struct Case { uint32_t index; uint64_t offset; const Value* slot; };
    const Case cases[] = {
        {*first, 0, &three[0]},   {*first, 2, &three[2]},   {*second, 1, &two[1]},
        {*first, first_slots, nullptr},   {*second, second_slots, nullptr},
        {*second, UINT64_MAX, nullptr},   {0, 0, nullptr},
        {*second + 1, 0, nullptr},        {UINT32_MAX, 0, nullptr}};
    for (const Case& t : cases) {
      const Value* got = c.find_slot(t.index, t.offset);
      if (t.slot == nullptr) {
        EXPECT_EQ(got, nullptr) << element_array_key_name(k) << " " << t.index << " " << t.offset;
      } else {
        ASSERT_NE(got, nullptr) << element_array_key_name(k) << " " << t.index << " " << t.offset;
        EXPECT_EQ(*got, *t.slot) << element_array_key_name(k) << " " << t.index << " " << t.offset;
      }
    }
  }
}

TEST(ElementArrayStore, CloneSetsLengthWritable) {
  ElementArrayStore s;
  ElementsVector v;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(s.push(v, Value::integer(i)).ok());
  v.len_writable = false;
  ElementsVector c = s.clone_vector(v);
  EXPECT_TRUE(c.len_writable);
  EXPECT_NE(c.index, v.index);
  EXPECT_EQ(c.cap, v.cap);
  s.get_mut(c)[0] = Value::integer(99);
  EXPECT_EQ(s.get(v)[0], Value::integer(0));
  EXPECT_EQ(s.get(c)[4], Value::integer(4));
  ElementsVector bad{1, 50, K::E3, true};
  EXPECT_DEATH((void)s.get(bad), "Invalid ElementsVector: No item at index");
}

}  // namespace
}  // namespace vemla

namespace vemla {
namespace {

TEST(ElementArrayStore, AllocateWithCapacity) {
  ElementArrayStore store;
  struct Case {
    uint64_t n;
    ElementArrayKey cap;
    uint64_t slots;
  };
  const Case cases[] = {{0, ElementArrayKey::Empty, 0},
                        {3, ElementArrayKey::E2, 4},
                        {100000, ElementArrayKey::E24, 100000},
                        {20000000, ElementArrayKey::E32, 20000000}};
  for (const Case& c : cases) {
    auto a = store.allocate_with_capacity(c.n);
    ASSERT_TRUE(static_cast<bool>(a)) << c.n;
    EXPECT_EQ(a->cap, c.cap) << c.n;
    if (c.n == 0) {
      EXPECT_EQ(a->index, 1u);
      continue;
    }
    std::span<Value> slots = store.size_class(a->cap).slots(a->index, "missing");
    EXPECT_EQ(slots.size(), c.slots) << c.n;
    EXPECT_TRUE(std::all_of(slots.begin(), slots.end(), [](Value v) { return !v.is_some(); })) << c.n;
  }
}

}  // namespace
}  // namespace vemla
