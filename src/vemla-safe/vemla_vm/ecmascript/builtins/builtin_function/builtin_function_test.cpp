// Built-in functions: CreateBuiltinFunction, [[Call]]/[[Construct]] through the object model,
// the argument-vector pool and rooted argument lists; strings from static texts.

#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"

#include <gtest/gtest.h>

#include <functional>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/bound_function/bound_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/error/error.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy.h"
#include "vemla-safe/vemla_vm/ecmascript/types/function/function.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla {
namespace {

using testing_support::RealmTest;

JsResult<Value> first_argument(Agent&, Value, std::span<const Value> args, std::optional<Object>, GcScope&) {
  return args.empty() ? Value::undefined() : args[0];
}
const BuiltinBehaviour kFirst{&first_argument, false};

class BuiltinFunctionTest : public RealmTest {
 protected:
  BuiltinFunctionTest() {
    while (pooled_arguments_count() > 0) (void)take_pooled_arguments_vec(std::vector<Value>{Value::undefined()});
  }
  Object obj(BuiltinFunction f) { return Object::make(ValueTag::BuiltinFunction, f.id()); }
};

TEST_F(BuiltinFunctionTest, HostFunctionsReportTheirNameAndLength) {
  struct Case {
    std::string_view name;
    uint8_t length;
  };
  const Case cases[] = {{"f", 0}, {"message", 2}, {"postMessage", 255}};
  for (const Case& c : cases) {
    auto f = builtin_function::create_builtin_function(agent, kFirst, c.name, c.length);
    ASSERT_TRUE(f);
    Object o = obj(*f);
    EXPECT_EQ(builtin_function::record(heap, *f).backing, 0u);
    EXPECT_EQ(text(*internal_get(agent, o, function_object::name_key(), o.value(), gc)), c.name);
    EXPECT_EQ(*internal_get(agent, o, function_object::length_key(), o.value(), gc), Value::integer(c.length));
    EXPECT_TRUE(**internal_get_prototype_of(agent, o, gc) == intrinsic_default_proto(agent, ProtoIntrinsics::Function));
  }
}

TEST_F(BuiltinFunctionTest, AnotherPrototypeMakesTheBackingObjectAtOnce) {
  Object proto = object();
  auto f = builtin_function::create_builtin_function(agent, kFirst, "withProto", 1, std::nullopt, proto);
  ASSERT_TRUE(f);
  EXPECT_NE(builtin_function::record(heap, *f).backing, 0u);
  EXPECT_TRUE(**internal_get_prototype_of(agent, obj(*f), gc) == proto);
  auto keys = *internal_own_property_keys(agent, obj(*f), gc);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_TRUE(keys[0] == function_object::length_key());
  EXPECT_TRUE(keys[1] == function_object::name_key());
}

TEST_F(BuiltinFunctionTest, RegularBehaviourUnderConstructIsTypeErrorInItsRealm) {
  auto f = builtin_function::create_builtin_function(agent, kFirst, "plain", 0);
  size_t depth = agent.execution_context_stack().size();
  auto r = builtin_function::builtin_call_or_construct(agent, *f, Value::undefined(), {}, obj(*f), gc);
  EXPECT_EQ(error_of(r), "TypeError: Not a constructor");
  EXPECT_EQ(agent.execution_context_stack().size(), depth);
  Value arg = Value::integer(3);
  EXPECT_EQ(*function_object::call(agent, obj(*f), Value::undefined(), {&arg, 1}, gc), arg);
}

TEST_F(BuiltinFunctionTest, PoolKeepsSmallVectorsUpToSixteen) {
  std::vector<Value> one{Value::integer(1)};
  // An empty list takes nothing from the pool.
  return_pooled_arguments_vec(std::vector<Value>(one));
  ASSERT_EQ(pooled_arguments_count(), 1u);
  EXPECT_EQ(take_pooled_arguments_vec({}).capacity(), 0u);
  EXPECT_EQ(pooled_arguments_count(), 1u);
  // Capacity 65 is freed; 64 is kept; 0 is dropped.
  std::vector<Value> big;
  big.reserve(65);
  return_pooled_arguments_vec(std::move(big));
  std::vector<Value> edge;
  edge.reserve(64);
  return_pooled_arguments_vec(std::move(edge));
  return_pooled_arguments_vec({});
  EXPECT_EQ(pooled_arguments_count(), 2u);
  // The most recent comes back first, holding the values.
  std::vector<Value> taken = take_pooled_arguments_vec(one);
  EXPECT_EQ(taken.capacity(), 64u);
  EXPECT_EQ(taken, one);
  // The seventeenth vector is freed.
  for (int i = 0; i < 17; ++i) return_pooled_arguments_vec(std::vector<Value>(one));
  EXPECT_EQ(pooled_arguments_count(), kArgumentsPoolSize);
}

TEST_F(BuiltinFunctionTest, ScopedArgumentsSurviveACollection) {
  for (int i = 0; i < 20; ++i) (void)object();  // garbage below the argument
  std::vector<Value> args{object().value(), Value::integer(2)};
  size_t stack = heap.roots().collections.size();
  size_t n = arguments_list::with_scoped(agent, args, [&](ScopedArgumentsList list) {
    collect(gc);
    EXPECT_TRUE(list.get(heap, 0).is_object());
    EXPECT_EQ(list.get(heap, 1), Value::integer(2));
    EXPECT_EQ(list.get(heap, 2), Value::undefined());
    return list.len(heap);
  });
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(heap.roots().collections.size(), stack);
  // The caller's copy was renumbered: it still names a live object.
  EXPECT_TRUE(internal_get_prototype_of(agent, Object::from_value(args[0]), gc));
  EXPECT_EQ(pooled_arguments_count(), 1u);
}

TEST_F(BuiltinFunctionTest, ReleaseArgumentFramesReturnsVectors) {
  size_t depth = heap.roots().collections.size();
  std::vector<Value> a{Value::integer(1)};
  arguments_list::push_scoped(agent, a);
  arguments_list::push_scoped(agent, a);
  ScopedArgumentsList list(static_cast<uint32_t>(depth));
  EXPECT_EQ(list.len(heap), 1u);
  arguments_list::release_argument_frames(agent, depth);
  EXPECT_EQ(heap.roots().collections.size(), depth);
  EXPECT_EQ(pooled_arguments_count(), 2u);
}

// Static texts: up to 7 bytes inline; longer ones share the heap string with an equal one.
TEST_F(BuiltinFunctionTest, StaticTextsOfSevenAndEightBytes) {
  String seven = String::from_static_str(heap, "message");
  EXPECT_TRUE(seven.is_small());
  String eight = String::from_static_str(heap, "messages");
  EXPECT_FALSE(eight.is_small());
  String again = String::from_static_str(heap, "messages");
  EXPECT_EQ(eight.value(), again.value());
  String built = String::from_str(heap, std::string("mess") + "ages");
  EXPECT_EQ(built.value(), eight.value());
}

// Bound chains are unwrapped in one loop: a million binds call, and a joined argument list past
// 65535 values is the RangeError of every argument list.
TEST_F(BuiltinFunctionTest, BoundChainsCallInOneLoop) {
  auto counter = builtin_function::create_builtin_function(agent, kFirst, "first", 1);
  Object f = obj(*counter);
  Value one = Value::integer(1);
  for (int i = 0; i < 1000000; ++i) {
    auto b = bound_function::create(agent, f, Value::undefined(), i == 0 ? std::span<const Value>(&one, 1) : std::span<const Value>(),
                                    std::nullopt, String::empty().value(), 0);
    ASSERT_TRUE(b);
    f = Object::make(ValueTag::BoundFunction, b->id());
  }
  EXPECT_EQ(*function_object::call(agent, f, Value::undefined(), {}, gc), one);
  std::vector<Value> many(40000, Value::integer(2));
  Object wide = obj(*counter);
  for (int i = 0; i < 2; ++i) {
    auto b = bound_function::create(agent, wide, Value::undefined(), many, std::nullopt, String::empty().value(), 0);
    wide = Object::make(ValueTag::BoundFunction, b->id());
  }
  EXPECT_EQ(error_of(function_object::call(agent, wide, Value::undefined(), {}, gc)),
            "RangeError: Too many arguments in function call (only 65535 allowed)");
}

// Each function-like record adds its size to the allocation count that triggers a collection:
// 40 bytes a built-in function, 44 a bound function (its record alone: bound arguments take
// element storage and a name like "bound target" a heap string of their own), 48 a default class
// constructor, 16 a proxy (script functions' 72 and their environments' 56/96 are counted by
// their own tests).
TEST_F(BuiltinFunctionTest, RecordsChargeTheirSize) {
  const Object proxy_target = object(), proxy_handler = object();
  const Object bound_target =
      Object::make(ValueTag::BuiltinFunction, builtin_function::create_builtin_function(agent, kFirst, "f", 0)->id());
  struct Case {
    const char* what;
    uint64_t bytes;
    std::function<bool()> make;
  };
  const Case cases[] = {
      {"built-in function", 40, [&] { return bool(builtin_function::create_builtin_function(agent, kFirst, "f", 0)); }},
      {"bound function", 60,
       [&] {
         return bool(bound_function::create(agent, bound_target, Value::undefined(), {},
                                            default_prototype(agent, bound_target),
                                            String::from_small_string("bound f").value(), 0));
       }},
      {"default class constructor", 48,
       [&] { return records::create_builtin_constructor(heap, BuiltinConstructorRecord{}).id() != 0; }},
      {"proxy", 16, [&] { return proxy::create(heap, proxy_target, proxy_handler).id() != 0; }},
  };
  for (const Case& c : cases) {
    // The first record of a kind may also grow its columns; the second shows the record alone.
    ASSERT_TRUE(c.make()) << c.what;
    const uint64_t before = heap.heap_bytes();
    ASSERT_TRUE(c.make()) << c.what;
    EXPECT_EQ(heap.heap_bytes() - before, c.bytes) << c.what;
  }
}

}  // namespace
}  // namespace vemla
