// The Function constructor (ECMAScript 20.2.1.1) and the hand-over of the script layer's services.

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/function_objects/function_constructor.h"

#include <atomic>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/function_objects/script_services.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::function_objects {

namespace {
constexpr std::string_view kPrefixes[] = {
#define VEMLA_DYNAMIC_FUNCTION_PREFIX(name, prefix) prefix,
    VEMLA_DYNAMIC_FUNCTION_KINDS(VEMLA_DYNAMIC_FUNCTION_PREFIX)
#undef VEMLA_DYNAMIC_FUNCTION_PREFIX
};

ScriptServices installed;
std::atomic<bool> services_installed{false};
}  // namespace

std::string_view dynamic_function_prefix(DynamicFunctionKind kind) { return kPrefixes[static_cast<uint8_t>(kind)]; }

void install_script_services(const ScriptServices& services) {
  // Written once, before any script runs (the script layer installs it as it makes its records).
  if (services_installed.exchange(true, std::memory_order_acq_rel)) return;
  installed = services;
}

const ScriptServices& script_services() {
  static const ScriptServices none;
  return services_installed.load(std::memory_order_acquire) ? installed : none;
}

}  // namespace vemla::function_objects

namespace vemla::function_constructor {

JsResult<Value> create_dynamic_function(Agent& agent, std::span<const Value> a, std::optional<Object> new_target,
                                        function_objects::DynamicFunctionKind kind, GcScope& gc) {
  // 1. If NewTarget is undefined, set it to the active function object.
  Value target = new_target ? new_target->value() : agent.active_function_object();
  // A Proxy as NewTarget is refused before anything else.
  if (!target.is_function()) return zw::Err(fundamental::type_error(agent, "Function Proxies not yet supported"));
  const auto& services = function_objects::script_services();
  if (!services.create_dynamic_function) return zw::Err(fundamental::type_error(agent, "Function is not available yet"));
  // bodyArg is the last argument (the empty string without arguments); the rest are parameters.
  std::span<const Value> parameters = a.empty() ? a : a.first(a.size() - 1);
  const Value body = a.empty() ? String::empty().value() : a.back();
  return services.create_dynamic_function(agent, Object::from_value(target), kind, parameters, body, gc);
}

// Function ( ...parameterArgs, bodyArg ).
JsResult<Value> constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> new_target, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1-2. Return CreateDynamicFunction(C, NewTarget, normal, parameterArgs, bodyArg), made a
  // constructor with a fresh "prototype".
  auto f = create_dynamic_function(agent, a, new_target, function_objects::DynamicFunctionKind::Normal, gc);
  if (!f) return f;
  NativeScope scope(heap);
  Scoped<> rooted(heap, *f);
  if (auto ok = ecmascript_function::make_constructor(agent, ECMAScriptFunction::from_id(f->heap_id())); !ok)
    return zw::Err(ok.error());
  return rooted.get(heap);
}

}  // namespace vemla::function_constructor
