#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"

#include "vemla-safe/vemla_vm/ecmascript/execution/execution_context.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla::builtin_function {

BuiltinFunction create(Agent& agent, const BuiltinBehaviour& behaviour, Value name, uint8_t length, Realm realm) {
  BuiltinFunctionRecord r;
  r.behaviour = &behaviour;
  r.realm = realm.id();
  r.name = name;
  r.length = length;
  return records::create_builtin_function(agent.heap(), r);
}

const BuiltinFunctionRecord& record(const Heap& heap, BuiltinFunction f) {
  const auto& v = heap.kinds().builtin_functions;
  return v[heap.record_index(f, v.size(), "BuiltinFunction")];
}

bool is_constructor(const Heap& heap, BuiltinFunction f) {
  const BuiltinBehaviour* b = record(heap, f).behaviour;
  return b && b->constructor;
}

JsResult<Value> builtin_call_or_construct(Agent& agent, BuiltinFunction f, Value this_value,
                                          std::span<const Value> arguments, std::optional<Object> new_target,
                                          GcScope& gc) {
  const BuiltinFunctionRecord& rec = record(agent.heap(), f);
  const BuiltinBehaviour* b = rec.behaviour;
  Realm realm = rec.realm ? Realm::from_id(rec.realm) : agent.current_realm();
  if (!b || !b->fn) zw::fatal("built-in function without a behaviour");
  if (new_target && !b->constructor) zw::fatal("construct of a built-in function that is no constructor");
  auto depth = agent.check_call_depth();
  if (!depth) return zw::Err(depth.error());
  // The callee context: the function and its realm (ECMAScript 10.3.1, steps 3-8).
  ExecutionContext callee = ExecutionContext::realm_only(realm);
  callee.function = Value::heap(ValueTag::BuiltinFunction, f.id());
  agent.push_execution_context(callee);
  // A construct passes no this value.
  JsResult<Value> r = b->fn(agent, new_target ? Value::undefined() : this_value, arguments, new_target, gc);
  agent.pop_execution_context();
  if (r && new_target && !r->is_object()) zw::fatal("a built-in constructor returned no object");
  return r;
}

}  // namespace vemla::builtin_function
