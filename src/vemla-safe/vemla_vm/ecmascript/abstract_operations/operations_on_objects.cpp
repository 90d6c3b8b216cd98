/*
 * Turns script-level property reads, writes and calls into the internal methods of objects. Reads
 * on an arbitrary value pass through read_start, which picks the object to search, and then mostly
 * through get_with_receiver, which plain Get shares. Getters and setters found by a try form go
 * through call_accessor to call_function, which charges the countdown before the callee runs. An
 * error from a try form is either gc-needed, which sends the work to the full form, or a thrown
 * error, which is handed back as it is. Full forms may collect, so a key or value whose contents
 * are needed afterwards is rooted in a NativeScope first.
 */
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"

#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/testing_and_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/function/function.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::operations_on_objects {
namespace {

// For fixed texts; messages that name a key are built as strings and go through throw_exception
// instead.
JsError type_error(Agent& agent, std::string_view text) {
  return agent.create_exception_with_static_message(ErrorKind::TypeError, text);
}

// The key's text is read from the heap here, so the key must be current: after a step that may
// have collected, pass the copy read back from its root.
JsError could_not_create(Agent& agent, const Heap& heap, PropertyKey key) {
  return agent.throw_exception(ErrorKind::TypeError, "Could not create property '" + key.display(heap) + "'.");
}

}  // namespace

// Callers must have ruled out objects, undefined and null first. Those values reach the default
// case, which is an engine fault and not a script error.
Object primitive_prototype(const Agent& agent, Value v) {
  ProtoIntrinsics kind = ProtoIntrinsics::Object;
  switch (value_tags::type_of(v.tag_byte())) {
    case value_tags::Type::Boolean: kind = ProtoIntrinsics::Boolean; break;
    case value_tags::Type::String: kind = ProtoIntrinsics::String; break;
    case value_tags::Type::Symbol: kind = ProtoIntrinsics::Symbol; break;
    case value_tags::Type::Number: kind = ProtoIntrinsics::Number; break;
    case value_tags::Type::BigInt: kind = ProtoIntrinsics::BigInt; break;
    default: engine_fault("a primitive prototype asked for a value without one");
  }
  return intrinsic_default_proto(agent, kind);
}

namespace {

// The object a property read of `v` starts at: the object itself, a primitive's prototype, or
// ToObject's error for undefined and null. A string's own property is answered at once.
struct ReadStart {
  // Holds just an empty Object when `own` is set, so callers test `own` before they use it.
  Object holder;
  std::optional<Value> own;  // a primitive string's own property
};
// The order of the tests matters: objects leave first, then undefined and null become an error,
// because primitive_prototype faults on them.
JsResult<ReadStart> read_start(Agent& agent, Value v, PropertyKey key) {
  if (auto o = Object::try_from_value(v)) return ReadStart{*o, std::nullopt};
  if (v.is_undefined() || v.is_null()) return zw::Err(testing_and_comparison::require_object_coercible(agent, v).error());
  // Symbols and private names go straight to the prototype. For the string "abc", key 1 is
  // answered here with "b", while key 7 finds nothing and the read starts at the String prototype.
  if (auto s = String::try_from(v); s && !key.is_symbol() && !key.is_private_name()) {
    if (auto own = s->get_property_value(agent.heap(), key.to_value())) return ReadStart{Object(), *own};
  }
  return ReadStart{primitive_prototype(agent, v), std::nullopt};
}

// The counting call of a getter or setter met by a try form.
JsResult<Value> call_accessor(Agent& agent, Value f, Value this_value, std::span<const Value> arguments, GcScope& gc) {
  // The charge is taken inside call_function, so an error from here can mean that the accessor was
  // not run at all.
  return call_function(agent, Object::from_value(f), this_value, arguments, gc);
}

// Get with an explicit receiver: try [[Get]], then the getter through the counting call, else the
// full [[Get]].
JsResult<Value> get_with_receiver(Agent& agent, Object o, PropertyKey key, Value receiver, GcScope& gc) {
  // An ordinary object whose chain stays ordinary is read by the object model's own [[Get]]:
  // the value, or the getter, straight from the slot without building a descriptor.
  if (o.kind() == ValueTag::Object) {
    // A set `next` means the walk could not be finished here; the code then falls through to
    // try_get, which starts over from `o`. Otherwise a getter, if there is one, takes precedence
    // over `value`.
    ordinary::GetResult g = ordinary::get(agent.heap(), OrdinaryObject::from_id(o.id()), key);
    if (!g.next) {
      if (!g.getter) return g.value;
      return call_accessor(agent, *g.getter, receiver, {}, gc);
    }
  }
  // Nothing is rooted in this function because each path that may collect is a tail call: `o`,
  // `key` and `receiver` are not read after it.
  auto r = try_get(agent, o, key, receiver);
  if (r) {
    switch (r->kind) {
      case TryGetResult::Kind::Unset: return Value::undefined();
      case TryGetResult::Kind::Value: return r->value;
      // The getter sees `receiver` as its this value, which can differ from the object searched.
      case TryGetResult::Kind::Get: return call_accessor(agent, r->function, receiver, {}, gc);
      case TryGetResult::Kind::Proxy: break;
    }
  } else if (!r.error().is_gc_needed()) {
    // A thrown error ends the read. Falling through to the full [[Get]] would run the lookup again
    // with that error already raised.
    return zw::Err(r.error().error);
  }
  // A proxy or a step that would collect: the full [[Get]] redoes the lookup.
  return internal_get(agent, o, key, receiver, gc);
}

}  // namespace

// --- Reads -------------------------------------------------------------------------------------

JsResult<Value> get_general(Agent& agent, Object o, PropertyKey key, GcScope& gc) {
  return get_with_receiver(agent, o, key, o.value(), gc);
}

JsResult<Value> get_v(Agent& agent, Value v, PropertyKey key, GcScope& gc) {
  auto start = read_start(agent, v, key);
  if (!start) return zw::Err(start.error());
  if (start->own) return *start->own;
  // `v` stays the receiver although the search starts at the holder: a getter on the Number
  // prototype read through the value 5 is called with 5, not with the prototype.
  return get_with_receiver(agent, start->holder, key, v, gc);
}

TryOutcome<Value> try_get_v(Agent& agent, Value v, PropertyKey key) {
  auto start = read_start(agent, v, key);
  // Wrapped as thrown so that the caller's is_gc_needed test fails and the TypeError is not
  // mistaken for a request to retry.
  if (!start) return zw::Err(TryError::thrown(start.error()));
  if (start->own) return *start->own;
  auto r = try_get(agent, start->holder, key, v);
  if (!r) return zw::Err(r.error());
  switch (r->kind) {
    case TryGetResult::Kind::Unset: return Value::undefined();
    case TryGetResult::Kind::Value: return r->value;
    // Get and Proxy results land here. No script has run yet, so the caller can repeat the whole
    // read with get_v without calling a getter twice.
    default: return zw::Err(TryError::gc_needed());
  }
}

JsResult<Value> get_v_with_receiver(Agent& agent, Value v, PropertyKey key, Value receiver, GcScope& gc) {
  auto start = read_start(agent, v, key);
  if (!start) return zw::Err(start.error());
  // A string's own property involves no accessor, so `receiver` plays no part in this answer.
  if (start->own) return *start->own;
  return get_with_receiver(agent, start->holder, key, receiver, gc);
}

TryOutcome<TryGetResult> try_get_v_with_receiver(Agent& agent, Value v, PropertyKey key, Value receiver) {
  auto start = read_start(agent, v, key);
  if (!start) return zw::Err(TryError::thrown(start.error()));
  if (start->own) return TryGetResult::of(*start->own);
  // Unlike try_get_v, this keeps the Get and Proxy kinds apart, so the caller learns which
  // function to call and need not search again.
  return try_get(agent, start->holder, key, receiver);
}

// An empty optional is a successful answer meaning "no method"; callers must test for it
// separately from the error before using the object.
JsResult<std::optional<Object>> callable_or_none(Agent& agent, Value v) {
  if (v.is_undefined() || v.is_null()) return std::optional<Object>();
  if (v.is_function()) return std::optional<Object>(Object::from_value(v));
  return zw::Err(agent.throw_not_a_function());
}

JsResult<std::optional<Object>> get_method(Agent& agent, Value v, PropertyKey key, GcScope& gc) {
  // 1. Let func be ? GetV(V, P).
  auto func = get_v(agent, v, key, gc);
  if (!func) return zw::Err(func.error());
  // 2-4. Undefined or null give none; a non-callable value throws.
  return callable_or_none(agent, *func);
}

JsResult<bool> has_property(Agent& agent, Object o, PropertyKey key, GcScope& gc) {
  auto r = try_has_property(agent, o, key);
  // Three outcomes are told apart here: a finished answer is returned, a thrown error is passed
  // on, and a proxy or a gc-needed error goes to the full form, which asks again from the start.
  if (r && r->kind != TryHasResult::Kind::Proxy) return r->found();
  if (!r && !r.error().is_gc_needed()) return zw::Err(r.error().error);
  return internal_has_property(agent, o, key, gc);
}

JsResult<bool> has_own_property(Agent& agent, Object o, PropertyKey key, GcScope& gc) {
  auto r = try_get_own_property(agent, o, key);
  // Only the presence of a descriptor counts, not its contents, so a property holding undefined is
  // still reported as found.
  if (r) return r->has_value();
  if (!r.error().is_gc_needed()) return zw::Err(r.error().error);
  auto d = internal_get_own_property(agent, o, key, gc);
  if (!d) return zw::Err(d.error());
  return d->has_value();
}

// --- Writes ------------------------------------------------------------------------------------

JsError create_error_with_format(Agent& agent, PropertyKey key) {
  // Reads the key's text at the time of the call, which is why `set` passes the key from its root
  // once the full [[Set]] has run.
  return agent.throw_exception(ErrorKind::TypeError, "Could not set property '" + key.display(agent.heap()) + "'.");
}

JsError throw_no_private_getter(Agent& agent) {
  return type_error(agent, "can't access private field or method: field was defined without a getter");
}

// Three routes lead out: a finished try form, a setter call, or the full [[Set]] for proxies and
// gc-needed errors. The key is rooted just for the last one, since the try form cannot collect
// before its error text is built.
JsResult<void> set(Agent& agent, Object o, PropertyKey key, Value value, bool throw_on_failure, GcScope& gc) {
  Heap& heap = agent.heap();
  bool ok = false;
  auto r = try_set(agent, o, key, value, o.value());
  if (r && r->kind != SetResult::Kind::Proxy) {
    switch (r->kind) {
      case SetResult::Kind::Done: ok = true; break;
      case SetResult::Kind::Unwritable:
      case SetResult::Kind::Accessor: ok = false; break;
      case SetResult::Kind::Set: {
        // The span points at the by-value parameter `value`, which lives in this frame until the
        // setter returns. The setter's own result is dropped; just its error matters.
        auto called = call_accessor(agent, r->function, o.value(), {&value, 1}, gc);
        if (!called) return zw::Err(called.error());
        return zw::Ok();  // a setter ran: [[Set]] answered true
      }
      case SetResult::Kind::Proxy: break;
    }
    // With the flag off, a refused write returns Ok, exactly like a successful one. Callers that
    // need to know the difference use set_with_receiver.
    if (ok || !throw_on_failure) return zw::Ok();
    return zw::Err(create_error_with_format(agent, key));
  }
  if (!r && !r.error().is_gc_needed()) return zw::Err(r.error().error);
  // 1. Root the key; 2. the full [[Set]] with O as the receiver.
  NativeScope scope(heap);
  // The error text below needs the key after internal_set, which may collect. `o` and `value` are
  // not read again after that call, so they are not rooted here.
  Scoped<PropertyKey> k(heap, key);
  auto full = internal_set(agent, o, key, value, o.value(), gc);
  if (!full) return zw::Err(full.error());
  // 3. A refusal with the throw flag names the key read back from its root.
  if (*full || !throw_on_failure) return zw::Ok();
  return zw::Err(create_error_with_format(agent, k.get(heap)));
}

// Reports a refusal as false and leaves any TypeError to the caller. As no message is built after
// the full [[Set]], the key needs no root.
JsResult<bool> set_with_receiver(Agent& agent, Object o, PropertyKey key, Value value, Value receiver, GcScope& gc) {
  auto r = try_set(agent, o, key, value, receiver);
  if (r) {
    switch (r->kind) {
      case SetResult::Kind::Done: return true;
      case SetResult::Kind::Unwritable:
      case SetResult::Kind::Accessor: return false;
      case SetResult::Kind::Set: {
        // The setter's this value is `receiver`, not the object `o` whose chain supplied it.
        auto called = call_accessor(agent, r->function, receiver, {&value, 1}, gc);
        if (!called) return zw::Err(called.error());
        return true;
      }
      case SetResult::Kind::Proxy: break;
    }
  } else if (!r.error().is_gc_needed()) {
    return zw::Err(r.error().error);
  }
  return internal_set(agent, o, key, value, receiver, gc);
}

TryOutcome<SetResult> try_set_or_throw(Agent& agent, Object o, PropertyKey key, Value value, Value receiver,
                                       bool throw_on_failure) {
  auto r = try_set(agent, o, key, value, receiver);
  if (!r) return zw::Err(r.error());
  // A Set result passes through even with the flag on: the setter has not run yet, and calling it
  // is left to the caller. With the flag off, the two refusals also come back as plain kinds.
  if (throw_on_failure && (r->kind == SetResult::Kind::Unwritable || r->kind == SetResult::Kind::Accessor)) {
    return zw::Err(TryError::thrown(create_error_with_format(agent, key)));
  }
  return *r;
}

TryOutcome<bool> try_create_data_property(Agent& agent, Object o, PropertyKey key, Value value) {
  return try_define_own_property(agent, o, key, PropertyDescriptor::data(value));
}

JsResult<bool> create_data_property(Agent& agent, Object o, PropertyKey key, Value value, GcScope& gc) {
  auto r = try_create_data_property(agent, o, key, value);
  // False is a finished answer meaning the object refused the property. It must not lead to the
  // full form, which is for gc-needed errors alone.
  if (r) return *r;
  if (!r.error().is_gc_needed()) return zw::Err(r.error().error);
  return internal_define_own_property(agent, o, key, PropertyDescriptor::data(value), gc);
}

JsResult<void> create_data_property_or_throw(Agent& agent, Object o, PropertyKey key, Value value, GcScope& gc) {
  Heap& heap = agent.heap();
  auto r = try_create_data_property(agent, o, key, value);
  if (r) {
    if (*r) return zw::Ok();
    // The try form cannot have collected, so the unrooted key is still good for the message here,
    // unlike at the end of the function.
    return zw::Err(could_not_create(agent, heap, key));
  }
  if (!r.error().is_gc_needed()) return zw::Err(r.error().error);
  NativeScope scope(heap);
  // Must come before internal_define_own_property: a collection during that call could leave the
  // plain `key` stale, and the refusal message needs it.
  Scoped<PropertyKey> k(heap, key);
  auto full = internal_define_own_property(agent, o, key, PropertyDescriptor::data(value), gc);
  if (!full) return zw::Err(full.error());
  if (*full) return zw::Ok();
  return zw::Err(could_not_create(agent, heap, k.get(heap)));
}

JsResult<void> create_ordinary_data_property_or_throw(Agent& agent, OrdinaryObject o, PropertyKey key, Value value) {
  auto r = ordinary::define_own_property(agent.heap(), o, key, PropertyDescriptor::data(value));
  // The define step gets a heap but no agent, so its failure carries no script exception; it is
  // turned into an allocation exception here.
  if (!r) return zw::Err(agent.throw_allocation_exception(Agent::AllocationFailureReason::AllocatorError));
  if (*r) return zw::Ok();
  return zw::Err(could_not_create(agent, agent.heap(), key));
}

JsResult<void> define_property_or_throw(Agent& agent, Object o, PropertyKey key, const PropertyDescriptor& desc,
                                        GcScope& gc) {
  Heap& heap = agent.heap();
  // The try form answers ordinary objects without rooting.
  auto t = try_define_own_property(agent, o, key, desc);
  // Empty means not answered yet, false means refused, true means defined. If the try form
  // refuses, `done` is false, the full form is skipped and the TypeError is thrown; if it needs a
  // collection, `done` stays empty and the full form fills it in.
  std::optional<bool> done;
  if (t) {
    done = *t;
  } else if (!t.error().is_gc_needed()) {
    return zw::Err(t.error().error);
  }
  NativeScope scope(heap);
  // Rooted on both routes, because the shared message at the end reads the key from `k` whichever
  // form answered.
  Scoped<PropertyKey> k(heap, key);
  if (!done) {
    auto full = internal_define_own_property(agent, o, key, desc, gc);
    if (!full) return zw::Err(full.error());
    done = *full;
  }
  if (*done) return zw::Ok();
  return zw::Err(agent.throw_exception(ErrorKind::TypeError,
                                       "Failed to defined property '" + k.get(heap).display(heap) + "' on object"));
}

TryOutcome<void> try_define_property_or_throw(Agent& agent, Object o, PropertyKey key, const PropertyDescriptor& desc) {
  auto r = try_define_own_property(agent, o, key, desc);
  // Gc-needed passes through here too; the caller can then repeat the work with
  // define_property_or_throw.
  if (!r) return zw::Err(r.error());
  if (*r) return zw::Ok();
  return zw::Err(TryError::thrown(type_error(agent, "Failed to defined property on object")));
}

JsResult<void> delete_property_or_throw(Agent& agent, Object o, PropertyKey key, GcScope& gc) {
  // There is no try form first: every delete takes the full path. The refusal text names no key,
  // so nothing has to be rooted across the call.
  auto r = internal_delete(agent, o, key, gc);
  if (!r) return zw::Err(r.error());
  if (*r) return zw::Ok();
  return zw::Err(type_error(agent, "Failed to delete property"));
}

// --- Calls -------------------------------------------------------------------------------------

bool is_callable(const Heap& heap, Value v) {
  if (v.is_function()) return true;
  // The tag is tested first because from_id is meaningful just for a proxy's heap id. Callable
  // proxies pass here although callable_or_none rejects them, so the two checks are not
  // interchangeable.
  return v.tag() == ValueTag::Proxy && proxy::is_callable(heap, Proxy::from_id(v.heap_id()));
}

bool is_constructor(const Heap& heap, Value v) {
  // The function test guards from_value and settles every other value, proxies included, as false.
  return v.is_function() && function_object::is_constructor(heap, Object::from_value(v));
}

JsResult<Value> call(Agent& agent, Value f, Value this_value, std::span<const Value> arguments, GcScope& gc) {
  // The callee's scoped roots end with the call.
  NativeScope scope(agent.heap());
  // 1. A Function value is called directly, without taking the countdown.
  if (f.is_function()) return function_object::call(agent, Object::from_value(f), this_value, arguments, gc);
  // 2. A callable proxy counts like any call that runs script, then runs its [[Call]] (the
  // "apply" trap, or its target chain; a revoked one throws "Proxy target is missing").
  if (f.tag() == ValueTag::Proxy && proxy::is_callable(agent.heap(), Proxy::from_id(f.heap_id()))) {
    // Charged before the proxy is entered: if the charge fails, its error is returned and neither
    // trap nor target runs.
    if (auto c = agent.charge(1); !c) return zw::Err(c.error());
    return proxy::internal_call(agent, Proxy::from_id(f.heap_id()), this_value, arguments, gc);
  }
  // 3. Anything else is not callable.
  return zw::Err(agent.throw_not_a_function());
}

JsResult<Value> call_function(Agent& agent, Object f, Value this_value, std::span<const Value> arguments,
                              GcScope& gc) {
  // Taken ahead of the scope and the callee, so a termination leaves nothing to unwind. `f` must
  // already be known to be a Function, as no check is made here.
  if (auto c = agent.charge(1); !c) return zw::Err(c.error());
  NativeScope scope(agent.heap());
  return function_object::call(agent, f, this_value, arguments, gc);
}

JsResult<Object> construct(Agent& agent, Object f, std::span<const Value> arguments,
                           std::optional<Object> new_target, GcScope& gc) {
  NativeScope scope(agent.heap());
  auto r = function_object::construct(agent, f, arguments, new_target, gc);
  if (!r) return zw::Err(r.error());
  auto o = Object::try_from_value(*r);
  // A fault and not a TypeError: function_object::construct is required to answer an object, so
  // another value means the engine itself is inconsistent.
  if (!o) engine_fault("[[Construct]] answered a value that is no object");
  return *o;
}

JsResult<Value> invoke(Agent& agent, Value v, PropertyKey key, std::span<Value> arguments, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1-2. The quick lookup without collection; a value found there is called at once.
  auto quick = try_get_v(agent, v, key);
  // Nothing could collect during the quick lookup, so `v` and the arguments are still current and
  // need no roots. A value that is not callable is rejected by `call`.
  if (quick) return call(agent, *quick, v, arguments, gc);
  if (!quick.error().is_gc_needed()) return zw::Err(quick.error().error);
  // 3. Root the receiver and the arguments across the full GetV.
  NativeScope scope(heap);
  // The full lookup may run a getter and collect, and `v` is needed again as the this value. The
  // key is not used after the lookup, so it stays unrooted.
  Scoped<> receiver(heap, v);
  ScopedCollection args =
      ScopedCollection::scope_values(heap, std::vector<Value>(arguments.begin(), arguments.end()));
  auto func = get_v(agent, v, key, gc);
  // The arguments as a collection may have left them: the caller's slice gets them back.
  std::vector<Value> current = args.take_values(heap);
  // Done before the error check so that the caller's slice is current even when the lookup throws.
  // With two arguments, current[0] and current[1] go back to the same positions.
  for (size_t i = 0; i < arguments.size(); ++i) arguments[i] = current[i];
  // 4. An error of the lookup is returned after the arguments are restored.
  if (!func) return zw::Err(func.error());
  // The receiver is read from its root, since the plain `v` may be stale after the full lookup.
  return call(agent, *func, receiver.get(heap), arguments, gc);
}

// The match property overrides the object's real kind: a RegExp whose property is false or null
// answers false, and a plain object whose property is true answers true. Only undefined falls back
// to the tag. `v` is not rooted across the Get because just its tag is read afterwards.
JsResult<bool> is_reg_exp(Agent& agent, Value v, GcScope& gc) {
  // 1. If argument is not an Object, return false.
  auto o = Object::try_from_value(v);
  // Primitives leave before the property read, so a match property on a primitive's prototype is
  // not consulted.
  if (!o) return false;
  // 2. Let matcher be ? Get(argument, %Symbol.match%).
  auto matcher = get(agent, *o, PropertyKey::from(Heap::well_known(WellKnownSymbol::Match)), gc);
  if (!matcher) return zw::Err(matcher.error());
  // 3. If matcher is not undefined, return ToBoolean(matcher).
  if (!matcher->is_undefined()) return type_conversion::to_boolean(agent.heap(), *matcher);
  // 4. Whether argument has a [[RegExpMatcher]] slot.
  return v.tag() == ValueTag::RegExp;
}

}  // namespace vemla::operations_on_objects
