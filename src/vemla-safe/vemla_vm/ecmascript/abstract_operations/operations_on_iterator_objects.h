#pragma once
// The operations on iterator objects that built-ins and the interpreter share: GetIterator,
// GetIteratorFromMethod, GetIteratorDirect, IteratorNext, IteratorComplete, IteratorStepValue,
// IteratorToList, both forms of IteratorClose and CreateIterResultObject.
//
// Every call of an iterator's method is a counting call, so an endless iterator stops at the
// next interrupt. A termination is never dropped: IteratorClose after a throw keeps the error
// that caused the close over errors of "return", except a termination, which wins.

#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"
#include "vemla-safe/vemla_vm/heap/gc_trace.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::operations_on_iterator_objects {

// An Iterator Record without its done flag: callers track completion.
struct IteratorRecord {
  Object iterator;
  Object next_method;
};
// Tracing: the iterator object and its next method, both strong.
inline void mark_values(const IteratorRecord& r, WorkQueues& q) {
  vemla::mark_values(r.iterator.value(), q);
  vemla::mark_values(r.next_method.value(), q);
}
void sweep_values(IteratorRecord& r, const CompactionLists& c);

// GetIterator(obj, sync). No record (nullopt) when the iterator's "next" is not a function:
// built-ins then throw TypeError "not a function" before any step.
JsResult<std::optional<IteratorRecord>> get_iterator(Agent& agent, Value v, GcScope& gc);
JsResult<std::optional<IteratorRecord>> get_iterator_from_method(Agent& agent, Value v, Object method, GcScope& gc);
JsResult<std::optional<IteratorRecord>> get_iterator_direct(Agent& agent, Object o, GcScope& gc);

// IteratorNext(iteratorRecord[, value]).
JsResult<Object> iterator_next(Agent& agent, IteratorRecord record, std::optional<Value> value, GcScope& gc);
// IteratorComplete(iterResult).
JsResult<bool> iterator_complete(Agent& agent, Object result, GcScope& gc);
// IteratorStepValue(iteratorRecord): the next value, or nullopt when done.
JsResult<std::optional<Value>> iterator_step_value(Agent& agent, IteratorRecord record, GcScope& gc);
// IteratorToList(iteratorRecord): the values as a rooted list.
JsResult<ScopedCollection> iterator_to_list(Agent& agent, IteratorRecord record, GcScope& gc);

// IteratorClose with a throw completion: "return" is called when present and its errors are
// dropped, so the answer is `thrown` (or a termination raised on the way).
JsError iterator_close_with_error(Agent& agent, Object iterator, JsError thrown, GcScope& gc);
// IteratorClose with a normal completion: errors of "return" are the result, and a "return"
// result that is no object throws TypeError "Invalid iterator 'return' method return value".
JsResult<Value> iterator_close_with_value(Agent& agent, Object iterator, Value completion, GcScope& gc);

// CreateIterResultObject(value, done) in the running realm (or `realm`): an ordinary object with
// "value" then "done", sharing one shape per realm.
JsResult<Object> create_iter_result_object(Agent& agent, Value value, bool done);
JsResult<Object> create_iter_result_object_in(Agent& agent, Realm realm, Value value, bool done);

}  // namespace vemla::operations_on_iterator_objects
