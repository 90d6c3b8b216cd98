// The AsyncFunction constructor (ECMAScript 27.7.1.1) and the GeneratorFunction constructor
// (ECMAScript 27.3.1.1).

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

// GeneratorFunction ( ...parameterArgs, bodyArg ).
JsResult<Value> constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> new_target, GcScope& gc) {
  // 1-3. CreateDynamicFunction(C, NewTarget, generator, parameterArgs, bodyArg).
  auto f = function_constructor::create_dynamic_function(agent, a, new_target,
                                                         function_objects::DynamicFunctionKind::Generator, gc);
  if (!f) return f;
  // 4. Its "prototype": a new object inheriting from %GeneratorPrototype% (writable, neither
  // enumerable nor configurable).
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> rooted(heap, *f);
  if (JsResult<void> ok = generator::define_prototype_property(agent, Object::from_value(*f), false); !ok) {
    return zw::Err(ok.error());
  }
  // 5. Return the function.
  return rooted.get(heap);
}

}  // namespace vemla::generator_function_constructor
