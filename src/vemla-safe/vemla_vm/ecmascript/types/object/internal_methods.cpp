// The dispatch of the internal methods. Per kind, the own-property step (what one object answers
// for one key, without looking at its prototype) is one switch; the chain walks of [[Get]],
// [[HasProperty]] and [[Set]] are loops over that step. Kinds with a backing object answer
// through it once they have one, and as an object without own ordinary properties before.

#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/error/error.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/typed_array/typed_array.h"
#include "vemla-safe/vemla_vm/ecmascript/types/function/function.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/own_properties.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/heap/roots.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla {

namespace {

// A try form of a kind that always finishes, run for its internal form.
template <typename T>
JsResult<T> finished(TryOutcome<T> r) {
  if (r) return std::move(*r);
  if (r.error().is_gc_needed()) vemla::engine_fault("a try form that always finishes asked for a collection");
  return zw::Err(r.error().error);
}

bool is_proxy(Object o) { return o.kind() == ValueTag::Proxy; }
Proxy as_proxy(Object o) { return Proxy::from_id(o.id()); }

// The numeric index of `key` when `o` is a typed array and the key is a canonical numeric string
// (-1 for one that is never an index): such keys never reach the typed array's prototype.
std::optional<int64_t> typed_array_index(const Heap& heap, Object o, PropertyKey key) {
  if (!typed_array::is_typed_array(o)) return std::nullopt;
  return typed_array::numeric_index(heap, key);
}

// A typed array element as a data property.
PropertyDescriptor element_descriptor(Value v) { return PropertyDescriptor{v, true, std::nullopt, std::nullopt, true, true}; }

}  // namespace

// --- [[GetPrototypeOf]], [[SetPrototypeOf]], [[IsExtensible]], [[PreventExtensions]] -----------

TryOutcome<std::optional<Object>> try_get_prototype_of(Agent& agent, Object o) {
  if (is_proxy(o)) return zw::Err(TryError::gc_needed());
  return internal_prototype(agent, o);
}

// OrdinarySetPrototypeOf (ECMAScript 10.1.2.1) over the kind's slots.
TryOutcome<bool> try_set_prototype_of(Agent& agent, Object o, std::optional<Object> prototype) {
  if (is_proxy(o)) return zw::Err(TryError::gc_needed());
  if (o.kind() == ValueTag::Module) return !prototype.has_value();
  // 1-3. Unchanged: true.
  std::optional<Object> current = internal_prototype(agent, o);
  if (same_object(current, prototype)) return true;
  // 4. A non-extensible object keeps its prototype.
  if (!internal_extensible(agent.heap(), o)) return false;
  // 5-8. The new chain must not reach O; a proxy ends the check.
  for (std::optional<Object> p = prototype; p;) {
    if (*p == o) return false;
    if (is_proxy(*p)) break;
    p = internal_prototype(agent, *p);
  }
  // 9. Write the slot.
  auto done = internal_set_prototype(agent, o, prototype);
  if (!done) return zw::Err(TryError::thrown(done.error()));
  return true;
}

TryOutcome<bool> try_is_extensible(Agent& agent, Object o) {
  if (is_proxy(o)) return zw::Err(TryError::gc_needed());
  if (o.kind() == ValueTag::Module) return false;
  return internal_extensible(agent.heap(), o);
}

TryOutcome<bool> try_prevent_extensions(Agent& agent, Object o) {
  if (is_proxy(o)) return zw::Err(TryError::gc_needed());
  if (o.kind() == ValueTag::Module) return true;
  // A typed array whose length follows a resizable buffer stays extensible (ECMAScript 10.4.5.2).
  if (typed_array::is_typed_array(o)) {
    const Heap& heap = agent.heap();
    if (typed_array::is_length_tracking(heap, o) ||
        records::array_buffer(heap, typed_array::viewed_buffer(heap, o)).is_resizable()) {
      return false;
    }
  }
  auto done = internal_set_extensible(agent, o, false);
  if (!done) return zw::Err(TryError::thrown(done.error()));
  return true;
}

// --- Own properties ------------------------------------------------------------------------------

TryOutcome<std::optional<PropertyDescriptor>> try_get_own_property(Agent& agent, Object o, PropertyKey key) {
  if (is_proxy(o)) return zw::Err(TryError::gc_needed());
  auto found = own_lookup_with_value(agent, o, key);
  if (!found) return zw::Err(found.error());
  if (!found->found()) return std::optional<PropertyDescriptor>();
  return std::optional<PropertyDescriptor>(found->descriptor);
}

TryOutcome<bool> try_has_own_property(Agent& agent, Object o, PropertyKey key) {
  if (o.kind() == ValueTag::Object) {
    return ordinary::find_own_offset(agent.heap(), OrdinaryObject::from_id(o.id()), key).has_value();
  }
  auto own = try_get_own_property(agent, o, key);
  if (!own) return zw::Err(own.error());
  return own->has_value();
}

TryOutcome<bool> try_define_own_property(Agent& agent, Object o, PropertyKey key, const PropertyDescriptor& desc) {
  if (is_proxy(o)) return zw::Err(TryError::gc_needed());
  return define_own(agent, o, key, desc);
}

TryOutcome<bool> try_delete(Agent& agent, Object o, PropertyKey key) {
  if (is_proxy(o)) return zw::Err(TryError::gc_needed());
  if (o.kind() == ValueTag::Error) {
    if (auto done = error::try_delete_in_record(agent.heap(), Error::from_id(o.id()), key)) return *done;
  }
  return delete_own(agent, o, key);
}

TryOutcome<std::vector<PropertyKey>> try_own_property_keys(Agent& agent, Object o) {
  if (is_proxy(o)) return zw::Err(TryError::gc_needed());
  // A typed array's index keys are asked of the heap limit first.
  if (typed_array::is_typed_array(o)) {
    const uint64_t n = typed_array::length(agent.heap(), o);
    if (auto ok = agent.check_allocation(n * sizeof(PropertyKey)); !ok) return zw::Err(TryError::thrown(ok.error()));
  }
  return own_keys(agent, o);
}

// --- Chain walks -------------------------------------------------------------------------------

TryOutcome<TryHasResult> try_has_property(Agent& agent, Object o, PropertyKey key) {
  for (Object p = o;;) {
    if (is_proxy(p)) return TryHasResult::of_proxy(as_proxy(p));
    // A typed array answers a numeric key itself ([[HasProperty]], ECMAScript 10.4.5.2); found
    // elements are never cached.
    if (auto i = typed_array_index(agent.heap(), p, key)) {
      return typed_array::is_valid_integer_index(agent.heap(), p, *i) ? TryHasResult::custom(0, p) : TryHasResult::unset();
    }
    OwnLookup found = own_lookup(agent, p, key);
    if (found.found()) {
      return found.custom ? TryHasResult::custom(found.index, p) : TryHasResult::offset(found.index, p);
    }
    std::optional<Object> parent = internal_prototype(agent, p);
    if (!parent) return TryHasResult::unset();
    p = *parent;
  }
}

TryOutcome<TryGetResult> try_get(Agent& agent, Object o, PropertyKey key, Value receiver) {
  (void)receiver;  // the caller calls a getter or a proxy's [[Get]] with it
  // A function's own "length" and "name" straight from its record.
  if (o.is_function()) {
    Value v = function_object::virtual_value(agent.heap(), o, key);
    if (v.is_some()) return TryGetResult::of(v);
  }
  for (Object p = o;;) {
    if (is_proxy(p)) return TryGetResult::of_proxy(as_proxy(p));
    // A primitive wrapper: a String's indexes and "length" straight from its string (they come
    // before anything its backing object holds, as its own lookup has them); any other own
    // property lives in its backing object, read with the chain behind it by the object model's
    // [[Get]], without building descriptors.
    if (p.kind() == ValueTag::PrimitiveObject) {
      Heap& heap = agent.heap();
      const auto& wrappers = heap.kinds().primitive_objects;
      const Value primitive =
          wrappers[heap.record_index(PrimitiveObject::from_id(p.id()), wrappers.size(), "PrimitiveObject")].primitive;
      if (const std::optional<String> s = String::try_from(primitive)) {
        if (const std::optional<Value> v = s->get_property_value(heap, key.to_value())) return TryGetResult::of(*v);
      }
      if (const std::optional<OrdinaryObject> backing = get_backing_object(heap, p)) {
        const ordinary::GetResult g = ordinary::get(heap, *backing, key);
        if (!g.next) return g.getter ? TryGetResult::getter(*g.getter) : TryGetResult::of(g.value);
        p = *g.next;
        continue;
      }
    }
    // [[Get]] of a typed array (ECMAScript 10.4.5.4): a numeric key reads the element or undefined.
    if (auto i = typed_array_index(agent.heap(), p, key)) {
      return TryGetResult::of(typed_array::get_element(agent.heap(), p, *i).value_or(Value::undefined()));
    }
    auto lookup = own_lookup_with_value(agent, p, key);
    if (!lookup) return zw::Err(lookup.error());
    const OwnLookup& found = *lookup;
    if (found.found()) {
      const PropertyDescriptor& d = found.descriptor;
      if (!d.is_accessor()) return TryGetResult::of(d.value.value_or(Value::undefined()));
      if (d.get && d.get->is_function()) return TryGetResult::getter(*d.get);
      return TryGetResult::of(Value::undefined());
    }
    std::optional<Object> parent = internal_prototype(agent, p);
    if (!parent) return TryGetResult::unset();
    p = *parent;
  }
}

// The generic [[Set]] without collection (OrdinarySet, ECMAScript 10.1.9), one prototype per
// step of the loop.
TryOutcome<SetResult> try_set(Agent& agent, Object o, PropertyKey key, Value value, Value receiver) {
  // An ordinary object written as its own receiver where it owns `key` as a writable data
  // property: the slot takes the value in place (steps 1, 2.d and 2.e with nothing else to
  // decide), as the interpreter's cached store does; the shape stays, so no cache changes.
  if (o.kind() == ValueTag::Object && receiver == o.value()) {
    Heap& heap = agent.heap();
    const OrdinaryObject ordinary_object = OrdinaryObject::from_id(o.id());
    if (const std::optional<uint32_t> at = ordinary::find_own_offset(heap, ordinary_object, key);
        at && !ElementDescriptor::kind_blocks_write(heap.attribute_kind(heap.object(ordinary_object).shape_handle(), *at))) {
      if (const std::span<Value> slots = heap.object_values(ordinary_object); *at < slots.size() && slots[*at].is_some()) {
        slots[*at] = value;
        return SetResult::done();
      }
    }
  }
  // An error's own message and cause stay in its record while they can.
  if (o.kind() == ValueTag::Error && receiver == o.value() &&
      error::try_set_in_record(agent.heap(), Error::from_id(o.id()), key, value)) {
    return SetResult::done();
  }
  // A RegExp's lastIndex stays in its record while the value fits there.
  if (o.kind() == ValueTag::RegExp && receiver == o.value() &&
      (value.is_undefined() || (value.tag() == ValueTag::Integer && value.integer_value() >= 0 &&
                                value.integer_value() < int64_t{kLastIndexElsewhere}))) {
    Heap& heap = agent.heap();
    auto& v = heap.kinds().reg_exps;
    RegExpRecord& r = v[heap.record_index(RegExp::from_id(o.id()), v.size(), "RegExp")];
    if (r.backing == 0 && key == PropertyKey::from_static_str(heap, "lastIndex")) {
      r.last_index = value.is_undefined() ? kLastIndexElsewhere : static_cast<uint32_t>(value.integer_value());
      return SetResult::done();
    }
  }
  std::optional<PropertyDescriptor> own;
  Object holder = o;
  for (;;) {
    if (is_proxy(holder)) return SetResult::of_proxy(as_proxy(holder));
    if (holder.kind() == ValueTag::Module) return SetResult::unwritable();
    // [[Set]] of a typed array (ECMAScript 10.4.5.5) with a numeric key.
    if (auto i = typed_array_index(agent.heap(), holder, key)) {
      // i. The typed array itself as receiver: TypedArraySetElement (a conversion that needs
      // script goes the full road).
      if (receiver == holder.value()) {
        auto v = typed_array::try_to_element_value(agent, holder.kind(), value);
        if (!v) return zw::Err(v.error());
        typed_array::store_element(agent.heap(), holder, *i, *v);
        return SetResult::done();
      }
      // ii. Another receiver: nothing for an invalid index, else OrdinarySet over the element.
      std::optional<Value> e = typed_array::get_element(agent.heap(), holder, *i);
      if (!e) return SetResult::done();
      own = element_descriptor(*e);
      break;
    }
    // 1. ownDesc = O.[[GetOwnProperty]](P).
    OwnLookup found = own_lookup(agent, holder, key);
    if (found.found()) {
      own = found.descriptor;
      break;
    }
    // 2. Absent: continue at the parent, when there is one.
    std::optional<Object> parent = internal_prototype(agent, holder);
    if (!parent) break;
    holder = *parent;
  }
  // 3. An accessor: its setter, or false.
  if (own && own->is_accessor()) {
    if (own->set && own->set->is_function()) return SetResult::setter(*own->set);
    return SetResult::accessor();
  }
  // 4. A data property (or none anywhere, which counts as a writable one).
  if (own && !own->writable.value_or(false)) return SetResult::unwritable();
  std::optional<Object> r = Object::try_from_value(receiver);
  if (!r) return SetResult::unwritable();
  if (is_proxy(*r)) return zw::Err(TryError::gc_needed());
  if (r->kind() == ValueTag::Module) return SetResult::unwritable();
  // 5. An existing own property of the receiver is updated in place.
  std::optional<PropertyDescriptor> existing;
  if (own && *r == holder) {
    existing = own;
  } else {
    OwnLookup e = own_lookup(agent, *r, key);
    if (e.found()) existing = e.descriptor;
  }
  if (existing) {
    if (existing->is_accessor()) return SetResult::accessor();
    if (!existing->writable.value_or(false)) return SetResult::unwritable();
    PropertyDescriptor update;
    update.value = value;
    auto ok = define_own(agent, *r, key, update);
    if (!ok) return zw::Err(ok.error());
    return SetResult::of_bool(*ok);
  }
  // 6. CreateDataProperty(Receiver, P, V).
  auto ok = define_own(agent, *r, key, PropertyDescriptor::data(value));
  if (!ok) return zw::Err(ok.error());
  return SetResult::of_bool(*ok);
}

// --- Internal forms ----------------------------------------------------------------------------
// Every kind but Proxy finishes its try form; a proxy runs its traps (proxy_methods.h).

namespace {

// OrdinarySet (ECMAScript 10.1.9.2, OrdinarySetWithOwnDescriptor) in its full form, for a
// receiver that is a proxy: the receiver's own property is asked through its traps. The
// prototype walk is a loop; a proxy on the chain runs its own [[Set]].
JsResult<bool> ordinary_set_full(Agent& agent, Object o, PropertyKey key, Value value, Value receiver, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<PropertyKey> rooted_key(heap, key);
  Scoped<> rooted_value(heap, value);
  Scoped<> rooted_receiver(heap, receiver);
  Scoped<Object> holder(heap, o);
  std::optional<PropertyDescriptor> own;
  for (;;) {
    Object h = holder.get(heap);
    if (is_proxy(h)) {
      return proxy::internal_set(agent, as_proxy(h), rooted_key.get(heap), rooted_value.get(heap),
                                 rooted_receiver.get(heap), gc);
    }
    // A typed array's numeric key (ECMAScript 10.4.5.5): its own receiver converts and stores.
    if (auto i = typed_array_index(heap, h, rooted_key.get(heap))) {
      if (rooted_receiver.get(heap) == h.value()) {
        auto v = typed_array::to_element_value(agent, h.kind(), rooted_value.get(heap), gc);
        if (!v) return zw::Err(v.error());
        typed_array::store_element(heap, holder.get(heap), *i, *v);
        return true;
      }
      std::optional<Value> e = typed_array::get_element(heap, h, *i);
      if (!e) return true;
      own = element_descriptor(*e);
      break;
    }
    // 1. ownDesc = O.[[GetOwnProperty]](P).
    auto d = finished(try_get_own_property(agent, h, rooted_key.get(heap)));
    if (!d) return zw::Err(d.error());
    if (*d) {
      own = **d;
      break;
    }
    // 2. Absent: the parent's [[Set]], or a plain writable data property at the end.
    std::optional<Object> parent = internal_prototype(agent, h);
    if (!parent) break;
    holder.replace(heap, *parent);
  }
  // 3. An accessor: its setter, or false.
  if (own && own->is_accessor()) {
    if (!own->set || !own->set->is_function()) return false;
    Value v = rooted_value.get(heap);
    auto called = function_object::call(agent, Object::from_value(*own->set), rooted_receiver.get(heap), {&v, 1}, gc);
    if (!called) return zw::Err(called.error());
    return true;
  }
  // 4. A data property (or none, which counts as writable).
  if (own && !own->writable.value_or(false)) return false;
  std::optional<Object> r = Object::try_from_value(rooted_receiver.get(heap));
  if (!r) return false;
  // 4.c-d. existingDescriptor = Receiver.[[GetOwnProperty]](P).
  auto existing = internal_get_own_property(agent, *r, rooted_key.get(heap), gc);
  if (!existing) return zw::Err(existing.error());
  r = Object::from_value(rooted_receiver.get(heap));
  if (*existing) {
    if ((*existing)->is_accessor()) return false;
    if (!(*existing)->writable.value_or(false)) return false;
    PropertyDescriptor update;
    update.value = rooted_value.get(heap);
    return internal_define_own_property(agent, *r, rooted_key.get(heap), update, gc);
  }
  // 4.e. CreateDataProperty(Receiver, P, V).
  return internal_define_own_property(agent, *r, rooted_key.get(heap), PropertyDescriptor::data(rooted_value.get(heap)), gc);
}

}  // namespace

JsResult<std::optional<Object>> internal_get_prototype_of(Agent& agent, Object o, GcScope& gc) {
  if (is_proxy(o)) return proxy::internal_get_prototype_of(agent, as_proxy(o), gc);
  return finished(try_get_prototype_of(agent, o));
}

JsResult<bool> internal_set_prototype_of(Agent& agent, Object o, std::optional<Object> prototype, GcScope& gc) {
  if (is_proxy(o)) return proxy::internal_set_prototype_of(agent, as_proxy(o), prototype, gc);
  return finished(try_set_prototype_of(agent, o, prototype));
}

JsResult<bool> internal_is_extensible(Agent& agent, Object o, GcScope& gc) {
  if (is_proxy(o)) return proxy::internal_is_extensible(agent, as_proxy(o), gc);
  return finished(try_is_extensible(agent, o));
}

JsResult<bool> internal_prevent_extensions(Agent& agent, Object o, GcScope& gc) {
  if (is_proxy(o)) return proxy::internal_prevent_extensions(agent, as_proxy(o), gc);
  return finished(try_prevent_extensions(agent, o));
}

JsResult<std::optional<PropertyDescriptor>> internal_get_own_property(Agent& agent, Object o, PropertyKey key,
                                                                      GcScope& gc) {
  if (is_proxy(o)) return proxy::internal_get_own_property(agent, as_proxy(o), key, gc);
  return finished(try_get_own_property(agent, o, key));
}

namespace {

// ArraySetLength's conversions of an object value (ECMAScript 10.4.2.4 steps 3-5): newLen from
// ToUint32(ToNumber(value)), numberLen from a second ToNumber, so a valueOf runs twice; the
// array and the value stay rooted across both.
JsResult<bool> define_array_length_from_object(Agent& agent, Object o, const PropertyDescriptor& desc, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<Object> array(heap, o);
  Scoped<> value(heap, *desc.value);
  auto first = type_conversion::to_number(agent, value.get(heap), gc);
  if (!first) return zw::Err(first.error());
  const uint64_t new_len = type_conversion::to_uint32_number(heap, *first);
  auto number_len = type_conversion::to_number(agent, value.get(heap), gc);
  if (!number_len) return zw::Err(number_len.error());
  if (static_cast<double>(new_len) != number_len->into_f64(heap)) {
    return zw::Err(agent.throw_exception_with_static_message(ErrorKind::RangeError, "invalid array length"));
  }
  PropertyDescriptor converted = desc;
  converted.value = Value::integer(static_cast<int64_t>(new_len));
  return finished(try_define_own_property(agent, array.get(heap), function_object::length_key(), converted));
}

}  // namespace

JsResult<bool> internal_define_own_property(Agent& agent, Object o, PropertyKey key, const PropertyDescriptor& desc,
                                            GcScope& gc) {
  if (is_proxy(o)) return proxy::internal_define_own_property(agent, as_proxy(o), key, desc, gc);
  // An array's "length" given a value that is no Number converts it first (the try form cannot).
  if (o.kind() == ValueTag::Array && desc.value && !desc.value->is_number() && key == function_object::length_key()) {
    if (desc.value->is_object()) return define_array_length_from_object(agent, o, desc, gc);
    return define_array_length_converting(agent, Array::from_id(o.id()), desc);
  }
  // A typed array element given an object value: the checks, then the conversion (which may run
  // script), then the store into the view as it is afterwards.
  if (desc.value && desc.value->is_object()) {
    if (auto i = typed_array_index(agent.heap(), o, key)) {
      PropertyDescriptor checks = desc;
      checks.value.reset();
      auto ok = finished(try_define_own_property(agent, o, key, checks));
      if (!ok || !*ok) return ok;
      Heap& heap = agent.heap();
      NativeScope scope(heap);
      Scoped<Object> rooted(heap, o);
      auto v = typed_array::to_element_value(agent, o.kind(), *desc.value, gc);
      if (!v) return zw::Err(v.error());
      typed_array::store_element(heap, rooted.get(heap), *i, *v);
      return true;
    }
  }
  return finished(try_define_own_property(agent, o, key, desc));
}

JsResult<bool> internal_has_property(Agent& agent, Object o, PropertyKey key, GcScope& gc) {
  auto r = try_has_property(agent, o, key);
  if (!r) return zw::Err(r.error().error);
  if (r->kind != TryHasResult::Kind::Proxy) return r->found();
  return proxy::internal_has_property(agent, r->proxy, key, gc);
}

JsResult<Value> internal_get(Agent& agent, Object o, PropertyKey key, Value receiver, GcScope& gc) {
  auto r = try_get(agent, o, key, receiver);
  if (!r) return zw::Err(r.error().error);
  switch (r->kind) {
    case TryGetResult::Kind::Unset: return Value::undefined();
    case TryGetResult::Kind::Value: return r->value;
    case TryGetResult::Kind::Get: return function_object::call(agent, Object::from_value(r->function), receiver, {}, gc);
    case TryGetResult::Kind::Proxy: return proxy::internal_get(agent, r->proxy, key, receiver, gc);
  }
  return Value::undefined();
}

JsResult<bool> internal_set(Agent& agent, Object o, PropertyKey key, Value value, Value receiver, GcScope& gc) {
  auto r = try_set(agent, o, key, value, receiver);
  if (!r) {
    if (!r.error().is_gc_needed()) return zw::Err(r.error().error);
    // A proxy receiver: its own property is asked through its traps.
    return ordinary_set_full(agent, o, key, value, receiver, gc);
  }
  switch (r->kind) {
    case SetResult::Kind::Done: return true;
    case SetResult::Kind::Unwritable:
    case SetResult::Kind::Accessor: return false;
    case SetResult::Kind::Set: {
      auto called = function_object::call(agent, Object::from_value(r->function), receiver, {&value, 1}, gc);
      if (!called) return zw::Err(called.error());
      return true;
    }
    case SetResult::Kind::Proxy: return proxy::internal_set(agent, r->proxy, key, value, receiver, gc);
  }
  return false;
}

JsResult<bool> internal_delete(Agent& agent, Object o, PropertyKey key, GcScope& gc) {
  if (is_proxy(o)) return proxy::internal_delete(agent, as_proxy(o), key, gc);
  return finished(try_delete(agent, o, key));
}

JsResult<std::vector<PropertyKey>> internal_own_property_keys(Agent& agent, Object o, GcScope& gc) {
  if (is_proxy(o)) return proxy::internal_own_property_keys(agent, as_proxy(o), gc);
  return finished(try_own_property_keys(agent, o));
}

JsResult<Value> handle_try_get_result(Agent& agent, Object o, PropertyKey key, TryOutcome<TryGetResult> outcome,
                                      GcScope& gc) {
  if (!outcome) {
    if (!outcome.error().is_gc_needed()) return zw::Err(outcome.error().error);
    return internal_get(agent, o, key, o.value(), gc);
  }
  switch (outcome->kind) {
    case TryGetResult::Kind::Unset: return Value::undefined();
    case TryGetResult::Kind::Value: return outcome->value;
    case TryGetResult::Kind::Get: return function_object::call(agent, Object::from_value(outcome->function), o.value(), {}, gc);
    case TryGetResult::Kind::Proxy:
      return internal_get(agent, Object::make(ValueTag::Proxy, outcome->proxy.id()), key, o.value(), gc);
  }
  return Value::undefined();
}

// GetFunctionRealm (ECMAScript 7.3.24), as a loop.
JsResult<Realm> get_function_realm(Agent& agent, Object f) {
  for (;;) {
    switch (f.kind()) {
      case ValueTag::BuiltinFunction: {
        const auto& v = agent.heap().kinds().builtin_functions;
        uint32_t realm = v[agent.heap().record_index(BuiltinFunction::from_id(f.id()), v.size(), "BuiltinFunction")].realm;
        return realm ? Realm::from_id(realm) : agent.current_realm();
      }
      case ValueTag::ECMAScriptFunction:
        return ecmascript_function::realm(agent.heap(), ECMAScriptFunction::from_id(f.id()));
      case ValueTag::BoundFunction: {
        const auto& v = agent.heap().kinds().bound_functions;
        f = Object::from_value(v[agent.heap().record_index(BoundFunction::from_id(f.id()), v.size(), "BoundFunction")].target);
        continue;
      }
      case ValueTag::Proxy: {
        auto th = proxy::validate_non_revoked_proxy(agent.heap(), as_proxy(f));
        if (!th) return zw::Err(th.error());
        f = th->first;
        continue;
      }
      default: return agent.current_realm();
    }
  }
}

}  // namespace vemla
