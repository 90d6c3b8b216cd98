#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_iterator_objects.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::operations_on_iterator_objects {
namespace {

namespace ops = operations_on_objects;

PropertyKey inline_key(const Heap& heap, std::string_view text) {
  return PropertyKey::from(heap, String::from_small_string(text));
}

JsError type_error(Agent& agent, std::string_view text) {
  return agent.create_exception_with_static_message(ErrorKind::TypeError, text);
}

// Whether `e` is the termination of the running script (never to be dropped).
bool is_termination(const Agent& agent, const JsError& e) {
  return agent.termination != TerminationReason::None && e.is_engine_error() &&
         e.message == agent.termination_error().message;
}

// GetMethod(iterator, "return").
JsResult<std::optional<Object>> return_method(Agent& agent, Object iterator, GcScope& gc) {
  auto r = ops::get(agent, iterator, inline_key(agent.heap(), "return"), gc);
  if (!r) return zw::Err(r.error());
  return ops::callable_or_none(agent, *r);
}

}  // namespace

void sweep_values(IteratorRecord& r, const CompactionLists& c) {
  Value iterator = r.iterator.value(), next = r.next_method.value();
  vemla::sweep_values(iterator, c);
  vemla::sweep_values(next, c);
  r.iterator = Object::from_value(iterator);
  r.next_method = Object::from_value(next);
}

JsResult<std::optional<IteratorRecord>> get_iterator(Agent& agent, Value v, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. The value stays rooted across the lookup.
  NativeScope scope(heap);
  Scoped<> value(heap, v);
  // 2-3. Let method be ? GetMethod(obj, %Symbol.iterator%).
  auto method = ops::get_method(agent, v, PropertyKey::from(Heap::well_known(WellKnownSymbol::Iterator)), gc);
  if (!method) return zw::Err(method.error());
  // 4. If method is undefined, throw a TypeError exception.
  if (!*method) return zw::Err(type_error(agent, "Iterator method cannot be undefined"));
  // 5. Return ? GetIteratorFromMethod(obj, method).
  return get_iterator_from_method(agent, value.get(heap), **method, gc);
}

JsResult<std::optional<IteratorRecord>> get_iterator_from_method(Agent& agent, Value v, Object method, GcScope& gc) {
  // 1. Let iterator be ? Call(method, obj).
  auto iterator = ops::call_function(agent, method, v, {}, gc);
  if (!iterator) return zw::Err(iterator.error());
  // 2. If iterator is not an Object, throw a TypeError exception.
  auto o = Object::try_from_value(*iterator);
  if (!o) return zw::Err(type_error(agent, "Iterator is not an object"));
  // 3-4. The record, when "next" is a function.
  return get_iterator_direct(agent, *o, gc);
}

JsResult<std::optional<IteratorRecord>> get_iterator_direct(Agent& agent, Object o, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<Object> iterator(heap, o);
  // Let nextMethod be ? Get(obj, "next").
  auto next = ops::get(agent, o, inline_key(heap, "next"), gc);
  if (!next) return zw::Err(next.error());
  if (!next->is_function()) return std::optional<IteratorRecord>();
  return std::optional<IteratorRecord>(IteratorRecord{iterator.get(heap), Object::from_value(*next)});
}

JsResult<Object> iterator_next(Agent& agent, IteratorRecord record, std::optional<Value> value, GcScope& gc) {
  // 1-2. Call next with the value when one is given.
  Value argument = value.value_or(Value::undefined());
  std::span<const Value> arguments = value ? std::span<const Value>(&argument, 1) : std::span<const Value>();
  auto result = ops::call_function(agent, record.next_method, record.iterator.value(), arguments, gc);
  if (!result) return zw::Err(result.error());
  // 3. If result is not an Object, throw a TypeError exception.
  auto o = Object::try_from_value(*result);
  if (!o) return zw::Err(type_error(agent, "The iterator result was not an object"));
  return *o;
}

JsResult<bool> iterator_complete(Agent& agent, Object result, GcScope& gc) {
  // 1. Return ToBoolean(? Get(iterResult, "done")).
  auto done = ops::get(agent, result, inline_key(agent.heap(), "done"), gc);
  if (!done) return zw::Err(done.error());
  return type_conversion::to_boolean(agent.heap(), *done);
}

JsResult<std::optional<Value>> iterator_step_value(Agent& agent, IteratorRecord record, GcScope& gc) {
  Heap& heap = agent.heap();
  // 2. Let result be ? IteratorNext(iteratorRecord).
  auto result = iterator_next(agent, record, std::nullopt, gc);
  if (!result) return zw::Err(result.error());
  // 3. Let done be ? IteratorComplete(result), the result rooted across it.
  NativeScope scope(heap);
  Scoped<Object> rooted(heap, *result);
  auto done = iterator_complete(agent, *result, gc);
  if (!done) return zw::Err(done.error());
  // 4. Done, or ? Get(result, "value").
  if (*done) return std::optional<Value>();
  auto value = ops::get(agent, rooted.get(heap), inline_key(heap, "value"), gc);
  if (!value) return zw::Err(value.error());
  return std::optional<Value>(*value);
}

JsResult<ScopedCollection> iterator_to_list(Agent& agent, IteratorRecord record, GcScope& gc) {
  Heap& heap = agent.heap();
  // The list outlives this call: it belongs to the caller's scope.
  ScopedCollection list = ScopedCollection::scope_values(heap, {});
  NativeScope scope(heap);
  Scoped<Object> iterator(heap, record.iterator);
  Scoped<Object> next(heap, record.next_method);
  for (;;) {
    auto v = iterator_step_value(agent, IteratorRecord{iterator.get(heap), next.get(heap)}, gc);
    if (!v) return zw::Err(v.error());
    if (!*v) return list;
    list.push(heap, **v);
  }
}

JsError iterator_close_with_error(Agent& agent, Object iterator, JsError thrown, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. The thrown completion stays rooted (its value and its message string; an engine error
  // has the zero word for what it does not hold yet).
  NativeScope scope(heap);
  std::optional<Scoped<>> value, message;
  if (thrown.value.is_some()) value.emplace(heap, thrown.value);
  if (thrown.message_string.is_some()) message.emplace(heap, thrown.message_string);
  auto restored = [&] {
    JsError e = thrown;
    if (value) e.value = value->get(heap);
    if (message) e.message_string = message->get(heap);
    return e;
  };
  // A termination is never dropped.
  if (is_termination(agent, thrown)) return thrown;
  // 2. innerResult = GetMethod(iterator, "return"); its errors are dropped (but a termination).
  auto method = return_method(agent, iterator, gc);
  if (!method) return is_termination(agent, method.error()) ? method.error() : restored();
  // 3. A return method is called; its result and errors are dropped (but a termination).
  if (*method) {
    auto r = ops::call_function(agent, **method, iterator.value(), {}, gc);
    if (!r && is_termination(agent, r.error())) return r.error();
  }
  // 4. The completion that caused the close.
  return restored();
}

JsResult<Value> iterator_close_with_value(Agent& agent, Object iterator, Value completion, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<> kept(heap, completion);
  Scoped<Object> it(heap, iterator);
  // 2. innerResult = GetMethod(iterator, "return"); an error is the result.
  auto method = return_method(agent, iterator, gc);
  if (!method) return zw::Err(method.error());
  // 3. No return method: the completion stands.
  if (!*method) return kept.get(heap);
  // 4. r = Call(return, iterator); an error is the result.
  auto r = ops::call_function(agent, **method, it.get(heap).value(), {}, gc);
  if (!r) return zw::Err(r.error());
  // 5. If innerResult is not an Object, throw a TypeError exception.
  if (!r->is_object()) return zw::Err(type_error(agent, "Invalid iterator 'return' method return value"));
  return kept.get(heap);
}

JsResult<Object> create_iter_result_object(Agent& agent, Value value, bool done) {
  return create_iter_result_object_in(agent, agent.current_realm(), value, done);
}

JsResult<Object> create_iter_result_object_in(Agent& agent, Realm realm, Value value, bool done) {
  Heap& heap = agent.heap();
  // 1-3. %Object.prototype%'s root shape, then "value" and "done" by transitions: every result
  // object of a realm shares the shape. Once the transitions exist (after the first result) the
  // object is made on that shape at once.
  const OrdinaryObject prototype = realm_intrinsics(heap, realm).object_prototype();
  // (Short names are inline words, the same in every heap: made once.)
  static const PropertyKey value_key = inline_key(heap, "value");
  static const PropertyKey done_key = inline_key(heap, "done");
  const uint64_t prototype_word = Object::ordinary(prototype).value().raw();
  const Value values[] = {value, Value::boolean(done)};
  // The shape found for this prototype since the last collection (shapes and their transitions
  // stay put between collections).
  const ShapeMemos& memo = heap.shape_memos();
  if (memo.iter_result_shape != 0 && memo.iter_result_prototype == prototype_word &&
      memo.iter_result_gc_count == heap.gc_count()) {
    auto made = heap.try_create_object(ObjectShape::from_id(memo.iter_result_shape), values);
    if (!made) return zw::Err(agent.throw_allocation_exception(Agent::AllocationFailureReason::AllocatorError));
    return Object::ordinary(*made);
  }
  if (auto root = shape::get_shape_for_prototype(heap, prototype_word)) {
    if (const ObjectShape with_value = heap.find_transition(*root, value_key.raw())) {
      if (const ObjectShape with_done = heap.find_transition(with_value, done_key.raw())) {
        // Finding a shape never collects: the memo is this collection's.
        ShapeMemos& m = heap.shape_memos();
        m.iter_result_shape = with_done.id();
        m.iter_result_prototype = prototype_word;
        m.iter_result_gc_count = heap.gc_count();
        auto made = heap.try_create_object(with_done, values);
        if (!made) return zw::Err(agent.throw_allocation_exception(Agent::AllocationFailureReason::AllocatorError));
        return Object::ordinary(*made);
      }
    }
  }
  const ordinary::Entry entries[] = {{value_key, values[0]}, {done_key, values[1]}};
  auto o = ordinary::create_object(heap, prototype, entries);
  if (!o) return zw::Err(agent.throw_allocation_exception(Agent::AllocationFailureReason::AllocatorError));
  return Object::ordinary(*o);
}

}  // namespace vemla::operations_on_iterator_objects
