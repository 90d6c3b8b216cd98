// Property descriptors: ToPropertyDescriptor's read order, refusals and inherited fields, the try
// form, FromPropertyDescriptor's key order, CompletePropertyDescriptor and the scoped form across
// a collection.

#include "vemla-safe/vemla_vm/ecmascript/types/property_descriptor.h"

#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"

namespace vemla {
namespace {

namespace pd = property_descriptor;
using testing_support::RealmTest;

// Fixture whose helper turns a failed conversion into text, so a test can compare the error's kind
// and message in one string.
class PropertyDescriptors : public RealmTest {
 protected:
  // Runs the collecting form, whose message for a non-object quotes the refused value; the try
  // form's wording has to be checked separately.
  std::string refusal(Value v) { return error_of(pd::to_property_descriptor(agent, v, gc)); }
};

// The refusals come from three stages: the object check before any read, the callable check as a
// getter or setter field is stored, and the clash check after the last field.
TEST_F(PropertyDescriptors, RefusalsAndTheirMessages) {
  EXPECT_EQ(refusal(Value::integer(5)), "TypeError: Property descriptor must be an object, got '5'.");
  // A symbol has to be printed by its representation here, since ECMAScript's ToString throws on
  // symbols.
  Value s = Value::heap(ValueTag::Symbol, symbols::create(heap, String::from_str(heap, "x")).id());
  EXPECT_EQ(refusal(s), "TypeError: Property descriptor must be an object, got 'Symbol(x)'.");
  Object bad_getter = object();
  put(bad_getter, "get", Value::integer(1));
  EXPECT_EQ(refusal(bad_getter.value()), "TypeError: getter is not callable");
  Object bad_setter = object();
  put(bad_setter, "set", str("no"));
  EXPECT_EQ(refusal(bad_setter.value()), "TypeError: setter is not callable");
  // The getter is callable, so both fields are stored without complaint and only the final check
  // refuses the pair.
  Object both = object();
  put(both, "get", returning("g", Value::undefined()).value());
  put(both, "value", Value::integer(1));
  EXPECT_EQ(refusal(both.value()), "TypeError: Over-defined property descriptor");
  // The try form gives a fixed text without the value: 5 is not quoted as it is above.
  auto t = pd::try_to_property_descriptor(agent, Value::integer(5));
  ASSERT_FALSE(t);
  EXPECT_EQ(agent.error_message(t.error().error), "Property descriptor must be an object");
}

// Accessors that log their own name make the order of the reads visible.
TEST_F(PropertyDescriptors, FieldsAreReadInOrderAndInherited) {
  std::vector<std::string> reads;
  Object proto = object();
  put(proto, "value", Value::integer(7));  // inherited: counts as present
  Object o = object(OrdinaryObject::from_id(proto.id()));
  // The names are defined in another order than they are read, so the expected list cannot come
  // from property creation order.
  for (std::string name : {"set", "configurable", "enumerable", "writable"}) {
    put_getter(o, key(name), function("read " + name, [&reads, name](Agent&, Value, std::span<const Value>, GcScope&) -> JsResult<Value> {
                 reads.push_back(name);
                 // The setter field must be undefined or callable: a 1 there would end the
                 // conversion with "setter is not callable" before the clash is reached. For the
                 // three flags 1 converts to true.
                 return name == "set" ? Value::undefined() : Value::integer(1);
               }));
  }
  auto d = pd::to_property_descriptor(agent, o.value(), gc);
  EXPECT_EQ(error_of(d), "TypeError: Over-defined property descriptor");
  // All four accessors ran before the refusal. The inherited value is a data property and logs
  // nothing, and get is absent.
  EXPECT_EQ(reads, (std::vector<std::string>{"enumerable", "configurable", "writable", "set"}));
  // Without the accessor field the descriptor is a data descriptor with the inherited value.
  Object plain = object(OrdinaryObject::from_id(proto.id()));
  // A non-empty string converts to true, so the flag need not be a boolean.
  put(plain, "enumerable", str("yes"));
  auto data = *pd::to_property_descriptor(agent, plain.value(), gc);
  EXPECT_EQ(data.value, std::optional<Value>(Value::integer(7)));
  EXPECT_EQ(data.enumerable, std::optional<bool>(true));
  // This tests that the optional is empty: an absent field stays absent and is not turned into
  // false.
  EXPECT_FALSE(data.writable);
  EXPECT_FALSE(data.configurable);
  // The try form answers the same for data properties and stops at a getter.
  auto tried = *pd::try_to_property_descriptor(agent, plain.value());
  EXPECT_EQ(tried.value, data.value);
  // The first field read, enumerable, is already a getter, so the try form stops there without
  // calling it.
  EXPECT_TRUE(pd::try_to_property_descriptor(agent, o.value()).error().is_gc_needed());
  // {get: undefined}: an accessor whose setter stays absent.
  Object get_undefined = object();
  put(get_undefined, "get", Value::undefined());
  auto acc = *pd::to_property_descriptor(agent, get_undefined.value(), gc);
  EXPECT_EQ(acc.get, std::optional<Value>(Value::undefined()));
  EXPECT_FALSE(acc.set);
}

TEST_F(PropertyDescriptors, FromAndCompleteDescriptors) {
  EXPECT_TRUE(pd::from_property_descriptor(agent, std::nullopt)->is_undefined());
  ordinary::PropertyDescriptor d;
  d.value = Value::integer(1);
  d.writable = false;
  // With enumerable and configurable absent this descriptor is not complete, so it is built from
  // the list of present fields and not from a remembered shape.
  Object o = Object::from_value(*pd::from_property_descriptor(agent, d));
  auto keys = *try_own_property_keys(agent, o);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].display(heap), "value");
  EXPECT_EQ(keys[1].display(heap), "writable");
  // A false flag still becomes a property, since presence is decided by the optional and not by
  // its content.
  EXPECT_EQ(try_get(agent, o, keys[1], o.value())->value, Value::boolean(false));
  // A descriptor without fields is generic and is completed as a data descriptor.
  ordinary::PropertyDescriptor empty;
  pd::complete_property_descriptor(empty);
  EXPECT_EQ(empty.value, std::optional<Value>(Value::undefined()));
  EXPECT_EQ(empty.writable, std::optional<bool>(false));
  EXPECT_EQ(empty.enumerable, std::optional<bool>(false));
  EXPECT_EQ(empty.configurable, std::optional<bool>(false));
  ordinary::PropertyDescriptor getter_only;
  getter_only.get = returning("f", Value::undefined()).value();
  pd::complete_property_descriptor(getter_only);
  EXPECT_EQ(getter_only.set, std::optional<Value>(Value::undefined()));
  // Value and writable stay absent, otherwise the completed accessor would also count as a data
  // descriptor.
  EXPECT_FALSE(getter_only.value);
  EXPECT_FALSE(getter_only.writable);
}

TEST_F(PropertyDescriptors, ScopedDescriptorSurvivesACollection) {
  // The results are dropped, which leaves unrooted strings ahead of the value for the collection
  // to deal with.
  for (int i = 0; i < 40; ++i) String::from_str(heap, "garbage before the value " + std::to_string(i));
  // The scope must be open before the scoped descriptor is made, because its slots belong to the
  // innermost scope.
  NativeScope scope(heap);
  ordinary::PropertyDescriptor d;
  d.value = str("a value made on the heap");
  d.enumerable = true;
  pd::ScopedPropertyDescriptor kept(heap, d);
  collect(gc);
  // The value is read back through the slots; the copy in d is not rooted and must not be used
  // after the collection.
  ordinary::PropertyDescriptor back = kept.get(heap);
  EXPECT_EQ(text(*back.value), "a value made on the heap");
  EXPECT_EQ(back.enumerable, std::optional<bool>(true));
  EXPECT_FALSE(back.writable);
  // Reading with get left the slots in place, so take can still return the value; it releases
  // them, which makes it the last use.
  EXPECT_EQ(text(*kept.take(heap).value), "a value made on the heap");
}

}  // namespace
}  // namespace vemla
