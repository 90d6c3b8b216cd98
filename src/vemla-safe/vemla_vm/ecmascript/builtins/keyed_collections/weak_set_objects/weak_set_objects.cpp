// WeakSet ( [ iterable ] ) and WeakSet.prototype.add, delete and has.
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/weak_set_objects/weak_set_objects.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/keyed_storage.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/set_objects/set_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/weak_set/weak_set.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/weak_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla {

namespace {

using fundamental::arg;
using fundamental::type_error;

// Implements a set of weakly held members together with its constructor. Each method checks the
// receiver's tag, reduces its argument to one 64-bit key word and passes that word to the weak_set
// storage. A value that has no such word is an error when adding, but merely absent for delete_
// and has. The constructor gets the new set and its adder from keyed_storage::construct_prologue,
// then fills the set by a direct array loop or by the generic iterator loop. The add method and
// the array loop both go through add_member, so they fail in the same way.
JsResult<WeakSet> this_weak_set(Agent& agent, Value this_value) {
  if (this_value.tag() != ValueTag::WeakSet) return zw::Err(type_error(agent, "Expected this to be WeakSet"));
  return WeakSet::from_id(this_value.heap_id());
}

// Adding, deleting and testing all derive the word here; a member is found again only if each of
// them turns the same value into the same word.
std::optional<uint64_t> weak_key_word(Agent& agent, Value v) {
  std::optional<WeakKey> k = WeakKey::try_from(agent.global_symbol_registry, v);
  if (!k) return std::nullopt;
  return k->value().raw();
}

// Adds `value` to the set, or throws the weak-target error for a value that cannot be held weakly.
JsResult<void> add_member(Agent& agent, WeakSet s, Value value) {
  std::optional<uint64_t> key = weak_key_word(agent, value);
  if (!key) return zw::Err(throw_invalid_weak_target(agent, value));
  auto added = weak_set::add(agent.heap(), s, *key);
  // The storage reports a failed add as an error value, which is turned into a thrown exception
  // here so that it reaches script like the other errors.
  if (!added) return zw::Err(agent.throw_allocation_exception(added.error()));
  return zw::Ok();
}

}  // namespace

namespace weak_set_prototype {

JsResult<Value> add(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope&) {
  auto s = this_weak_set(agent, this_value);
  if (!s) return zw::Err(s.error());
  // On failure the error replaces the receiver as the result, so a chain of add calls stops at the
  // first refused value.
  if (auto ok = add_member(agent, *s, arg(a, 0)); !ok) return zw::Err(ok.error());
  return this_value;
}

JsResult<Value> delete_(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope&) {
  auto s = this_weak_set(agent, this_value);
  if (!s) return zw::Err(s.error());
  std::optional<uint64_t> key = weak_key_word(agent, arg(a, 0));
  // The left operand guards the dereference. False is the right answer for a value without a key
  // word, since add_member never lets one in.
  return Value::boolean(key && weak_set::remove(agent.heap(), *s, *key));
}

JsResult<Value> has(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope&) {
  auto s = this_weak_set(agent, this_value);
  if (!s) return zw::Err(s.error());
  std::optional<uint64_t> key = weak_key_word(agent, arg(a, 0));
  // Like delete_, answers false for an unusable value without consulting the storage.
  return Value::boolean(key && weak_set::has(agent.heap(), *s, *key));
}

}  // namespace weak_set_prototype

namespace weak_set_constructor {

// The length is read once, which holds because add_member runs no script that could resize the
// array.
JsResult<void> add_weak_set_elements_from_array(Agent& agent, WeakSet set, Array source) {
  const size_t n = array::as_slice(agent.heap(), source).size();
  for (size_t i = 0; i < n; ++i) {
    // Re-read each time: adding grows the set's table, never the array.
    const Value v = array::as_slice(agent.heap(), source)[i];
    // An empty slot is read as undefined, which cannot be held weakly, so it throws: for [a,
    // <empty>, b] with objects a and b, a is added, index 1 fails and b is never reached.
    if (auto ok = add_member(agent, set, v.is_some() ? v : Value::undefined()); !ok) return ok;
  }
  return zw::Ok();
}

// WeakSet ( [ iterable ] )
JsResult<Value> constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> new_target,
                            GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. If NewTarget is undefined, throw a TypeError exception.
  if (!new_target) return zw::Err(type_error(agent, "calling a builtin WeakSet constructor without new is forbidden"));
  // Comes before the set is created, so a NewTarget that is not a plain function costs no set
  // record.
  if (!new_target->is_function()) return zw::Err(type_error(agent, "Function Proxies not yet supported"));
  NativeScope scope(heap);
  // Rooted because the iterable is needed again after the prologue, which may collect.
  Scoped<> iterable(heap, arg(a, 0));
  // 2-6. The WeakSet with NewTarget's prototype, and its callable "add" unless iterable is nullish.
  auto made = keyed_storage::construct_prologue(agent, Object::make(ValueTag::WeakSet, records::create_weak_set(heap).id()),
                                                *new_target, ProtoIntrinsics::WeakSet, iterable.get(heap), "add", "", gc);
  if (!made) return zw::Err(made.error());
  // No adder means a nullish iterable, so the set is returned empty.
  if (!made->adder) return made->collection.value();
  // The set and the adder are rooted for the rest of the call, as the generic loop below calls
  // into script and may collect.
  Scoped<Object> set(heap, made->collection);
  Scoped<Object> add(heap, *made->adder);
  const Value adder = made->adder->value();
  // The fast path: the intrinsic add over a plain array.
  if (keyed_storage::is_builtin_behaviour(heap, adder, &weak_set_prototype::add)) {
    // Both conditions are needed: a replaced add must be called for each value, and an array that
    // is not trivially iterable must go through its iterator. If either fails, control falls to
    // the generic loop with nothing yet added.
    if (auto source = keyed_storage::trivially_iterable_array(agent, iterable.get(heap))) {
      auto ok = add_weak_set_elements_from_array(agent, WeakSet::from_id(set.get(heap).id()), *source);
      // The constructor returns just the error, so the partly filled set is not handed to the
      // caller.
      if (!ok) return zw::Err(ok.error());
      return set.get(heap).value();
    }
  }
  // 7-8. Add each value the iterator gives.
  return set_constructor::add_values_from_iterable(agent, set.get(heap), iterable.get(heap), add.get(heap), gc);
}

}  // namespace weak_set_constructor

}  // namespace vemla
