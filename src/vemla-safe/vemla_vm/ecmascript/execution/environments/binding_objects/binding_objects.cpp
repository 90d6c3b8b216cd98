// Object and global environment records' object operations over the internal methods.

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/binding_objects/binding_objects.h"

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/types/function/function.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"

namespace vemla {

namespace {

// A binding object (always an object: the realm and the compiler make object records only over
// objects; anything else is a broken engine invariant).
Object object_of(Value v) {
  if (!v.is_object()) engine_fault("an object environment's binding object is no object");
  return Object::from_value(v);
}

// A binding name as a property key. Names are identifier strings, never canonical numeric
// texts, and the well-known symbol @@unscopables; a string or symbol value's word is the word of
// its key.
PropertyKey key_of(Value name) {
  if (!name.is_string() && !name.is_symbol()) engine_fault("a binding name is no string or symbol");
  return PropertyKey::from_raw(name.raw());
}

// Carries a stopped try form over to the record's answer type T. A needed collection is no script
// error, so it becomes cannot_finish; any other error is passed on as failed.
template <typename T>
TryResult<T> stopped(const TryError& e) {
  if (e.is_gc_needed()) return TryResult<T>::cannot_finish();
  return TryResult<T>::failed(e.error);
}

// An accessor survives only as the is_accessor flag; its getter and setter functions are not
// carried over.
EnvironmentPropertyDescriptor to_environment_descriptor(const PropertyDescriptor& d) {
  return EnvironmentPropertyDescriptor{d.value, d.writable, d.enumerable, d.configurable, d.is_accessor()};
}

// The way back for definitions. Get and set stay unset and the accessor flag is not read, so a
// definition made through here never installs a getter or setter.
PropertyDescriptor to_property_descriptor(const EnvironmentPropertyDescriptor& d) {
  PropertyDescriptor out;
  out.value = d.value;
  out.writable = d.writable;
  out.enumerable = d.enumerable;
  out.configurable = d.configurable;
  return out;
}

// The static is built on the first call and lives until the program ends, so the pointer that
// agents keep to it stays valid.
ObjectBindingOperations& shared_operations() {
  static ObjectBindingOperations operations;
  return operations;
}

}  // namespace

JsResult<bool> ObjectBindingOperations::has_property(Agent& agent, Value object, Value name, GcScope& gc) {
  return internal_has_property(agent, object_of(object), key_of(name), gc);
}

TryResult<bool> ObjectBindingOperations::try_has_property(Agent& agent, Value object, Value name) {
  // The vemla:: prefix is needed: inside the class the plain name finds this member, which hides
  // the namespace function.
  TryOutcome<TryHasResult> r = vemla::try_has_property(agent, object_of(object), key_of(name));
  if (!r) return stopped<bool>(r.error());
  switch (r->kind) {
    case TryHasResult::Kind::Unset: return TryResult<bool>::done(false);
    case TryHasResult::Kind::Offset:
    case TryHasResult::Kind::Custom: return TryResult<bool>::done(true);
    // The proxy named may be the binding object itself or one further up its prototype chain. Its
    // id is wrapped again as a Proxy-tagged value so that the caller can ask it through the full
    // form.
    case TryHasResult::Kind::Proxy: return TryResult<bool>::ask_proxy(Value::heap(ValueTag::Proxy, r->proxy.id()));
  }
  engine_fault("a try [[HasProperty]] answer of no kind");
}

JsResult<Value> ObjectBindingOperations::get(Agent& agent, Value object, Value name, Value receiver, GcScope& gc) {
  // The try form first; a getter, a proxy or a needed collection finish in the full form.
  const Object o = object_of(object);
  const PropertyKey key = key_of(name);
  // The object and key are converted once and serve both the try step and its completion.
  return handle_try_get_result(agent, o, key, vemla::try_get(agent, o, key, receiver), gc);
}

TryResult<Value> ObjectBindingOperations::try_get(Agent& agent, Value object, Value name, Value receiver) {
  TryOutcome<TryGetResult> r = vemla::try_get(agent, object_of(object), key_of(name), receiver);
  if (!r) return stopped<Value>(r.error());
  switch (r->kind) {
    // A missing property and one holding undefined give the same answer here, so a caller that
    // must tell them apart has to ask has_property as well.
    case TryGetResult::Kind::Unset: return TryResult<Value>::done(Value::undefined());
    case TryGetResult::Kind::Value: return TryResult<Value>::done(r->value);
    case TryGetResult::Kind::Get: return TryResult<Value>::cannot_finish();
    case TryGetResult::Kind::Proxy: return TryResult<Value>::ask_proxy(Value::heap(ValueTag::Proxy, r->proxy.id()));
  }
  engine_fault("a try [[Get]] answer of no kind");
}

JsResult<bool> ObjectBindingOperations::set(Agent& agent, Value object, Value name, Value value, Value receiver,
                                            GcScope& gc) {
  // The receiver travels apart from the object searched. A result of false means the write was
  // refused, which is not yet an error.
  return internal_set(agent, object_of(object), key_of(name), value, receiver, gc);
}

TrySetAnswer ObjectBindingOperations::try_set(Agent& agent, Value object, Value name, Value value, Value receiver) {
  TryOutcome<SetResult> r = vemla::try_set(agent, object_of(object), key_of(name), value, receiver);
  // A try form that threw is taken again by the full form, which reports the error.
  if (!r) return TrySetAnswer{TrySetOutcome::CannotFinish, Value()};
  switch (r->kind) {
    // The second field matters only for CallSetter and AskProxy; elsewhere it is an empty filler.
    case SetResult::Kind::Done: return TrySetAnswer{TrySetOutcome::Done, Value()};
    // Both kinds leave the property unchanged and throw nothing. The record decides what a refusal
    // means: writing 2 to a read-only 'ro' is a TypeError in strict code and ignored in sloppy
    // code.
    case SetResult::Kind::Unwritable:
    case SetResult::Kind::Accessor: return TrySetAnswer{TrySetOutcome::Refused, Value()};
    // The setter is handed back, not run, since this form has no GcScope to call it with;
    // call_setter takes it from there.
    case SetResult::Kind::Set: return TrySetAnswer{TrySetOutcome::CallSetter, r->function};
    case SetResult::Kind::Proxy: return TrySetAnswer{TrySetOutcome::AskProxy, Value::heap(ValueTag::Proxy, r->proxy.id())};
  }
  engine_fault("a try [[Set]] answer of no kind");
}

JsResult<void> ObjectBindingOperations::call_setter(Agent& agent, Value setter, Value this_value, Value value,
                                                    GcScope& gc) {
  // Call(setter, thisValue, « V »); the result is not used.
  const Value arguments[] = {value};
  JsResult<Value> r = function_object::call(agent, object_of(setter), this_value, arguments, gc);
  // Only a thrown error passes through; a setter that returns 99 still ends in a plain Ok.
  if (!r) return zw::Err(r.error());
  return zw::Ok();
}

JsResult<bool> ObjectBindingOperations::proxy_set(Agent& agent, Value proxy, Value name, Value value, Value receiver,
                                                  GcScope& gc) {
  // object_of accepts a Proxy value because a proxy counts as an object. The receiver stays
  // separate since the proxy may only sit on the binding object's prototype chain.
  return internal_set(agent, object_of(proxy), key_of(name), value, receiver, gc);
}

JsResult<bool> ObjectBindingOperations::delete_property(Agent& agent, Value object, Value name, GcScope& gc) {
  return internal_delete(agent, object_of(object), key_of(name), gc);
}

JsResult<std::optional<EnvironmentPropertyDescriptor>> ObjectBindingOperations::get_own_property(Agent& agent,
                                                                                                 Value object,
                                                                                                 Value name,
                                                                                                 GcScope& gc) {
  // The result has two layers: the outer one holds a thrown error, such as that of a revoked
  // proxy, and the inner optional is empty when the object has no such own property.
  JsResult<std::optional<PropertyDescriptor>> d = internal_get_own_property(agent, object_of(object), key_of(name), gc);
  if (!d) return zw::Err(d.error());
  if (!d->has_value()) return std::optional<EnvironmentPropertyDescriptor>();
  return std::optional<EnvironmentPropertyDescriptor>(to_environment_descriptor(**d));
}

JsResult<bool> ObjectBindingOperations::is_extensible(Agent& agent, Value object, GcScope& gc) {
  return internal_is_extensible(agent, object_of(object), gc);
}

JsResult<bool> ObjectBindingOperations::define_own_property(Agent& agent, Value object, Value name,
                                                            const EnvironmentPropertyDescriptor& desc, GcScope& gc) {
  // A refusal comes back as false, not as an error: giving a read-only, non-configurable property
  // that holds 1 the value 7 is refused.
  return internal_define_own_property(agent, object_of(object), key_of(name), to_property_descriptor(desc), gc);
}

// Must run before the agent's object or global records reach their binding objects. The agent
// holds a plain pointer it does not own, and a repeated call stores the same address.
void install_object_binding_operations(Agent& agent) { agent.environments().object_operations = &shared_operations(); }

}  // namespace vemla
