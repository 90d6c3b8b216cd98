// Builders: descriptor kinds of the property rows, exact counts, duplicate keys.

#include <gtest/gtest.h>

#include "vemla-safe/vemla_vm/ecmascript/builders/builders.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/test_realm.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/fault_of_for_tests.h"

namespace vemla {
namespace {

// Checks the packing alone, without an agent or heap: an integer key and an integer value are
// enough, since the kind depends on the three flags only.
TEST(Builders, DescriptorKindsOfRows) {
  struct Case {
    bool writable, enumerable, configurable;
    uint8_t kind;
  };
  // All eight flag combinations. Only the first gives 24; the other writable rows give 1 to 3 and
  // the read-only rows 4 to 7.
  const Case cases[] = {{true, true, true, 24}, {true, true, false, 1}, {true, false, true, 2}, {true, false, false, 3},
                        {false, true, true, 4}, {false, true, false, 5}, {false, false, true, 6}, {false, false, false, 7}};
  for (const Case& c : cases) {
    PropertyKey k = *PropertyKey::try_from(0);
    EXPECT_EQ(builders::value_property(k, Value::integer(1), c.writable, c.enumerable, c.configurable).kind, c.kind);
  }
}

// Both rows share one behaviour, so they differ just in name and length; the order of rows is what
// the next test expects back.
const builders::MethodRow kMethods[] = {
    {"first", 0, &testing_realm::kPlaceholderBehaviour},
    {"second", 1, &testing_realm::kPlaceholderBehaviour},
};

TEST(Builders, MethodsInDeclaredOrderWithTheirDescriptors) {
  HostHooks hooks;
  Agent agent(AgentOptions{}, hooks);
  Intrinsics in = testing_realm::enter_test_realm(agent);
  Heap& heap = agent.heap();
  OrdinaryObject slot = builders::new_uninitialised(heap);
  PropertyKey proto_key = PropertyKey::from_str(heap, "prototype");
  // One read-only extra with every flag off, so that its descriptor differs from a method's in
  // writable and configurable.
  builders::PropertyDefinition extra[] = {
      builders::value_property(proto_key, Value::integer(1), false, false, false)};
  builders::build_object_with_methods(agent, slot, Object::ordinary(in.object_prototype()), kMethods, extra, Realm());
  Object o = Object::ordinary(slot);
  std::vector<std::string> keys;
  // The keys are copied into a vector that the loop keeps alive until its end.
  for (PropertyKey k : std::vector<PropertyKey>(*try_own_property_keys(agent, o))) keys.push_back(k.display(heap));
  EXPECT_EQ(keys, (std::vector<std::string>{"first", "second", "prototype"}));
  // A method: writable, not enumerable, configurable (kind 2); "prototype": kind 7.
  auto m = *try_get_own_property(agent, o, PropertyKey::from_str(heap, "second"));
  EXPECT_EQ(m->writable, true);
  EXPECT_EQ(m->enumerable, false);
  EXPECT_EQ(m->configurable, true);
  auto p = *try_get_own_property(agent, o, proto_key);
  EXPECT_EQ(p->writable, false);
  EXPECT_EQ(p->enumerable, false);
  EXPECT_EQ(p->configurable, false);
  EXPECT_EQ(*try_get_prototype_of(agent, o), Object::ordinary(in.object_prototype()));
}

// fault_of yields the fault's text, and each case searches it for the expected words.
TEST(BuildersDeathTest, CapacityAndDuplicates) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The first add fills the single place and the second faults. Both definitions have the same
  // default key, which does not matter here: add checks the count, not the keys.
  EXPECT_NE(::vemla::testing_support::fault_of([&] { builders::PropertyList list(1, "BuiltinFunctionBuilder::with_property_capacity value exceeded");
        list.add(builders::PropertyDefinition{});
        list.add(builders::PropertyDefinition{}); }).find("with_property_capacity value exceeded"), std::string::npos);
  EXPECT_NE(::vemla::testing_support::fault_of([&] { HostHooks hooks;
        Agent agent(AgentOptions{}, hooks);
        Heap& heap = agent.heap();
        OrdinaryObject slot = builders::new_uninitialised(heap);
        // Capacity 2 matches the two adds, so the list passes the exactly-full check and reaches
        // the search for duplicates.
        builders::PropertyList list(2, "overflow");
        PropertyKey k = PropertyKey::from_str(heap, "twice");
        list.add(builders::value_property(k, Value::integer(1), true, true, true));
        // The value differs from the first on purpose of the case: equal keys alone are enough for
        // the fault, which comes before a shape is made.
        list.add(builders::value_property(k, Value::integer(2), true, true, true));
        builders::create_intrinsic_backing_object(agent, slot, std::nullopt, list, true); }).find("Duplicate key found: twice"), std::string::npos);
}

}  // namespace
}  // namespace vemla
