#include "vemla-safe/vemla_vm/heap/element_array/element_descriptor.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vemla {
namespace {

using G = ElementDescriptorGroup;

// Stand-in function words: the map only keeps them.
const Value kGetter = Value::heap(ValueTag::BuiltinFunction, 7);
const Value kSetter = Value::heap(ValueTag::BuiltinFunction, 9);

TEST(ElementDescriptor, KindsOfPropertyDescriptors) {
  struct Case {
    const char* what;
    DescriptorFields fields;
    std::optional<uint8_t> kind;  // none: a plain data element
  };
  const Case cases[] = {
      {"writable, enumerable, configurable", {std::nullopt, std::nullopt, true, true, true}, std::nullopt},
      {"writable, enumerable", {std::nullopt, std::nullopt, true, true, false}, 1},
      {"writable, configurable", {std::nullopt, std::nullopt, true, false, true}, 2},
      {"writable only", {std::nullopt, std::nullopt, true, false, false}, 3},
      {"read-only, all flags", {std::nullopt, std::nullopt, false, true, true}, 4},
      {"writable absent counts read-only", {std::nullopt, std::nullopt, std::nullopt, false, false}, 7},
      {"get and set undefined", {Value::undefined(), Value::undefined(), std::nullopt, true, true}, 8},
      {"set undefined alone", {std::nullopt, Value::undefined(), true, false, true}, 10},
      {"getter alone", {kGetter, std::nullopt, std::nullopt, true, true}, 12},
      {"getter, set undefined", {kGetter, Value::undefined(), std::nullopt, false, false}, 15},
      {"setter alone", {std::nullopt, kSetter, std::nullopt, true, false}, 17},
      {"getter and setter, writable ignored", {kGetter, kSetter, true, false, true}, 22},
  };
  for (const Case& c : cases) {
    auto d = ElementDescriptor::of_property_descriptor(c.fields);
    ASSERT_EQ(d.has_value(), c.kind.has_value()) << c.what;
    if (!d) continue;
    EXPECT_EQ(d->kind(), *c.kind) << c.what;
    EXPECT_EQ(d->enumerable(), c.fields.enumerable) << c.what;
    EXPECT_EQ(d->configurable(), c.fields.configurable) << c.what;
    EXPECT_EQ(d->blocks_write(), *c.kind >= 4) << c.what;
  }
  auto both = *ElementDescriptor::of_property_descriptor({kGetter, kSetter, std::nullopt, true, true});
  EXPECT_EQ(both.getter_function(), kGetter);
  EXPECT_EQ(both.setter_function(), kSetter);
  auto set_only = *ElementDescriptor::of_property_descriptor({std::nullopt, kSetter, std::nullopt, true, true});
  EXPECT_EQ(set_only.getter_function(), std::nullopt);
  EXPECT_EQ(set_only.setter_function(), kSetter);
  // The collector sees exactly the functions held.
  int seen = 0;
  both.for_each_function([&](Value& v) { v = Value::heap(ValueTag::BuiltinFunction, 1), ++seen; });
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(both.getter_function(), Value::heap(ValueTag::BuiltinFunction, 1));
  seen = 0;
  ElementDescriptor::make(G::ReadOnlyData, true, true).for_each_function([&](Value&) { ++seen; });
  EXPECT_EQ(seen, 0);
}

ElementDescriptor read_only(bool enumerable) { return ElementDescriptor::make(G::ReadOnlyData, enumerable, true); }

std::vector<uint32_t> sorted_positions(const ElementDescriptorMap& m) {
  std::vector<uint32_t> out;
  for (const auto& e : m.entries()) out.push_back(e.first);
  std::sort(out.begin(), out.end());
  return out;
}

TEST(ElementDescriptorMap, NinthEntryTurnsTheListIntoATable) {
  ElementDescriptorMap m;
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(m.insert(i * 3, read_only(true)), std::nullopt);
  EXPECT_FALSE(m.is_table());
  // Replacing keeps the form and answers the old descriptor.
  EXPECT_EQ(m.insert(3, read_only(false)), read_only(true));
  EXPECT_FALSE(m.is_table());
  EXPECT_EQ(m.insert(100, read_only(true)), std::nullopt);
  ASSERT_TRUE(m.is_table());
  EXPECT_EQ(m.len(), 9u);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_TRUE(m.contains_key(i * 3)) << i;
  EXPECT_EQ(*m.get(3), read_only(false));
  EXPECT_EQ(m.get(4), nullptr);
  // Removing never turns it back.
  for (uint32_t i = 0; i < 8; ++i) EXPECT_TRUE(m.remove(i * 3).has_value());
  EXPECT_EQ(m.remove(0), std::nullopt);
  EXPECT_TRUE(m.is_table());
  EXPECT_EQ(sorted_positions(m), std::vector<uint32_t>{100});
  // Many entries grow the table.
  for (uint32_t i = 0; i < 1000; ++i) m.insert(i, read_only(i % 2 == 0));
  EXPECT_EQ(m.len(), 1000u);  // 100 was there already
  EXPECT_EQ(*m.get(999), read_only(false));
  ElementDescriptorMap copy = m;
  EXPECT_TRUE(copy.is_table());
  EXPECT_EQ(sorted_positions(copy), sorted_positions(m));
  EXPECT_EQ(*copy.get(998), read_only(true));
}

TEST(ElementDescriptorMap, CapacityPicksTheForm) {
  EXPECT_FALSE(ElementDescriptorMap::with_capacity(0).is_table());
  EXPECT_FALSE(ElementDescriptorMap::with_capacity(8).is_table());
  EXPECT_TRUE(ElementDescriptorMap::with_capacity(9).is_table());
  ElementDescriptorMap m = ElementDescriptorMap::with_capacity(9);
  m.reserve(50);
  for (uint32_t i = 0; i < 59; ++i) m.insert(i, read_only(true));
  EXPECT_EQ(m.len(), 59u);
}

TEST(ElementDescriptorMap, TakeAboveInBothForms) {
  for (uint32_t count : {6u, 20u}) {
    ElementDescriptorMap m;
    // Inserted out of order: the list keeps stored order for what it keeps and what it gives.
    for (uint32_t i = 0; i < count; ++i) m.insert((i * 7) % count, read_only(true));
    EXPECT_EQ(m.is_table(), count > 8);
    std::vector<ElementDescriptorMap::Entry> above = m.take_above(2);
    std::vector<uint32_t> taken;
    for (const auto& e : above) taken.push_back(e.first);
    if (!m.is_table()) {
      EXPECT_EQ(taken, (std::vector<uint32_t>{3, 4, 5})) << count;  // i * 7 mod 6 stores 0..5 in order
      EXPECT_EQ(m.entries().size(), 3u);
    }
    std::sort(taken.begin(), taken.end());
    std::vector<uint32_t> want;
    for (uint32_t i = 3; i < count; ++i) want.push_back(i);
    EXPECT_EQ(taken, want) << count;
    EXPECT_EQ(sorted_positions(m), (std::vector<uint32_t>{0, 1, 2})) << count;
    EXPECT_TRUE(m.take_above(2).empty());
  }
}

TEST(ElementDescriptorMap, ListRemovalKeepsOrder) {
  ElementDescriptorMap m;
  for (uint32_t i : {5u, 1u, 4u, 2u}) m.insert(i, read_only(true));
  m.remove(1);
  std::vector<uint32_t> order;
  for (const auto& e : m.entries()) order.push_back(e.first);
  EXPECT_EQ(order, (std::vector<uint32_t>{5, 4, 2}));
}

}  // namespace
}  // namespace vemla
