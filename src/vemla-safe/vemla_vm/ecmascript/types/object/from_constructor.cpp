/*
 * Picks the prototype for an object a constructor makes and builds the empty built-in records
 * themselves. A request first takes the path without script: the constructor's realm, a shortcut
 * for the realm's own constructor, then a plain read of "prototype"; only a GcNeeded answer leads
 * to the full read, which may run a getter or a proxy trap. Both paths let judge turn the value
 * into a prototype or none, where none means the running realm's default. give_prototype then puts
 * that answer on an object already made with its default prototype. Handles held across the full
 * read are rooted, since it may collect.
 */
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/heap/builtin_strings.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::ordinary {

namespace {

// The iterator kinds listed have a default prototype but are not asked for a default constructor,
// so the caller skips its constructor comparison for them and goes straight to reading
// "prototype".
bool has_constructor(ProtoIntrinsics kind) {
  switch (kind) {
    case ProtoIntrinsics::ArrayIterator:
    case ProtoIntrinsics::MapIterator:
    case ProtoIntrinsics::SetIterator:
    case ProtoIntrinsics::StringIterator:
    case ProtoIntrinsics::RegExpStringIterator: return false;
    default: return true;
  }
}

// "prototype" is one of the strings every heap holds at a fixed handle: no string-table probe.
PropertyKey prototype_key(const Heap& heap) {
  return PropertyKey::from(heap, String::from_heap(HeapString::from_id(builtin_string::kPrototype)));
}

// Step 5: none for a non-object and for the realm's default; the object otherwise.
std::optional<Object> judge(const Heap& heap, Realm realm, Realm current, ProtoIntrinsics kind, Value v) {
  // The fallback comes from the constructor's realm, not the running one. Say a constructor of
  // realm A has prototype 5 and the kind is Map: 5 is no object, so running in realm B this
  // answers A's Map prototype, while running in A it answers none.
  const Value fallback = realm_intrinsics(heap, realm).get_intrinsic_default_proto(kind);
  std::optional<Object> o = Object::try_from_value(v);
  // None names the running realm's default: another realm's default is answered as itself.
  if (!o) return realm == current ? std::nullopt : std::optional<Object>(Object::from_value(fallback));
  // Both tests are needed: the default of another realm must be answered as an object, or the new
  // object would silently get the running realm's default instead.
  if (o->value() == fallback && realm == current) return std::nullopt;
  return o;
}

// Unless a proxy or a module namespace, the prototype gets a unique shape (through its backing
// object for an exotic kind).
JsResult<void> make_prototype_unique(Agent& agent, Object p) {
  // The usual case, a constructor's ordinary prototype made unique by an earlier `new`: one read.
  if (p.kind() == ValueTag::Object &&
      shape::is_unique(agent.heap(), agent.heap().object(OrdinaryObject::from_id(p.id())).shape_handle())) {
    return zw::Ok();
  }
  if (p.kind() == ValueTag::Proxy || p.kind() == ValueTag::Module) return zw::Ok();
  auto b = get_or_create_backing_object(agent, p);
  // This error is already a thrown one and passes through as it is; a failure to make the shape
  // unique is an allocation error and has to be turned into an exception first.
  if (!b) return zw::Err(b.error());
  if (auto unique = shape::make_shape_unique(agent.heap(), *b); !unique) {
    return zw::Err(agent.throw_allocation_exception(unique.error()));
  }
  return zw::Ok();
}

}  // namespace

TryOutcome<std::optional<Object>> try_get_prototype_from_constructor(Agent& agent, Object c, ProtoIntrinsics kind) {
  // 1. The constructor's realm.
  auto realm = get_function_realm(agent, c);
  // Following bound functions and proxies to a realm throws for a revoked proxy; that is a real
  // exception, not a reason to retry with the full form.
  if (!realm) return zw::Err(TryError::thrown(realm.error()));
  // 2. The realm's own constructor of the kind: its default prototype.
  if (has_constructor(kind)) {
    BuiltinFunction own = realm_intrinsics(agent.heap(), *realm).get_intrinsic_default_constructor(kind);
    // The realm's own constructor needs no property read: ECMAScript makes the "prototype" of a
    // built-in constructor read-only and non-configurable, so the read could only give the
    // default. The realm test matches the one in judge.
    if (c == Object::make(ValueTag::BuiltinFunction, own.id())) {
      if (*realm == agent.current_realm()) return std::optional<Object>();
      return std::optional<Object>(Object::from_value(realm_intrinsics(agent.heap(), *realm).get_intrinsic_default_proto(kind)));
    }
  }
  // 3-4. Read "prototype" without running script.
  auto r = try_get(agent, c, prototype_key(agent.heap()), c.value());
  // Thrown errors and GcNeeded both pass through here; the full form tells them apart.
  if (!r) return zw::Err(r.error());
  switch (r->kind) {
    // An absent property counts as undefined, so it ends at the constructor's realm default just
    // as a non-object value does.
    case TryGetResult::Kind::Unset: return judge(agent.heap(), *realm, agent.current_realm(), kind, Value::undefined());
    case TryGetResult::Kind::Value: return judge(agent.heap(), *realm, agent.current_realm(), kind, r->value);
    // Nothing has been called at this point, so the full form can start the read again without a
    // getter running twice.
    case TryGetResult::Kind::Get:
    case TryGetResult::Kind::Proxy: return zw::Err(TryError::gc_needed());
  }
  return std::optional<Object>();
}

JsResult<std::optional<Object>> get_prototype_from_constructor(Agent& agent, Object c, ProtoIntrinsics kind,
                                                               GcScope& gc) {
  auto tried = try_get_prototype_from_constructor(agent, c, kind);
  if (tried) return *tried;
  // Only GcNeeded goes on to the full read; an exception from the try form is final.
  if (!tried.error().is_gc_needed()) return zw::Err(tried.error().error);
  // The try form does not hand its realm back, so it is looked up again, before script gets a
  // chance to run.
  auto realm = get_function_realm(agent, c);
  if (!realm) return zw::Err(realm.error());
  // The read may collect: the constructor stays rooted across it.
  Global rooted(agent.heap(), c.value());
  PropertyKey key = prototype_key(agent.heap());
  auto v = handle_try_get_result(agent, c, key, try_get(agent, c, key, c.value()), gc);
  (void)rooted.take(agent.heap());
  if (!v) return zw::Err(v.error());
  return judge(agent.heap(), *realm, agent.current_realm(), kind, *v);
}

JsResult<Object> ordinary_create_from_constructor(Agent& agent, Object o, Object c, ProtoIntrinsics kind, GcScope& gc) {
  // The new object may be reachable from nowhere else while the prototype read runs script, so it
  // is rooted and then read back from the root. The constructor is rooted by the callee.
  Global rooted(agent.heap(), o.value());
  auto p = get_prototype_from_constructor(agent, c, kind, gc);
  o = Object::from_value(rooted.take(agent.heap()));
  if (!p) return zw::Err(p.error());
  return give_prototype(agent, o, *p);
}

JsResult<Object> give_prototype(Agent& agent, Object o, std::optional<Object> prototype) {
  // Outside the agent's first realm a new object holds its prototype, given or default, in a
  // backing object (realm_intrinsics.h).
  if (!defaults_hold_in_running_realm(agent)) {
    const uint32_t* field = backing_field(agent.heap(), o);
    // A null pointer means there is no backing field to fill, and a nonzero handle means a backing
    // object exists already; both are left alone.
    if (field && *field == 0) {
      if (auto backing = create_backing_object(agent, o); !backing) return zw::Err(backing.error());
    }
  }
  // None needs no write, as `o` was made with the default already, but it must come after the
  // backing object step, which applies to the default too.
  if (!prototype) return o;
  // Made unique before the link is written, so `o` never points at a prototype that still shares
  // its shape.
  auto unique = make_prototype_unique(agent, *prototype);
  if (!unique) return zw::Err(unique.error());
  auto set = internal_set_prototype(agent, o, *prototype);
  if (!set) return zw::Err(set.error());
  return o;
}

JsResult<Object> create_builtin_object(Agent& agent, ProtoIntrinsics kind, std::optional<Object> prototype) {
  Heap& heap = agent.heap();
  Object o;
  auto error = [&](ErrorKind k) {
    return Object::make(ValueTag::Error, records::create_error(heap, ErrorRecord{Value(), Value(), 0, uint8_t(k)}).id());
  };
  auto wrapper = [&](Value p) {
    return Object::make(ValueTag::PrimitiveObject, records::create_primitive_object(heap, PrimitiveObjectRecord{p, 0}).id());
  };
  // The first case returns by itself; the others set `o` to a bare record and share the prototype
  // step at the end.
  switch (kind) {
    case ProtoIntrinsics::Object:
    case ProtoIntrinsics::Iterator: {
      // An ordinary object made at once on the root shape for its prototype: the given one
      // (unique first, as below) or the running realm's default.
      Object proto;
      if (prototype) {
        if (auto unique = make_prototype_unique(agent, *prototype); !unique) return zw::Err(unique.error());
        proto = *prototype;
      } else {
        proto = intrinsic_default_proto(agent, kind);
      }
      // The root shape carries the prototype, so this path needs neither give_prototype nor a
      // backing object, whichever realm is running.
      auto root = shape::get_shape_for_prototype(heap, proto.value().raw());
      if (!root) return zw::Err(agent.throw_allocation_exception(root.error()));
      auto made = heap.try_create_object(*root, {});
      if (!made) return zw::Err(agent.throw_allocation_exception(made.error()));
      return Object::ordinary(*made);
    }
    case ProtoIntrinsics::Map: o = Object::make(ValueTag::Map, records::create_map(heap).id()); break;
    case ProtoIntrinsics::Set: o = Object::make(ValueTag::Set, records::create_set(heap).id()); break;
    case ProtoIntrinsics::WeakSet: o = Object::make(ValueTag::WeakSet, records::create_weak_set(heap).id()); break;
    case ProtoIntrinsics::WeakMap: o = Object::make(ValueTag::WeakMap, heap.create_weak_map().id()); break;
    case ProtoIntrinsics::Date: o = Object::make(ValueTag::Date, records::create_date(heap, DateRecord{}).id()); break;
    case ProtoIntrinsics::DataView: o = Object::make(ValueTag::DataView, records::create_data_view(heap).id()); break;
    case ProtoIntrinsics::ArrayBuffer:
      // No block yet: the constructor gives it one.
      o = Object::make(ValueTag::ArrayBuffer, records::create_array_buffer(heap, ArrayBufferHeapData{}).id());
      break;
    case ProtoIntrinsics::FinalizationRegistry:
      // The registry records the running realm, even when `prototype` comes from another one.
      o = Object::make(ValueTag::FinalizationRegistry,
                       records::create_finalization_registry(heap, Value::undefined(), agent.current_realm()).id());
      break;
    case ProtoIntrinsics::Error: o = error(ErrorKind::Error); break;
    case ProtoIntrinsics::EvalError: o = error(ErrorKind::EvalError); break;
    case ProtoIntrinsics::RangeError: o = error(ErrorKind::RangeError); break;
    case ProtoIntrinsics::ReferenceError: o = error(ErrorKind::ReferenceError); break;
    case ProtoIntrinsics::SyntaxError: o = error(ErrorKind::SyntaxError); break;
    case ProtoIntrinsics::TypeError: o = error(ErrorKind::TypeError); break;
    case ProtoIntrinsics::UriError: o = error(ErrorKind::URIError); break;
    case ProtoIntrinsics::Boolean: o = wrapper(Value::boolean(false)); break;
    case ProtoIntrinsics::Number: o = wrapper(Value::integer(0)); break;
    case ProtoIntrinsics::String: o = wrapper(String::empty().value()); break;
    case ProtoIntrinsics::BigInt: o = wrapper(Value::small_bigint(0)); break;
    case ProtoIntrinsics::Symbol: o = wrapper(Value::heap(ValueTag::Symbol, 1)); break;
    // Stopping here keeps an unset `o` from reaching give_prototype.
    default: engine_fault("a wrapper object of an intrinsic prototype that has none");
  }
  // 2-4. A given prototype (unique first, unless a proxy or a module namespace).
  return give_prototype(agent, o, prototype);
}

// The switch has no default label, so a compiler that checks enum switches can point out a newly
// added kind that lacks a case.
ProtoIntrinsics error_prototype_of(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::Error: return ProtoIntrinsics::Error;
    case ErrorKind::AggregateError: return ProtoIntrinsics::AggregateError;
    case ErrorKind::EvalError: return ProtoIntrinsics::EvalError;
    case ErrorKind::RangeError: return ProtoIntrinsics::RangeError;
    case ErrorKind::ReferenceError: return ProtoIntrinsics::ReferenceError;
    case ErrorKind::SyntaxError: return ProtoIntrinsics::SyntaxError;
    case ErrorKind::TypeError: return ProtoIntrinsics::TypeError;
    case ErrorKind::URIError: return ProtoIntrinsics::UriError;
  }
  // Error records keep their kind as a plain byte, so a value outside the enum ends here rather
  // than picking a wrong prototype.
  vemla::engine_fault("Error record with an unknown error kind");
}

}  // namespace vemla::ordinary
