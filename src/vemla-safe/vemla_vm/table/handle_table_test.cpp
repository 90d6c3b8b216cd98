#include "vemla-safe/vemla_vm/table/handle_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace vemla {
namespace {

using Table = HandleTable<U32HandleSlot>;

// Hash of a handle in these tests: chosen by the test to steer groups and tags.
struct Fixture {
  std::vector<uint64_t> hashes{0};  // hashes[h] = hash of handle h
  Table t;
  uint32_t add(uint64_t hash) {
    hashes.push_back(hash);
    uint32_t h = static_cast<uint32_t>(hashes.size() - 1);
    if (t.growth_left() == 0) t.reserve([&](uint32_t s) { return hashes[s]; });
    t.insert_unique(hash, h);
    return h;
  }
  std::optional<uint64_t> find(uint32_t h) const {
    return t.find(hashes[h], [&](uint32_t s) { return s == h; });
  }
};

TEST(HandleTable, CapacityClasses) {
  struct Case { uint64_t n; uint32_t groups; };
  const Case cases[] = {{0, 0}, {1, 1}, {7, 1}, {8, 2}, {14, 2}, {15, 4}, {29, 8}};
  for (const auto& c : cases) EXPECT_EQ(Table::with_capacity(c.n).group_count(), c.groups) << c.n;
  EXPECT_DEATH(Table::with_capacity(3758096385ull), "hash table capacity overflow");
}

TEST(HandleTable, GrowsFromNothing) {
  Fixture f;
  EXPECT_FALSE(f.t.find(1, [](uint32_t) { return true; }).has_value());
  uint32_t a = f.add(0x1234);
  EXPECT_EQ(f.t.group_count(), 1u);
  EXPECT_EQ(f.t.growth_left(), 6u);
  ASSERT_TRUE(f.find(a).has_value());
  for (int i = 0; i < 6; ++i) f.add(0x1000 + i);
  EXPECT_EQ(f.t.growth_left(), 0u);
  uint32_t eighth = f.add(0x99);  // items 7 is not below half: doubles
  EXPECT_EQ(f.t.group_count(), 2u);
  for (uint32_t h = 1; h <= eighth; ++h) EXPECT_TRUE(f.find(h).has_value()) << h;
}

TEST(HandleTable, EraseInAOneGroupTableGivesRoomBack) {
  Fixture f;
  uint32_t a = f.add(5);
  f.add(6);
  uint32_t left = f.t.growth_left();
  f.t.erase(*f.find(a));
  EXPECT_EQ(f.t.growth_left(), left + 1);
  EXPECT_FALSE(f.find(a).has_value());
  EXPECT_EQ(f.t.len(), 1u);
}

TEST(HandleTable, FullGroupLeavesTombstonesThatLookupsPass) {
  Fixture f;
  f.t = Table::with_capacity(14);  // 2 groups, home group 0 for even hashes
  std::vector<uint32_t> hs;
  for (int i = 0; i < 9; ++i) hs.push_back(f.add(uint64_t(i) << 1));  // 8 fill group 0, 1 spills
  EXPECT_EQ(f.t.control_at(*f.find(hs[8])) , static_cast<uint8_t>((uint64_t(16) >> 57)));
  ASSERT_GE(*f.find(hs[8]), 8u);  // spilled to group 1
  uint64_t slot0 = *f.find(hs[0]);
  f.t.erase(slot0);
  EXPECT_EQ(f.t.control_at(slot0), 0x80);  // group 0 has no EMPTY byte
  EXPECT_TRUE(f.find(hs[8]).has_value());  // lookup passes through the full group
  EXPECT_DEATH(f.t.erase(slot0), "HandleTable::erase of an empty slot");
}

TEST(HandleTable, SameSizeRebuildDropsTombstones) {
  Fixture f;
  f.t = Table::with_capacity(14);
  std::vector<uint32_t> hs;
  for (int i = 0; i < 14; ++i) hs.push_back(f.add(uint64_t(i) << 1));
  for (int i = 0; i < 10; ++i) f.t.erase(*f.find(hs[i]));
  while (f.t.growth_left() > 0) f.add(1);  // fill odd group
  EXPECT_LT(f.t.len(), 7u);
  f.t.reserve([&](uint32_t s) { return f.hashes[s]; });
  EXPECT_EQ(f.t.group_count(), 2u);
  for (uint64_t i = 0; i < f.t.slot_count(); ++i) EXPECT_NE(f.t.control_at(i), 0x80);
  for (int i = 10; i < 14; ++i) EXPECT_TRUE(f.find(hs[i]).has_value());
}

TEST(HandleTable, SameTagIsConfirmedByTheCaller) {
  Fixture f;
  uint32_t a = f.add(0x0100000000000010ull);
  uint32_t b = f.add(0x0100000000000110ull);  // same tag, same home group in a small table
  EXPECT_EQ(*f.find(a) != *f.find(b), true);
  EXPECT_EQ(f.t.get(*f.find(b)), b);
  EXPECT_DEATH(Table().insert_unique(1, 1), "hash table insert without room");
}

}  // namespace
}  // namespace vemla
