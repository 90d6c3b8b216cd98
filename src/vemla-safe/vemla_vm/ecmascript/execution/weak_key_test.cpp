/*
 * Checks which values can be held weakly and that registered symbols outlive a collection. The
 * first test runs values through WeakKey::try_from and compares the TypeError text for the refused
 * ones. The second looks a registered symbol up again after the collector has rewritten the
 * registry's two maps.
 */
#include "vemla-safe/vemla_vm/ecmascript/execution/weak_key.h"

#include <gtest/gtest.h>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/symbol.h"

namespace vemla {
namespace {

TEST(WeakKey, ObjectsAndUnregisteredSymbolsOnly) {
  HostHooks hooks;
  GcAgent ga({}, hooks);
  Agent& a = ga.agent();
  const Value object = Value::heap(ValueTag::Object, a.heap().create_object(ObjectShape::from_id(1), {}).id());
  const Symbol unique = symbols::create(a.heap(), String::try_from_text("u"));
  const Symbol registered = symbols::create(a.heap(), String::try_from_text("k"));
  // Registration alone makes the difference: both symbols are created the same way, but only this
  // one's id enters the registry's symbol map, which try_from consults.
  a.global_symbol_registry.add(*Value::try_from_str("k"), registered);
  const Value unique_v = Value::heap(ValueTag::Symbol, unique.id());
  const Value registered_v = Value::heap(ValueTag::Symbol, registered.id());

  EXPECT_TRUE(WeakKey::try_from(a.global_symbol_registry, object));
  EXPECT_EQ(WeakKey::try_from(a.global_symbol_registry, object)->to_object(), object);
  ASSERT_TRUE(WeakKey::try_from(a.global_symbol_registry, unique_v));
  // A symbol key is accepted, yet to_object gives none for it, so callers must not read none as a
  // refusal.
  EXPECT_EQ(WeakKey::try_from(a.global_symbol_registry, unique_v)->to_object(), std::nullopt);
  EXPECT_FALSE(WeakKey::try_from(a.global_symbol_registry, registered_v));

  struct Case {
    Value value;
    const char* text;
  };
  const Case cases[] = {
      {Value::integer(1), "1 is not a non-null object or unique symbol"},
      {Value::undefined(), "undefined is not a non-null object or unique symbol"},
      {Value::null(), "null is not a non-null object or unique symbol"},
      {Value::boolean(true), "true is not a non-null object or unique symbol"},
      {*Value::try_from_f64(1.5), "1.5 is not a non-null object or unique symbol"},
      {*Value::try_from_str("str"), "str is not a non-null object or unique symbol"},
      {Value::small_bigint(-12), "-12 is not a non-null object or unique symbol"},
      {registered_v, "Symbol(k) is not a non-null object or unique symbol"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(WeakKey::try_from(a.global_symbol_registry, c.value)) << c.text;
    // The error comes back as a return value, and its message is read through the agent. For -12
    // the display text is the plain decimal digits, with no BigInt suffix.
    JsError e = throw_invalid_weak_target(a, c.value);
    EXPECT_EQ(e.kind, ErrorKind::TypeError);
    EXPECT_EQ(a.error_message(e), c.text);
  }
}

TEST(WeakKey, TheRegistryKeepsItsSymbolsAcrossCollections) {
  HostHooks hooks;
  GcAgent ga({}, hooks);
  Agent& a = ga.agent();
  (void)symbols::create(a.heap(), String::try_from_text("garbage"));
  // Fourteen bytes cannot fit in a 64-bit value word, so this key is a heap string that the
  // collector has to mark and rewrite.
  const Value key = Value::heap(ValueTag::String, a.heap().alloc_str("a registry key").id());
  const Symbol s = symbols::create(a.heap(), String::try_from(key));
  a.global_symbol_registry.add(key, s);
  // Counted with the unreferenced symbol included, so exactly one fewer must remain after the
  // collection.
  const size_t symbols_before = a.heap().symbol_count();
  ga.gc();
  EXPECT_EQ(a.heap().symbol_count(), symbols_before - 1);
  // The handles taken before the collection may be out of date. Heap strings are interned, so
  // allocating the same text yields the key word the registry now holds.
  const Value moved_key = Value::heap(ValueTag::String, a.heap().alloc_str("a registry key").id());
  std::optional<Symbol> found = a.global_symbol_registry.find(moved_key);
  ASSERT_TRUE(found);
  EXPECT_TRUE(a.global_symbol_registry.is_registered(*found));
  EXPECT_EQ(a.global_symbol_registry.key_for(*found), moved_key);
}

}  // namespace
}  // namespace vemla
