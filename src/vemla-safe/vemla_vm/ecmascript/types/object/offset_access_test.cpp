// Reads and writes at cached offsets over the kinds: data, read-only and accessor properties of
// ordinary objects, an absent property added to a fresh Map's new backing object or refused by a
// non-extensible object, a proxy handed back, and virtual properties (a function's "length" and
// "name") answered through the kind instead of ending the engine.

#include "vemla-safe/vemla_vm/ecmascript/types/object/offset_access.h"

#include <gtest/gtest.h>

#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/map/map.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/test_realm.h"

namespace vemla {
namespace {

class OffsetAccess : public ::testing::Test, protected testing_realm::TestRealmAgent {
 protected:
  uint16_t offset_of(Object o, PropertyKey k) {
    return static_cast<uint16_t>(*ordinary::find_own_offset(heap(), *get_backing_object(heap(), o), k));
  }
};

TEST_F(OffsetAccess, OrdinaryPropertiesByKind) {
  Object o = Object::ordinary(*ordinary::create_object(heap(), intrinsics.object_prototype(), {}));
  const Value getter = Value::heap(ValueTag::BuiltinFunction, intrinsics.builtin_function_base);
  ASSERT_TRUE(*try_define_own_property(agent, o, key("data"), PropertyDescriptor::data(Value::integer(1))));
  ASSERT_TRUE(*try_define_own_property(agent, o, key("ro"),
                                       PropertyDescriptor{Value::integer(2), false, std::nullopt, std::nullopt, true, true}));
  ASSERT_TRUE(*try_define_own_property(agent, o, key("acc"),
                                       PropertyDescriptor{std::nullopt, std::nullopt, getter, Value::undefined(), true, true}));
  struct Row {
    const char* key;
    TryGetResult::Kind read;
    SetResult::Kind write;
  };
  const Row rows[] = {{"data", TryGetResult::Kind::Value, SetResult::Kind::Done},
                      {"ro", TryGetResult::Kind::Value, SetResult::Kind::Unwritable},
                      {"acc", TryGetResult::Kind::Get, SetResult::Kind::Accessor}};
  for (const Row& r : rows) {
    PropertyKey k = key(r.key);
    uint16_t w = offset_of(o, k);
    EXPECT_EQ(get_own_property_at_offset(agent, o, k, w)->kind, r.read) << r.key;
    EXPECT_EQ(set_at_offset(agent, o, WriteRecord{o.value(), k, Value::integer(9)}, w)->kind, r.write) << r.key;
  }
  EXPECT_EQ(try_get(agent, o, key("data"), o.value())->value, Value::integer(9));
  EXPECT_EQ(try_get(agent, o, key("ro"), o.value())->value, Value::integer(2));
  EXPECT_EQ(get_own_property_at_offset(agent, o, key("acc"), offset_of(o, key("acc")))->function, getter);
}

TEST_F(OffsetAccess, AbsentPropertiesAreAddedToTheOwner) {
  // A fresh Map gets its backing object for the new property.
  Object m = Object::make(ValueTag::Map, map::create(heap()).id());
  auto r = set_at_offset(agent, m, WriteRecord{m.value(), key("x"), Value::integer(4)}, kCacheMissingBit);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->kind, SetResult::Kind::Done);
  ASSERT_TRUE(get_backing_object(heap(), m));
  EXPECT_EQ(get_own_property_at_offset(agent, m, key("x"), offset_of(m, key("x")))->value, Value::integer(4));
  // A non-extensible owner refuses it.
  ASSERT_TRUE(*try_prevent_extensions(agent, m));
  EXPECT_EQ(set_at_offset(agent, m, WriteRecord{m.value(), key("y"), Value::integer(4)}, kCacheMissingBit)->kind,
            SetResult::Kind::Unwritable);
}

TEST_F(OffsetAccess, ProxiesAndVirtualProperties) {
  Object target = Object::ordinary(*ordinary::create_object(heap(), intrinsics.object_prototype(), {}));
  Object p = Object::make(ValueTag::Proxy, proxy::create(heap(), target, target).id());
  EXPECT_EQ(get_own_property_at_offset(agent, p, key("x"), 0)->kind, TryGetResult::Kind::Proxy);
  EXPECT_EQ(set_at_offset(agent, p, WriteRecord{p.value(), key("x"), Value::integer(1)}, 0)->kind,
            SetResult::Kind::Proxy);
  // A function on the chain of a global or with object: its "name" and "length" under the
  // custom bit are the kind's own answers (read-only: the write is refused, nothing ends).
  Object f = Object::make(ValueTag::BuiltinFunction,
                          builtin_function::create(agent, testing_realm::kPlaceholderBehaviour,
                                                   Value::try_from_str("fn").value(), 3)
                              .id());
  EXPECT_EQ(get_own_property_at_offset(agent, f, key("length"), kOffsetCustomBit)->value, Value::integer(3));
  EXPECT_EQ(get_own_property_at_offset(agent, f, key("name"), kOffsetCustomBit | 1)->value, Value::try_from_str("fn").value());
  EXPECT_EQ(set_at_offset(agent, f, WriteRecord{f.value(), key("name"), Value::integer(1)}, kOffsetCustomBit | 1)->kind,
            SetResult::Kind::Unwritable);
  EXPECT_FALSE(get_backing_object(heap(), f));
}

}  // namespace
}  // namespace vemla
