// Object environment records (ECMAScript's Object Environment Records), with the try forms the
// interpreter's fast paths use.

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/object_environment.h"

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/declarative_environment.h"
#include "vemla-safe/vemla_vm/heap/heap.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla {

// Makes names resolve to properties of an object, as with statements and the global object need.
// The full operations take a GcScope and may run script, so they root what they read again
// afterwards; the try_ forms go through the try operations and answer cannot_finish when the
// caller must take the full path. set_mutable_binding joins the two: with `cached` it tries first
// and falls back to the slow path. Property access itself goes through
// EnvironmentObjectOperations, and the code here adds the binding rules: the unscopables check and
// the errors of strict mode.
ObjectEnvironment new_object_environment(Agent& agent, Value binding_object, bool is_with_environment, Environment outer) {
  return agent.environments().new_object_environment(binding_object, is_with_environment, outer);
}

namespace object_environment {

namespace {

Value unscopables_symbol() { return Value::heap(ValueTag::Symbol, Heap::well_known(WellKnownSymbol::Unscopables).id()); }

std::string with_name(Agent& agent, const char* before, Value name, std::string_view after) {
  return std::string(before) + binding_name_text(agent.heap(), name) + std::string(after);
}
// Callers choose the word for the holder: reads pass "object" and writes "Object", so a failed
// strict read of x says "Property 'x' does not exist in object."
JsError does_not_exist(Agent& agent, Value name, std::string_view in) {
  return agent.throw_exception(ErrorKind::ReferenceError, with_name(agent, "Property '", name, std::string("' does not exist in ") + std::string(in) + "."));
}
JsError could_not_set(Agent& agent, Value name) {
  return agent.throw_exception(ErrorKind::TypeError, with_name(agent, "Could not set property '", name, "'."));
}

// Values not listed, such as objects and symbols, count as true. Converting to a boolean runs no
// script, so no GcScope is needed.
bool to_boolean(Value v) {
  // ToBoolean of the values the unscopables check reads.
  switch (v.tag()) {
    case ValueTag::Undefined:
    case ValueTag::Null: return false;
    case ValueTag::Boolean: return v.boolean_value();
    case ValueTag::Integer: return v.integer_value() != 0;
    case ValueTag::SmallF64: {
      double d = v.small_f64_value();
      // NaN is the one value not equal to itself, so the first test makes it false. Negative zero
      // compares equal to 0 and is false too; 0.5 is true.
      return d == d && d != 0;
    }
    case ValueTag::SmallString: return v.small_string_value().len() != 0;
    case ValueTag::SmallBigInt: return v.small_bigint_value() != 0;
    default: return true;  // heap strings are never empty; heap numbers and big integers are never zero
  }
}

}  // namespace

// The ordinary case, where the presence test starts at the binding object itself.
JsResult<bool> has_binding(Agent& agent, ObjectEnvironment env, Value name, GcScope& gc) {
  return has_binding_from(agent, env, agent.environments().get(env).binding_object, name, gc);
}

// The presence test goes to `holder`, while the unscopables object is still read from the binding
// object. A caller may therefore begin the property search at a different object without changing
// which names are blocked.
JsResult<bool> has_binding_from(Agent& agent, ObjectEnvironment env, Value holder, Value name, GcScope& gc) {
  // A copy, so is_with_environment can be read after has_property without going back to the store.
  // The copy does not root the object; the Scoped handle below does that.
  const ObjectEnvironmentRecord r = agent.environments().get(env);
  EnvironmentObjectOperations& ops = agent.environments().objects();
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> object(heap, r.binding_object);
  Scoped<> rooted_name(heap, name);
  // 1-2. foundBinding = ? HasProperty(bindingObject, N); false answers false.
  JsResult<bool> found = ops.has_property(agent, holder, name, gc);
  // Passes on an error and a plain false alike. The unscopables object is not read for a name that
  // was not found, which matters because reading it may run a getter.
  if (!found || !*found) return found;
  // 3. Not a with environment: true.
  if (!r.is_with_environment) return true;
  // 4. unscopables = ? Get(bindingObject, @@unscopables); an object blocks N when
  //    ToBoolean(? Get(unscopables, N)).
  const Value o = object.get(heap);
  JsResult<Value> unscopables = ops.get(agent, o, unscopables_symbol(), o, gc);
  if (!unscopables) return zw::Err(unscopables.error());
  // A value that is not an object blocks nothing. For with ([]) the name values is found through
  // the array prototype, but the prototype's unscopables object holds true for it, so the answer
  // is false and lookup goes on outward.
  if (unscopables->is_object()) {
    const Value u = *unscopables;
    JsResult<Value> blocked = ops.get(agent, u, rooted_name.get(heap), u, gc);
    if (!blocked) return zw::Err(blocked.error());
    if (to_boolean(*blocked)) return false;
  }
  return true;
}

// Takes the same steps as has_binding. Nothing is rooted, as it works with the try operations
// alone.
TryResult<bool> try_has_binding(Agent& agent, ObjectEnvironment env, Value name) {
  ObjectEnvironmentRecord r = agent.environments().get(env);
  EnvironmentObjectOperations& ops = agent.environments().objects();
  TryResult<bool> found = ops.try_has_property(agent, r.binding_object, name);
  // One return covers four cases: an error, an unfinished try, a name not found, and a record that
  // is not a with environment, where being found is enough.
  if (!found.is_done() || !found.value || !r.is_with_environment) return found;
  TryResult<Value> unscopables = ops.try_get(agent, r.binding_object, unscopables_symbol(), r.binding_object);
  // The inner result carries a Value and not a bool, so its error has to be wrapped again. Other
  // unfinished states, such as AskProxy, become cannot_finish on the next line.
  if (unscopables.state == TryResult<Value>::State::Error) return TryResult<bool>::failed(*unscopables.error);
  if (!unscopables.is_done()) return TryResult<bool>::cannot_finish();
  if (!unscopables.value.is_object()) return TryResult<bool>::done(true);
  TryResult<Value> blocked = ops.try_get(agent, unscopables.value, name, unscopables.value);
  if (blocked.state == TryResult<Value>::State::Error) return TryResult<bool>::failed(*blocked.error);
  if (!blocked.is_done()) return TryResult<bool>::cannot_finish();
  // Inverted, because a true entry in the unscopables object hides the name.
  return TryResult<bool>::done(!to_boolean(blocked.value));
}

// The presence test is needed because a read gives undefined both for a missing property and for
// one that holds undefined. It may run script through a proxy; if that script removes the property
// after it was reported present, the read below just gives undefined.
JsResult<Value> get_binding_value(Agent& agent, ObjectEnvironment env, Value name, bool strict, GcScope& gc) {
  const ObjectEnvironmentRecord r = agent.environments().get(env);
  EnvironmentObjectOperations& ops = agent.environments().objects();
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> object(heap, r.binding_object);
  Scoped<> rooted_name(heap, name);
  // 1-2. value = ? HasProperty(bindingObject, N); absent: a ReferenceError when S, else undefined.
  JsResult<bool> exists = ops.has_property(agent, r.binding_object, name, gc);
  if (!exists) return zw::Err(exists.error());
  if (!*exists) {
    // Strict code gets a ReferenceError for a name that has gone from the object, where non-strict
    // code reads undefined.
    if (strict) return zw::Err(does_not_exist(agent, rooted_name.get(heap), "object"));
    return Value::undefined();
  }
  // 3. ? Get(bindingObject, N).
  const Value o = object.get(heap);
  // The object is also the receiver, so a getter sees it as this.
  return ops.get(agent, o, rooted_name.get(heap), o, gc);
}

TryResult<Value> try_get_binding_value(Agent& agent, ObjectEnvironment env, Value name, bool strict) {
  ObjectEnvironmentRecord r = agent.environments().get(env);
  EnvironmentObjectOperations& ops = agent.environments().objects();
  TryResult<bool> exists = ops.try_has_property(agent, r.binding_object, name);
  if (exists.state == TryResult<bool>::State::Error) return TryResult<Value>::failed(*exists.error);
  if (!exists.is_done()) return TryResult<Value>::cannot_finish();
  if (!exists.value) {
    if (strict) return TryResult<Value>::failed(does_not_exist(agent, name, "object"));
    return TryResult<Value>::done(Value::undefined());
  }
  TryResult<Value> v = ops.try_get(agent, r.binding_object, name, r.binding_object);
  // A proxy cannot be asked on this path, so the caller is sent to the full one. Other states are
  // handed on unchanged.
  if (v.state == TryResult<Value>::State::AskProxy) return TryResult<Value>::cannot_finish();
  return v;
}

namespace {

// The full path: stillExists = ? HasProperty(N); absent and strict is a ReferenceError; else
// ? Set(bindingObject, N, V, S). The error names "Object", as the cached path's does: building a
// text of the binding object would run its toString while the error is made.
JsResult<void> set_mutable_binding_slow(Agent& agent, Value binding_object, Value name, Value value, bool strict,
                                        GcScope& gc) {
  EnvironmentObjectOperations& ops = agent.environments().objects();
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // The presence test may collect, and the object, name and value are still needed for the set, so
  // they are rooted before it.
  Scoped<> object(heap, binding_object);
  Scoped<> rooted_name(heap, name);
  Scoped<> rooted_value(heap, value);
  JsResult<bool> still_exists = ops.has_property(agent, binding_object, name, gc);
  if (!still_exists) return zw::Err(still_exists.error());
  // Without strict the code goes on to the set, which may create the missing property. The test
  // comes before the set so that a strict write does not add one.
  if (!*still_exists && strict) return zw::Err(does_not_exist(agent, rooted_name.get(heap), "Object"));
  const Value o = object.get(heap);
  JsResult<bool> ok = ops.set(agent, o, rooted_name.get(heap), rooted_value.get(heap), o, gc);
  if (!ok) return zw::Err(ok.error());
  // A refused write, for instance to a read-only property, is a TypeError in strict code and
  // passes silently otherwise.
  if (!*ok && strict) return zw::Err(could_not_set(agent, rooted_name.get(heap)));
  return zw::Ok();
}

}  // namespace

// `cached` chooses the try path. A try step that cannot finish leads to the slow path, which
// starts over with its own presence test.
JsResult<void> set_mutable_binding(Agent& agent, ObjectEnvironment env, Value name, Value value, bool strict,
                                   GcScope& gc, bool cached) {
  const Value binding_object = agent.environments().get(env).binding_object;
  // 1. Without a cache, the full path.
  if (!cached) return set_mutable_binding_slow(agent, binding_object, name, value, strict, gc);
  EnvironmentObjectOperations& ops = agent.environments().objects();
  // 2. The try [[HasProperty]].
  TryResult<bool> exists = ops.try_has_property(agent, binding_object, name);
  if (exists.state == TryResult<bool>::State::Error) return zw::Err(*exists.error);
  if (!exists.is_done()) return set_mutable_binding_slow(agent, binding_object, name, value, strict, gc);
  // Returning before the try set keeps a strict write from creating the property.
  if (!exists.value && strict) return zw::Err(does_not_exist(agent, name, "Object"));
  // 3. The try [[Set]] with the binding object as receiver.
  TrySetAnswer answer = ops.try_set(agent, binding_object, name, value, binding_object);
  switch (answer.outcome) {
    case TrySetOutcome::Done:
      return zw::Ok();
    case TrySetOutcome::Refused:
      if (strict) return zw::Err(could_not_set(agent, name));
      return zw::Ok();
    // The try set found a setter but did not run it. It is called here with the binding object as
    // receiver, and its error, if it has one, is returned as it is.
    case TrySetOutcome::CallSetter:
      return ops.call_setter(agent, answer.function, binding_object, value, gc);
    case TrySetOutcome::AskProxy: {
      Heap& heap = agent.heap();
      NativeScope scope(heap);
      // The name is the one operand read after the proxy has run, for the error text, so it alone
      // is rooted.
      Scoped<> rooted_name(heap, name);
      JsResult<bool> ok = ops.proxy_set(agent, answer.function, name, value, binding_object, gc);
      if (!ok) return zw::Err(ok.error());
      // A false answer from the proxy is treated like a refused write on an ordinary object.
      if (!*ok && strict) return zw::Err(could_not_set(agent, rooted_name.get(heap)));
      return zw::Ok();
    }
    case TrySetOutcome::CannotFinish:
      break;
  }
  return set_mutable_binding_slow(agent, binding_object, name, value, strict, gc);
}

TryResult<Unit> try_set_mutable_binding(Agent& agent, ObjectEnvironment env, Value name, Value value, bool strict) {
  ObjectEnvironmentRecord r = agent.environments().get(env);
  EnvironmentObjectOperations& ops = agent.environments().objects();
  TryResult<bool> exists = ops.try_has_property(agent, r.binding_object, name);
  if (!exists.is_done()) return TryResult<Unit>::cannot_finish();
  if (!exists.value && strict) return TryResult<Unit>::failed(does_not_exist(agent, name, "Object"));
  TrySetAnswer answer = ops.try_set(agent, r.binding_object, name, value, r.binding_object);
  if (answer.outcome == TrySetOutcome::Done) return TryResult<Unit>::done({});
  if (answer.outcome == TrySetOutcome::Refused) {
    // The same strict rule as on the full path, but the error travels inside the TryResult.
    if (strict) return TryResult<Unit>::failed(could_not_set(agent, name));
    return TryResult<Unit>::done({});
  }
  // Setters, proxies and unfinished tries end here. A setter or proxy handler has not been run
  // yet, so the caller can repeat the whole write with set_mutable_binding.
  return TryResult<Unit>::cannot_finish();
}

// A refusal comes back as false and is not made into an error here. A binding created with
// deletable false is a non-configurable property, which an ordinary object refuses to delete.
JsResult<bool> delete_binding(Agent& agent, ObjectEnvironment env, Value name, GcScope& gc) {
  Value object = agent.environments().get(env).binding_object;
  return agent.environments().objects().delete_property(agent, object, name, gc);
}

// `deletable` becomes the property's configurable attribute, which is how a later delete_binding
// finds out whether it may remove the name. The object is not read after the definition; the name
// is, for the error text, and so is rooted.
JsResult<void> create_mutable_binding(Agent& agent, ObjectEnvironment env, Value name, bool deletable, GcScope& gc) {
  Value object = agent.environments().get(env).binding_object;
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> rooted_name(heap, name);
  // DefinePropertyOrThrow(bindingObject, N, {[[Value]]: undefined, [[Writable]]: true,
  // [[Enumerable]]: true, [[Configurable]]: D}).
  EnvironmentPropertyDescriptor desc{Value::undefined(), true, true, deletable};
  JsResult<bool> ok = agent.environments().objects().define_own_property(agent, object, name, desc, gc);
  if (!ok) return zw::Err(ok.error());
  // The definition reports refusal as false, for example when a new name is added to an object
  // that is not extensible. That is a TypeError whether or not the code is strict.
  if (!*ok) return zw::Err(could_not_set(agent, rooted_name.get(heap)));
  return zw::Ok();
}

// An ordinary non-strict write: a refused one is not reported. The property made by
// create_mutable_binding already holds undefined, so the name can be read before this runs.
JsResult<void> initialize_binding(Agent& agent, ObjectEnvironment env, Value name, Value value, GcScope& gc) {
  return set_mutable_binding(agent, env, name, value, false, gc);
}

// Gives the this value for a call through a bare name: with (o) f() calls f with o as this when f
// is found on o. Other object records, such as the global one, give undefined.
Value with_base_object(Agent& agent, ObjectEnvironment env) {
  const ObjectEnvironmentRecord& r = agent.environments().get(env);
  return r.is_with_environment ? r.binding_object : Value::undefined();
}

}  // namespace object_environment
}  // namespace vemla
