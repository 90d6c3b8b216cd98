/*
 * Checks that typed handles keep a string, a key and an object reachable through a collection and
 * return them in their own type with their new ids. A private name cannot be put in such a handle
 * and ends in a fault.
 */
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

#include <gtest/gtest.h>

#include "vemla-safe/vemla_vm/ecmascript/types/symbol.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/fault_of_for_tests.h"

namespace vemla {
namespace {

// Typed handles read their own type back after collections that moved the records.
TEST(TypedScoped, KeysObjectsAndStringsSurviveCollections) {
  Heap heap;
  GcScope gc = heap.gc_scope();
  NativeScope scope(heap);
  // Garbage in front of every record, so the collection moves what is rooted.
  for (int i = 0; i < 10; ++i) {
    (void)String::from_str(heap, "garbage string number " + std::to_string(i));
    (void)symbols::create(heap, std::nullopt);
    (void)heap.create_object(ObjectShape::from_id(1), {});
  }
  String text = String::from_str(heap, "a string long enough for the heap");
  PropertyKey sym = PropertyKey::from(symbols::create(heap, std::nullopt));
  OrdinaryObject o = heap.create_object(ObjectShape::from_id(1), {});
  Scoped<String> s(heap, text);
  Scoped<PropertyKey> k(heap, sym);
  // -5 is held in the key word itself, so the collection has nothing to renumber and the same key
  // must come back.
  Scoped<PropertyKey> inline_key(heap, *PropertyKey::try_from(-5));
  Scoped<Object> obj(heap, Object::ordinary(o));
  heap_gc(heap, gc, {});
  // From here on the records are read through the handles, because text, sym and o still hold ids
  // from before the collection.
  Value text_value = s.get(heap).value();
  EXPECT_EQ(heap.string_bytes(text_value), "a string long enough for the heap");
  EXPECT_TRUE(k.get(heap).is_symbol());
  EXPECT_NE(k.get(heap).raw(), sym.raw());  // renumbered
  EXPECT_EQ(inline_key.get(heap), *PropertyKey::try_from(-5));
  EXPECT_EQ(obj.get(heap).kind(), ValueTag::Object);
  // Ten garbage objects came first; with them gone the one survivor takes id 1.
  EXPECT_EQ(obj.get(heap).id(), 1u);
  EXPECT_EQ(heap.object_count(), 1u);
}

TEST(TypedScopedDeathTest, PrivateNamesAreNotRooted) {
  Heap heap;
  NativeScope scope(heap);
  EXPECT_NE(::vemla::testing_support::fault_of([&] { Scoped<PropertyKey>(heap, PropertyKey::private_name(3)); }).find("a private name rooted as a value"), std::string::npos);
}

}  // namespace
}  // namespace vemla
