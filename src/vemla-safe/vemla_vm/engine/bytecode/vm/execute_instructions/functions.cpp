// Closures and function bodies.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/functions.h"

#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/generator/generator.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/declarative_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/default_constructor.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/keyed_named_access.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/prepared_callbacks.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/suspension/async_function_body.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/suspension/generator_body.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::bytecode::functions {

namespace ef = ecmascript_function;

JsResult<Value> instantiate(Agent& agent, GcScope& gc, const Vm& vm, bool arrow, uint16_t index, Value name) {
  const ExecutableHeapData& record = vm.store->get(vm.executable);
  const FunctionSummary* summary = nullptr;
  bool binds_own_name = false;
  Value own_name;
  if (arrow) {
    if (index >= record.arrows.size()) engine_fault("an arrow index beyond the executable's arrows");
    summary = &record.arrows[index].summary;
  } else {
    if (index >= record.functions.size()) engine_fault("a function index beyond the executable's functions");
    const FunctionExpressionRecord& f = record.functions[index];
    summary = &f.summary;
    own_name = f.name;
    binds_own_name = f.name.is_some() && f.flag_a != 0;
    if (own_name.is_some()) name = own_name;
  }
  if (!summary->executable) engine_fault("a function expression without its compiled body");
  // The name conversion: strings, numbers and symbols become keys directly; an object key takes
  // ToPrimitive first (its value stays where the caller keeps it, rooted).
  // (An inline text that can name no integer is its own key.)
  // (An anonymous function's name is the empty string, an inline text that is its own key too.)
  const Value text = name.is_some() ? name : String::empty().value();
  const bool own_key_word = keyed_named_access::is_own_key_word(text);
  PropertyKey key = own_key_word ? PropertyKey::from_raw(text.raw()) : PropertyKey::from(agent.heap(), String::empty());
  if (name.is_some() && !own_key_word) {
    if (std::optional<PropertyKey> direct = type_conversion::to_property_key_value(agent.heap(), name)) {
      key = *direct;
    } else {
      JsResult<PropertyKey> converted = type_conversion::to_property_key(agent, name, gc);
      if (!converted) return zw::Err(converted.error());
      key = *converted;
    }
  }
  Environment env = agent.current_lexical_environment();
  // A named function expression sees its own name in a scope of its own: an immutable, non-strict
  // binding, so sloppy code that assigns to it is ignored while strict code gets a TypeError.
  DeclarativeEnvironment own_scope;
  if (binds_own_name) {
    own_scope = agent.environments().new_declarative_environment(env);
    declarative_environment::create_immutable_binding(agent, own_scope, own_name, false);
    env = own_scope;
  }
  ef::OrdinaryFunctionCreateParams p = ef::params_of_summary(*summary, env);
  p.strict = summary->strict || agent.is_strict_mode();
  p.environment_need = static_cast<ef::EnvironmentNeed>(vm.store->get(summary->executable).environment_need);
  p.lexical_this = arrow;
  p.private_environment = agent.current_private_environment();
  // The commonest closure, an ordinary or arrow function named by a string that needs no backing
  // object: its pending "prototype" and its name are made with its record.
  if ((arrow || summary->kind == FunctionKind::Ordinary) && key.is_string() && !binds_own_name &&
      p.expected_argument_count < 256) {
    p.name = key.to_value();
    p.lazy_constructor = !arrow;
    JsResult<ECMAScriptFunction> made = ef::ordinary_function_create(agent, p);
    if (!made) return zw::Err(made.error());
    return Value::heap(ValueTag::ECMAScriptFunction, made->id());
  }
  JsResult<ECMAScriptFunction> f = ef::ordinary_function_create(agent, p);
  if (!f) return zw::Err(f.error());
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> closure(heap, Value::heap(ValueTag::ECMAScriptFunction, f->id()));
  if (!arrow && summary->kind == FunctionKind::Ordinary) {
    if (JsResult<void> ok = ef::make_constructor(agent, *f); !ok) return zw::Err(ok.error());
  }
  // A generator function's "prototype" is the prototype of the generators it makes.
  if (summary->kind == FunctionKind::Generator || summary->kind == FunctionKind::AsyncGenerator) {
    Object fo = Object::make(ValueTag::ECMAScriptFunction, closure.get(heap).heap_id());
    const bool async = summary->kind == FunctionKind::AsyncGenerator;
    if (JsResult<void> ok = generator::define_prototype_property(agent, fo, async); !ok) return zw::Err(ok.error());
  }
  ECMAScriptFunction fn = ECMAScriptFunction::from_id(closure.get(heap).heap_id());
  if (JsResult<Value> named = ef::set_function_name(agent, fn, key); !named) return zw::Err(named.error());
  if (binds_own_name) declarative_environment::initialize_binding(agent, own_scope, own_name, closure.get(heap));
  return closure.get(heap);
}

namespace {

// Runs F's body in the callee context the caller pushed.
JsResult<Value> evaluate_body(Agent& agent, ECMAScriptFunction f, const ECMAScriptFunctionRecord& r, Value this_value,
                              std::span<const Value> arguments, GcScope& gc) {
  VmRoots& roots = vm_roots(agent);
  ExecutableStore* store = !roots.vms.empty() ? roots.vms.back()->store : (roots.stores.empty() ? nullptr : roots.stores.front());
  if (!store) engine_fault("a script function called with no executable store registered");
  switch (static_cast<FunctionKind>(r.kind)) {
    case FunctionKind::Generator:
    case FunctionKind::AsyncGenerator: return generator_body::start(agent, *store, f, this_value, arguments, gc);
    case FunctionKind::Async:
    case FunctionKind::AsyncArrow: return async_function_body::start(agent, *store, f, this_value, arguments, gc);
    default: break;
  }
  ExecutionResult result = Vm::call_body(agent, gc, *store, Executable::from_id(r.executable), arguments, this_value);
  if (result.is_return()) return result.value;
  return zw::Err(result.error);
}

}  // namespace

void install_body_evaluator() {
  ef::install_body_evaluator(&evaluate_body);
  generator_body::install();
  async_function_body::install();
  default_constructor::install();
  prepared_callbacks::install();
}

}  // namespace vemla::bytecode::functions
