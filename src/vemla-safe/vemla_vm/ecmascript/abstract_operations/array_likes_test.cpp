// Array-likes, constructors and instances: the argument-list cap, holes (read through the
// prototype once it has elements), accessors, lengths, SpeciesConstructor's table, instanceof
// through bound functions, interrupted prototype walks and CreateArrayFromList under an
// exhausted heap.

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"

#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/bound_function/bound_function.h"

namespace vemla {
namespace {

namespace ops = operations_on_objects;
using testing_support::RealmTest;

// Runs the array-like, species and instanceof operations in the realm that RealmTest sets up, and
// checks either the returned value or the text that error_of gives for a failed result. The
// fixture builds its arrays with create_array_from_list, so most tests here depend on that
// operation too. Plain objects with a length property stand beside real arrays, because the
// operations treat the two differently. Failures are compared as whole messages, so rewording an
// error in the engine means updating the tests here.
class ArrayLikes : public RealmTest {
 protected:
  // The result is dereferenced unchecked, so n must be a size the heap can hold. Each slot holds
  // the integer 1, so the array starts without holes.
  Object array_of_length(uint32_t n) {
    std::vector<Value> values(n, Value::integer(1));
    return Object::make(ValueTag::Array, ops::create_array_from_list(agent, values)->id());
  }
  Object array_prototype() { return intrinsic_default_proto(agent, ProtoIntrinsics::Array); }
  Object array_constructor() {
    return Object::make(ValueTag::BuiltinFunction, current_intrinsics(agent).array_constructor().id());
  }
  // Puts the value on a plain object, not an Array, so the length property is really read and
  // converted. Success and failure both come back as text, which lets one comparison cover either
  // outcome.
  std::string length_of(Value length) {
    Object o = object();
    put(o, "length", length);
    auto n = ops::length_of_array_like(agent, o, gc);
    return n ? std::to_string(*n) : error_of(n);
  }
};

// The cap is inclusive: 65535 values pass and 65536 is the first length refused.
TEST_F(ArrayLikes, ListsStopAt65535Values) {
  EXPECT_EQ(ops::create_list_from_array_like(agent, array_of_length(65535).value(), gc)->size(), 65535u);
  EXPECT_EQ(error_of(ops::create_list_from_array_like(agent, array_of_length(65536).value(), gc)),
            "RangeError: Too many arguments in function call (only 65535 allowed)");
  // No element exists on this object, so the length property alone is enough to have it refused.
  Object like = object();
  put(like, "length", Value::integer(65536));
  EXPECT_EQ(error_of(ops::create_list_from_array_like(agent, like.value(), gc)),
            "RangeError: Too many arguments in function call (only 65535 allowed)");
  // A primitive is refused, not wrapped in an object and read as an empty list.
  EXPECT_EQ(error_of(ops::create_list_from_array_like(agent, Value::integer(3), gc)), "TypeError: Not an object");
}

// A hole of a dense Array reads as undefined only while no prototype has an element; once one
// has, the hole reads the inherited element, as Get does.
TEST_F(ArrayLikes, HolesReadThroughThePrototype) {
  // A default-constructed Value in the list makes a hole. It is not the same as storing undefined,
  // since only a hole lets the inherited element through further down.
  Value holey[] = {Value(), Value::integer(1)};
  Object a = Object::make(ValueTag::Array, ops::create_array_from_list(agent, holey)->id());
  auto list = *ops::create_list_from_array_like(agent, a.value(), gc);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(list[0].is_undefined());
  EXPECT_EQ(list[1], Value::integer(1));
  // The array itself does not change between the two reads, so a shortcut that copies its slots
  // directly has to look at the prototype's state on each call.
  put(array_prototype(), *PropertyKey::try_from(0), str("from prototype"));
  list = *ops::create_list_from_array_like(agent, a.value(), gc);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], str("from prototype"));
  EXPECT_EQ(list[1], Value::integer(1));
  // A plain array-like reads its own chain.
  Object like = object();
  // Index 0 is absent here. The element just put on the array prototype must not appear in its
  // place, because this object does not inherit from that prototype.
  put(like, "length", Value::integer(2));
  put(like, *PropertyKey::try_from(1), Value::integer(5));
  list = *ops::create_list_from_array_like(agent, like.value(), gc);
  EXPECT_TRUE(list[0].is_undefined());
  EXPECT_EQ(list[1], Value::integer(5));
}

TEST_F(ArrayLikes, AnAccessorElementTakesTheGeneralPath) {
  int calls = 0;
  Object getter = function("element", [&calls](Agent&, Value, std::span<const Value>, GcScope&) -> JsResult<Value> {
    ++calls;
    return Value::integer(9);
  });
  Object a = array_of_length(2);
  // Index 1 changes from the data value 1 to a getter, so the expected list is 1 from the
  // untouched slot and 9 from the call. A count of one shows that the element is not read twice,
  // which a script could observe.
  put_getter(a, *PropertyKey::try_from(1), getter);
  auto list = *ops::create_list_from_array_like(agent, a.value(), gc);
  EXPECT_EQ(list, (std::vector<Value>{Value::integer(1), Value::integer(9)}));
  EXPECT_EQ(calls, 1);
}

TEST_F(ArrayLikes, LengthOfArrayLikeClamps) {
  EXPECT_EQ(length_of(Value::integer(-5)), "0");
  // The input is 2^60, above the largest safe integer 2^53 - 1 = 9007199254740991, and is clamped
  // to it. At the other end -5 becomes 0.
  EXPECT_EQ(length_of(num(1152921504606846976.0)), "9007199254740991");
  EXPECT_EQ(length_of(str("3")), "3");
  EXPECT_EQ(length_of(Value::undefined()), "0");
  EXPECT_EQ(length_of(symbol()), "TypeError: cannot convert symbol to number");
  EXPECT_EQ(*ops::length_of_array_like(agent, array_of_length(7), gc), 7);
  EXPECT_EQ(*ops::try_length_of_array_like(agent, array_of_length(7)), 7);
  Object with_getter = object();
  put_getter(with_getter, key("length"), returning("len", Value::integer(4)));
  // The try form must not run the getter. It answers that the full form is needed, and the full
  // form then calls the getter and gets 4.
  EXPECT_TRUE(ops::try_length_of_array_like(agent, with_getter).error().is_gc_needed());
  EXPECT_EQ(*ops::length_of_array_like(agent, with_getter, gc), 4);
}

TEST_F(ArrayLikes, SpeciesConstructorTable) {
  // The trailing true sets this function apart from plain_function: this one is accepted as a
  // species constructor, the other is refused.
  Object ctor = function("Species", [](Agent&, Value, std::span<const Value>, GcScope&) -> JsResult<Value> {
    return Value::undefined();
  }, true);
  Object plain_function = returning("plain", Value::undefined());
  // Each row sets up a fresh object. A species value is placed on a new constructor object, which
  // replaces any constructor argument; with neither argument the object gets no constructor
  // property of its own.
  auto species_of = [&](std::optional<Value> constructor, std::optional<Value> species) -> std::string {
    Object o = object();
    if (constructor) put(o, "constructor", *constructor);
    if (species) {
      Object c = object();
      put(c, key(WellKnownSymbol::Species), *species);
      put(o, "constructor", c.value());
    }
    auto r = ops::species_constructor(agent, o, ProtoIntrinsics::Array, gc);
    if (!r) return error_of(r);
    return *r == array_constructor() ? "default" : *r == ctor ? "species" : "other";
  };
  EXPECT_EQ(species_of(std::nullopt, std::nullopt), "default");
  EXPECT_EQ(species_of(Value::integer(5), std::nullopt), "TypeError: constructor property value is not an object");
  // Null and undefined species both select the default constructor, while any other value that is
  // not a constructor, such as the integer 1 below, is an error.
  EXPECT_EQ(species_of(std::nullopt, Value::null()), "default");
  EXPECT_EQ(species_of(std::nullopt, Value::undefined()), "default");
  EXPECT_EQ(species_of(std::nullopt, ctor.value()), "species");
  EXPECT_EQ(species_of(std::nullopt, plain_function.value()), "TypeError: species constructor is not a constructor");
  EXPECT_EQ(species_of(std::nullopt, Value::integer(1)), "TypeError: species constructor is not a constructor");
}

TEST_F(ArrayLikes, InstanceofAndOrdinaryHasInstance) {
  Object proto = object();
  Object f = returning("F", Value::undefined());
  put(f, "prototype", proto.value());
  Object instance = object(OrdinaryObject::from_id(proto.id()));
  EXPECT_TRUE(*ops::instanceof_operator(agent, instance.value(), f.value(), gc));
  EXPECT_FALSE(*ops::instanceof_operator(agent, object().value(), f.value(), gc));
  // Through a chain of bound functions: the innermost target's prototype.
  Object bound = f;
  // Each pass binds the previous result, so the final function lies three levels above f and all
  // three have to be unwrapped to reach f's prototype.
  for (int i = 0; i < 3; ++i) {
    BoundFunction b = *bound_function::create(agent, bound, Value::undefined(), {}, std::nullopt, str("bound"), 0);
    bound = Object::make(ValueTag::BoundFunction, b.id());
  }
  EXPECT_TRUE(*ops::instanceof_operator(agent, instance.value(), bound.value(), gc));
  // A prototype that is no object throws, unless the value is a primitive.
  Object g = returning("G", Value::undefined());
  put(g, "prototype", Value::integer(1));
  EXPECT_EQ(error_of(ops::instanceof_operator(agent, object().value(), g.value(), gc)),
            "TypeError: Non-object prototype found");
  // Getting false instead of the error pins the order of the checks: a primitive value is answered
  // before the prototype is judged.
  EXPECT_FALSE(*ops::instanceof_operator(agent, Value::integer(1), g.value(), gc));
  EXPECT_EQ(error_of(ops::instanceof_operator(agent, object().value(), Value::integer(5), gc)),
            "TypeError: Invalid instanceof target 5.");
  EXPECT_EQ(error_of(ops::instanceof_operator(agent, object().value(), object().value(), gc)),
            "TypeError: Invalid instanceof target [object Object] is not a function.");
  // A Symbol.hasInstance of the target is called and its answer converted.
  Object custom = object();
  // The target is not callable, yet it is accepted because the method takes precedence. The string
  // "yes" converts to true, even though the left operand is a primitive.
  put(custom, key(WellKnownSymbol::HasInstance), returning("has", str("yes")).value());
  EXPECT_TRUE(*ops::instanceof_operator(agent, Value::integer(1), custom.value(), gc));
  // With a C that is no function this operation answers false, where instanceof above throws for
  // such a target.
  EXPECT_FALSE(*ops::ordinary_has_instance(agent, object().value(), instance.value(), gc));
}

// A long chain is walked with one countdown unit per object; an interrupt ends the walk.
TEST_F(ArrayLikes, PrototypeWalksStopAtTheInterrupt) {
  Object target = object();
  Object chain = target;
  // Each new object has the previous one as its prototype, so target ends up 5000 steps below the
  // head of the chain.
  for (int i = 0; i < 5000; ++i) chain = object(OrdinaryObject::from_id(chain.id()));
  EXPECT_TRUE(*ops::prototype_chain_contains(agent, chain, target, gc));
  EXPECT_FALSE(*ops::prototype_chain_contains(agent, chain, object(), gc));
  // The same walk that gave true above must now fail. The chain has to be long enough for the
  // countdown to run out on the way, or the walk would finish before any poll.
  hooks.stop = true;
  EXPECT_EQ(error_of(ops::prototype_chain_contains(agent, chain, target, gc)), "Error: Script terminated: interrupted");
}

// An array that cannot be made is reported to the caller as the out-of-memory termination, and
// the termination stays for the next poll.
TEST_F(ArrayLikes, CreateArrayFromListReportsExhaustion) {
  agent.out_of_memory_fatal = true;
  // With the limit equal to the current heap size, there is no room for the storage of 200000
  // values.
  gc_agent.set_heap_limit(gc_agent.heap_size());
  std::vector<Value> many(200000, Value::integer(1));
  EXPECT_EQ(error_of(ops::create_array_from_list(agent, many)), "Error: Script terminated: out of memory");
  EXPECT_EQ(agent.termination, TerminationReason::OutOfMemory);
  // This charge asks for no array, so the error can only come from the termination that is still
  // pending.
  EXPECT_EQ(error_of(agent.charge(1)), "Error: Script terminated: out of memory");
}

}  // namespace
}  // namespace vemla
