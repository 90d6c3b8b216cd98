// Set.prototype.add, clear, delete, entries, forEach, has, size and values.
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/set_objects/set_prototype.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/keyed_storage.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/set/set.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::set_prototype {

using fundamental::arg;
using fundamental::type_error;
using keyed_storage::IterationKind;

namespace {

// Every method's first step: the this value must be a Set.
JsResult<Set> this_set(Agent& agent, Value this_value) {
  // The tag test has to come before from_id, which is given a bare heap id that no longer says
  // what kind of record it names.
  if (this_value.tag() != ValueTag::Set) return zw::Err(type_error(agent, "Object is not a Set"));
  return Set::from_id(this_value.heap_id());
}

}  // namespace

// Makes no room check of its own: add does that before calling, and any other caller goes straight
// to the storage.
void add_direct(Agent& agent, Set s, Value value) { set::add(agent.heap(), s, value); }

bool has_direct(Agent& agent, Set s, Value value) { return set::has(agent.heap(), s, value); }

// Checks the room before it knows whether the value is already present, so a Set that check_room
// refuses also refuses a value it already holds. Room is measured with set::length, not with the
// set::size that get_size reports. On success the receiver itself comes back, so calls can be
// chained.
JsResult<Value> add(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope&) {
  auto s = this_set(agent, this_value);
  if (!s) return zw::Err(s.error());
  if (auto room = keyed_storage::check_room(agent, set::length(agent.heap(), *s)); !room) return zw::Err(room.error());
  add_direct(agent, *s, arg(a, 0));
  return this_value;
}

JsResult<Value> clear(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  auto s = this_set(agent, this_value);
  if (!s) return zw::Err(s.error());
  set::clear(agent.heap(), *s);
  return Value::undefined();
}

JsResult<Value> delete_(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope&) {
  auto s = this_set(agent, this_value);
  if (!s) return zw::Err(s.error());
  // The answer is what set::remove reports, so removing the same value twice gives true and then
  // false, and a miss is not an error.
  return Value::boolean(set::remove(agent.heap(), *s, arg(a, 0)));
}

JsResult<Value> entries(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  auto s = this_set(agent, this_value);
  if (!s) return zw::Err(s.error());
  // The checked handle is needed just for its error: the iterator is built over this_value, and no
  // entry is visited until its next is called.
  return keyed_storage::create_iterator(agent.heap(), keyed_storage::Collection::Set, this_value, IterationKind::Entries);
}

JsResult<Value> values(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  auto s = this_set(agent, this_value);
  if (!s) return zw::Err(s.error());
  // Differs from entries in the kind alone, which makes each step give the bare value and spares
  // the pair array.
  return keyed_storage::create_iterator(agent.heap(), keyed_storage::Collection::Set, this_value, IterationKind::Values);
}

// Set.prototype.forEach ( callbackfn [ , thisArg ] )
JsResult<Value> for_each(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  // 1-2. RequireInternalSlot(this value, [[SetData]]).
  auto checked = this_set(agent, this_value);
  // The receiver is tested before the callback, so a call with both wrong reports the receiver.
  if (!checked) return zw::Err(checked.error());
  // 3. If IsCallable(callbackfn) is false, throw a TypeError exception.
  if (!arg(a, 0).is_function()) return zw::Err(type_error(agent, "Callback function is not a function"));
  // 4-7. Each live entry in position order, entries added during the walk included.
  return keyed_storage::for_each(agent, keyed_storage::Collection::Set, this_value, Object::from_value(arg(a, 0)),
                                 arg(a, 1), gc);
}

JsResult<Value> has(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope&) {
  auto s = this_set(agent, this_value);
  if (!s) return zw::Err(s.error());
  // Goes through the same core as the interpreter's direct path, so both give one answer for a
  // value.
  return Value::boolean(has_direct(agent, *s, arg(a, 0)));
}

JsResult<Value> get_size(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  auto s = this_set(agent, this_value);
  if (!s) return zw::Err(s.error());
  // Counts live entries: three distinct adds followed by one successful delete give 2.
  return Value::integer(set::size(agent.heap(), *s));
}

}  // namespace vemla::set_prototype
