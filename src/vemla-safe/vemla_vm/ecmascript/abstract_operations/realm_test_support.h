#pragma once
// Test support for the operations on objects: an agent running in a default realm, makers of
// plain objects, properties and built-in functions whose behaviour is a test's lambda (found by
// the function's name when it runs), and the "Kind: message" text of a failed result.
// Test-only: never linked into the product.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/test_agent.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/execution_context.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/ecmascript/types/symbol.h"

namespace vemla::testing_support {

using Method = std::function<JsResult<Value>(Agent&, Value this_value, std::span<const Value>, GcScope&)>;

// The lambdas behind the test functions, by function name.
inline std::map<std::string, Method>& methods() {
  static std::map<std::string, Method> m;
  return m;
}

inline JsResult<Value> run_method(Agent& agent, Value this_value, std::span<const Value> arguments,
                                  std::optional<Object>, GcScope& gc) {
  Value f = agent.active_function_object();
  const BuiltinFunctionRecord& r = builtin_function::record(agent.heap(), BuiltinFunction::from_id(f.heap_id()));
  std::string name = String::try_from(r.name)->to_string_lossy(agent.heap());
  return methods().at(name)(agent, this_value, arguments, gc);
}
inline const BuiltinBehaviour kMethodBehaviour{&run_method, false};
inline const BuiltinBehaviour kConstructorBehaviour{&run_method, true};

class RealmTest : public testing::Test {
 protected:
  StopHooks hooks;
  GcAgent gc_agent{{}, hooks};
  Agent& agent = gc_agent.agent();
  Heap& heap = agent.heap();
  RealmRoot root = realm::create_default_realm(gc_agent);
  Realm realm = gc_agent.get_realm_by_root(root);
  GcScope gc = heap.gc_scope();

  RealmTest() { agent.push_execution_context(ExecutionContext::realm_only(realm)); }
  ~RealmTest() override { methods().clear(); }

  Value str(std::string_view text) { return String::from_str(heap, text).value(); }
  Value num(double x) { return Number::from_f64(heap, x).value(); }
  Value symbol() { return Value::heap(ValueTag::Symbol, symbols::create(heap, std::nullopt).id()); }
  PropertyKey key(std::string_view text) { return PropertyKey::from_str(heap, text); }
  PropertyKey key(WellKnownSymbol s) { return PropertyKey::from(Heap::well_known(s)); }
  std::string text(Value v) { return String::try_from(v)->to_string_lossy(heap); }

  Object object_prototype() { return Object::ordinary(current_intrinsics(agent).object_prototype()); }
  // A plain object with %Object.prototype% (or `proto`; nullopt: null).
  Object object(std::optional<OrdinaryObject> proto) {
    return Object::ordinary(*ordinary::create_object(heap, proto, {}));
  }
  Object object() { return object(current_intrinsics(agent).object_prototype()); }
  void put(Object o, PropertyKey k, Value v) { ASSERT_TRUE(*try_define_own_property(agent, o, k, ordinary::PropertyDescriptor::data(v))); }
  void put(Object o, std::string_view k, Value v) { put(o, key(k), v); }
  void put_getter(Object o, PropertyKey k, Object getter) {
    ordinary::PropertyDescriptor d{std::nullopt, std::nullopt, getter.value(), Value::undefined(), true, true};
    ASSERT_TRUE(*try_define_own_property(agent, o, k, d));
  }
  // A built-in function named `name` running `m`.
  Object function(const std::string& name, Method m, bool constructor = false) {
    methods()[name] = std::move(m);
    BuiltinFunction f = builtin_function::create(agent, constructor ? kConstructorBehaviour : kMethodBehaviour,
                                                 String::from_str(heap, name).value(), 0);
    return Object::make(ValueTag::BuiltinFunction, f.id());
  }
  // A function that returns `v`.
  Object returning(const std::string& name, Value v) {
    return function(name, [v](Agent&, Value, std::span<const Value>, GcScope&) -> JsResult<Value> { return v; });
  }
  // A full collection with the test's realm as the root.
  void collect(GcScope& scope) {
    Realm realms[] = {realm};
    agent.gc(scope, realms);
  }

  template <typename T>
  std::string error_of(const JsResult<T>& r) {
    if (r) return "no error";
    return std::string(error_kind_name(r.error().kind)) + ": " + agent.error_message(r.error());
  }
};

}  // namespace vemla::testing_support
