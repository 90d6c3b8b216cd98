// Enumeration and copying of own properties: key order, skipped symbols and non-enumerables,
// getters called once (also when one collects), and object rest with excluded keys.

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/enumeration.h"

#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy.h"

namespace vemla {
namespace {

namespace ops = operations_on_objects;
using testing_support::RealmTest;

// Enumerates and copies properties of ordinary objects and proxies, and compares keys, values and
// getter calls with what a script would see. When values are wanted, a getter cannot be finished
// in the try phase, so the enumeration moves to its full phase at that key and stays there. Tests
// that place a getter between data properties therefore cover both phases and the handover in one
// call. A collection may renumber objects, so the tests that collect keep what they need later in
// a Scoped and read it again.
class Enumeration : public RealmTest {
 protected:
  std::vector<std::string> displays(const std::vector<PropertyKey>& keys) {
    std::vector<std::string> out;
    for (PropertyKey k : keys) out.push_back(k.display(heap));
    return out;
  }
  // "key=value" per entry Array.
  std::vector<std::string> entries(Object o) {
    auto list = ops::enumerable_own_entries(agent, o, gc);
    // A failure becomes a single line of error text, so it shows up in the comparison instead of
    // ending in a bad dereference.
    if (!list) return {error_of(list)};
    std::vector<std::string> out;
    for (Value pair : list->take_values(heap)) {
      // Each entry is a two-element Array with the key in slot 0 and the value in slot 1.
      auto slots = array::as_slice(heap, Array::from_id(pair.heap_id()));
      Value v = slots[1];
      out.push_back(text(slots[0]) + "=" + (v.tag() == ValueTag::Integer ? std::to_string(v.integer_value()) : text(v)));
    }
    return out;
  }
  // The counter is captured by reference and must outlive the getter. The result sits in a native
  // closure that a collection does not update, so it should be a value such as an integer, which
  // has no place in the heap.
  Object counting_getter(const std::string& name, int& calls, Value result) {
    return function(name, [&calls, result](Agent&, Value, std::span<const Value>, GcScope&) -> JsResult<Value> {
      ++calls;
      return result;
    });
  }
};

TEST_F(Enumeration, KeysInLanguageOrder) {
  Object o = object();
  put(o, "b", Value::integer(1));
  put(o, *PropertyKey::try_from(2), Value::integer(1));
  put(o, "a", Value::integer(1));
  put(o, *PropertyKey::try_from(1), Value::integer(1));
  // Array indices end at 4294967294, so neither -1 nor 4294967295 counts as one. Both are listed
  // after the sorted indices 1 and 2, in creation order with the string keys "b" and "a".
  put(o, *PropertyKey::try_from(-1), Value::integer(1));
  put(o, *PropertyKey::try_from(4294967295), Value::integer(1));
  put(o, PropertyKey::from(symbols::create(heap, std::nullopt)), Value::integer(1));
  // The false in this descriptor makes the property non-enumerable, so "hidden" is missing from
  // the expected keys.
  ordinary::PropertyDescriptor hidden{Value::integer(1), true, std::nullopt, std::nullopt, false, true};
  ASSERT_TRUE(*try_define_own_property(agent, o, key("hidden"), hidden));
  EXPECT_EQ(displays(*ops::enumerable_own_keys(agent, o, gc)),
            (std::vector<std::string>{"1", "2", "b", "a", "-1", "4294967295"}));
  ScopedCollection serial = *ops::enumerable_own_keys_for_serialize(agent, o, gc);
  // Six keys as above: the symbol and the hidden property are left out here too.
  EXPECT_EQ(serial.take_keys(heap).size(), 6u);
}

TEST_F(Enumeration, EntriesCallGettersOnce) {
  int calls = 0;
  Object o = object();
  put(o, "a", Value::integer(1));
  // The try phase handles "a", stops at "b" without calling the getter, and the full phase handles
  // "b" and "c". A second call would mean that the handover had processed "b" twice.
  put_getter(o, key("b"), counting_getter("b", calls, Value::integer(2)));
  put(o, "c", Value::integer(3));
  EXPECT_EQ(entries(o), (std::vector<std::string>{"a=1", "b=2", "c=3"}));
  EXPECT_EQ(calls, 1);
  // Listing keys needs only the enumerable flag and no value, so the getter is not called and the
  // count stays at one.
  EXPECT_EQ(displays(*ops::enumerable_own_keys(agent, o, gc)), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(calls, 1);
}

// A getter that collects moves keys and values: the entries after it are still right.
TEST_F(Enumeration, EntriesSurviveACollectionInAGetter) {
  Object o = object();
  // Nothing holds these strings, so the collection in the getter drops them, and the keys and
  // values made after them move.
  for (int i = 0; i < 40; ++i) String::from_str(heap, "garbage before the object " + std::to_string(i));
  put(o, "first key text", str("first value text"));
  put_getter(o, key("collecting getter"), function("collects", [this](Agent&, Value, std::span<const Value>, GcScope& scope) -> JsResult<Value> {
               collect(scope);
               return str("made after the collection");
             }));
  put(o, "last key text", str("last value text"));
  NativeScope scope(heap);
  // The plain handle o is still valid for the first call, as nothing has collected yet. After that
  // call only the rooted one may be used.
  Scoped<Object> rooted(heap, o);
  EXPECT_EQ(entries(o), (std::vector<std::string>{"first key text=first value text",
                                                 "collecting getter=made after the collection",
                                                 "last key text=last value text"}));
  EXPECT_EQ(displays(*ops::enumerable_own_keys(agent, rooted.get(heap), gc)),
            (std::vector<std::string>{"first key text", "collecting getter", "last key text"}));
}

// A proxy whose ownKeys and getOwnPropertyDescriptor traps collect, each after dropping proxies
// and strings made before the proxy or its keys: each of the first two collections renumbers the
// proxy, so the enumeration must read it again after each trap.
TEST_F(Enumeration, ProxyTrapsThatCollectRenumberTheProxy) {
  for (int i = 0; i < 40; ++i) {
    proxy::create(heap, object(), object());  // garbage at the ownKeys trap's collection
    String::from_str(heap, "garbage before the keys " + std::to_string(i));
  }
  NativeScope scope(heap);
  // Kept until the descriptor trap drops them before its collection.
  ScopedCollection kept = ScopedCollection::scope_values(heap, {});
  for (int i = 0; i < 40; ++i) kept.push(heap, Value::heap(ValueTag::Proxy, proxy::create(heap, object(), object()).id()));
  Object target = object();
  put(target, "first key text", str("first value text"));
  put(target, "second key text", str("second value text"));
  Object handler = object();
  put(handler, "ownKeys",
      function("ownKeys", [this, &kept](Agent&, Value, std::span<const Value>, GcScope& gc_scope) -> JsResult<Value> {
        // Collecting comes first, so the key strings and the list built below are made afterwards
        // and cannot go stale in these local variables.
        collect(gc_scope);
        // These strings are made before the keys, so when the descriptor trap drops them the
        // returned keys move along with the proxy.
        for (int i = 0; i < 40; ++i) kept.push(heap, str("kept before the keys " + std::to_string(i)));
        Value keys[] = {str("first key text"), str("second key text")};
        auto list = ops::create_array_from_list(agent, keys);
        if (!list) return zw::Err(list.error());
        return Value::heap(ValueTag::Array, list->id());
      }).value());
  put(handler, "getOwnPropertyDescriptor",
      function("getOwnPropertyDescriptor",
               [this, &kept](Agent&, Value, std::span<const Value>, GcScope& gc_scope) -> JsResult<Value> {
                 // Emptying the list releases the 40 proxies and the 40 strings together. On later
                 // calls the list may already be empty, and the collection then has nothing from
                 // it to free.
                 kept.entry(heap).values.clear();
                 collect(gc_scope);
                 Object d = object();
                 // This text differs from the target's values. If an entry took its value from the
                 // descriptor instead of [[Get]], "from the trap" would appear in the result.
                 put(d, "value", str("from the trap"));
                 put(d, "writable", Value::boolean(true));
                 put(d, "enumerable", Value::boolean(true));
                 put(d, "configurable", Value::boolean(true));
                 return d.value();
               }).value());
  Scoped<Object> p(heap, Object::make(ValueTag::Proxy, proxy::create(heap, target, handler).id()));
  // Entries read each value through the proxy's [[Get]] (the target's value) after the
  // descriptor trap collected.
  EXPECT_EQ(entries(p.get(heap)),
            (std::vector<std::string>{"first key text=first value text", "second key text=second value text"}));
  // Without values the descriptor trap still runs for each key, since that is how enumerability is
  // found, so the proxy has to survive the collections here as well.
  EXPECT_EQ(displays(*ops::enumerable_own_keys(agent, p.get(heap), gc)),
            (std::vector<std::string>{"first key text", "second key text"}));
}

TEST_F(Enumeration, CopyDataPropertiesSkipsExcludedKeys) {
  int excluded_calls = 0, getter_calls = 0;
  Value seen_this;
  Object source = object();
  // Exclusion is tested before the property is looked at, so this getter must not run; its count
  // is expected to stay at zero.
  put_getter(source, key("a"), counting_getter("a", excluded_calls, Value::integer(1)));
  put(source, "b", Value::integer(2));
  Symbol s = symbols::create(heap, String::from_str(heap, "s"));
  put(source, PropertyKey::from(s), Value::integer(3));
  // Records the receiver, which must be the source and not the new object.
  put_getter(source, key("g"), function("g", [&](Agent&, Value self, std::span<const Value>, GcScope&) -> JsResult<Value> {
               ++getter_calls;
               seen_this = self;
               return Value::integer(4);
             }));
  ScopedCollection excluded = ScopedCollection::scope_key_set(heap, PropertyKeySet());
  excluded.insert(heap, key("a").raw());
  // "a" is skipped and "b" is gathered in the try phase. The getter "g" ends that phase, so the
  // new object is created with "b" alone, and "g" and the symbol are added in the full phase.
  Object rest = *ops::copy_data_properties(agent, source, &excluded, gc);
  EXPECT_EQ(displays(*try_own_property_keys(agent, rest)), (std::vector<std::string>{"b", "g", "Symbol(\"s\")"}));
  EXPECT_EQ(excluded_calls, 0);
  EXPECT_EQ(getter_calls, 1);
  EXPECT_EQ(seen_this, source.value());
  // The copy holds the getter's result as a plain data value, not the getter itself.
  EXPECT_EQ(try_get(agent, rest, key("g"), rest.value())->value, Value::integer(4));
  EXPECT_EQ(**try_get_prototype_of(agent, rest), object_prototype());
  // Without an excluded set every enumerable property is copied.
  EXPECT_EQ(try_own_property_keys(agent, *ops::copy_data_properties(agent, source, nullptr, gc))->size(), 4u);
}

}  // namespace
}  // namespace vemla
