// The AsyncFunction constructor (ECMAScript 27.7.1.1), the GeneratorFunction constructor
// (ECMAScript 27.3.1.1) and the AsyncGeneratorFunction constructor (ECMAScript 27.4.1.1).

#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/async_function_objects/async_function_constructor.h"

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/function_objects/function_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/generator/generator.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::async_function_constructor {

// AsyncFunction ( ...parameterArgs, bodyArg ): CreateDynamicFunction(C, NewTarget, async,
// parameterArgs, bodyArg); an async function has no "prototype".
JsResult<Value> constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> new_target, GcScope& gc) {
  return function_constructor::create_dynamic_function(agent, a, new_target, function_objects::DynamicFunctionKind::Async,
                                                       gc);
}

}  // namespace vemla::async_function_constructor

namespace vemla::generator_function_constructor {

namespace {

// GeneratorFunction and AsyncGeneratorFunction ( ...parameterArgs, bodyArg ).
JsResult<Value> create_generator_function(Agent& agent, std::span<const Value> a, std::optional<Object> new_target,
                                          bool async, GcScope& gc) {
  // 1-3. CreateDynamicFunction(C, NewTarget, generator or asyncGenerator, parameterArgs, bodyArg).
  const auto kind = async ? function_objects::DynamicFunctionKind::AsyncGenerator
                          : function_objects::DynamicFunctionKind::Generator;
  auto f = function_constructor::create_dynamic_function(agent, a, new_target, kind, gc);
  if (!f) return f;
  // 4. Its "prototype": a new object inheriting from %GeneratorPrototype% or
  // %AsyncGeneratorPrototype% (writable, neither enumerable nor configurable).
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> rooted(heap, *f);
  if (JsResult<void> ok = generator::define_prototype_property(agent, Object::from_value(*f), async); !ok) {
    return zw::Err(ok.error());
  }
  // 5. Return the function.
  return rooted.get(heap);
}

}  // namespace

JsResult<Value> constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> new_target, GcScope& gc) {
  return create_generator_function(agent, a, new_target, false, gc);
}

JsResult<Value> async_constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> new_target,
                                  GcScope& gc) {
  return create_generator_function(agent, a, new_target, true, gc);
}

}  // namespace vemla::generator_function_constructor
