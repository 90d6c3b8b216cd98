// AsyncFromSyncIteratorContinuation (ECMAScript 27.1.6.4).

#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/iteration/async_from_sync_iterator_continuation.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_iterator_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::async_from_sync {

namespace pao = promise_abstract_operations;
namespace ops = operations_on_objects;

// Turns one result object of a synchronous iterator into a promise for an asynchronous consumer.
// Script errors become rejections of that promise, while a termination leaves both functions as an
// error, so no reaction can handle it. The continuation settles or chains the capability it is
// given; this helper has none to work with and makes a new, already rejected promise.
JsResult<Value> rejected_promise_for(Agent& agent, const JsError& error) {
  if (pao::is_termination(agent, error)) return zw::Err(error);
  return pao::promise_value(pao::new_rejected_promise(agent, pao::thrown_value(agent, error)));
}

JsResult<Value> async_from_sync_iterator_continuation(Agent& agent, Object result, PromiseCapability capability,
                                                      Object sync_iterator, bool close_on_rejection, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. Root the promise, the synchronous iterator and the result.
  NativeScope scope(heap);
  // The getters and the iterator's closing can run script, and so a collection; later steps
  // therefore read these three objects through their roots, not through the parameters.
  Scoped<> promise(heap, pao::promise_value(capability.promise));
  Scoped<Object> iterator(heap, sync_iterator);
  Scoped<Object> rooted_result(heap, result);
  // IfAbruptRejectPromise: the capability is rejected with the error and its promise answered.
  auto reject = [&](const JsError& error) -> JsResult<Value> {
    if (pao::is_termination(agent, error)) return zw::Err(error);
    // The capability is rebuilt around the rooted promise, since the handle inside the parameter
    // may be stale by now.
    const PromiseCapability c{pao::promise_of(promise.get(heap)), capability.must_be_unresolved};
    c.reject(agent, pao::thrown_value(agent, error));
    return promise.get(heap);
  };
  // 2. done = ToBoolean(? IteratorComplete(result)).
  JsResult<Value> done_value = ops::get(agent, result, PropertyKey::from_static_str(heap, "done"), gc);
  if (!done_value) return reject(done_value.error());
  // Reduced to a plain bool before "value" is read, so it needs no root across that getter.
  const bool done = type_conversion::to_boolean(heap, *done_value);
  // 3. value = ? IteratorValue(result).
  JsResult<Value> value = ops::get(agent, rooted_result.get(heap), PropertyKey::from_static_str(heap, "value"), gc);
  // A throwing "done" or "value" getter rejects without closing the iterator; only a failure from
  // step 4 on can close it.
  if (!value) return reject(value.error());
  // 4. valueWrapper = PromiseResolve(%Promise%, value).
  JsResult<Promise> wrapper = pao::promise_resolve(agent, *value, gc);
  // 5. An abrupt valueWrapper closes the synchronous iterator when not done and asked to.
  if (!wrapper) {
    JsError error = wrapper.error();
    if (!done && close_on_rejection && !pao::is_termination(agent, error)) {
      // The error that closing answers replaces the old one, and reject tests it for termination
      // again.
      error = operations_on_iterator_objects::iterator_close_with_error(agent, iterator.get(heap), error, gc);
    }
    // 6. IfAbruptRejectPromise(valueWrapper, promiseCapability).
    return reject(error);
  }
  // 7-11. Then(valueWrapper, unwrap, closeIterator or pass-through, promiseCapability).
  const auto on_rejected = !done && close_on_rejection
                               ? pao::PromiseReactionHandler::sync_iterator_close(iterator.get(heap))
                               : pao::PromiseReactionHandler::pass_through();
  const PromiseCapability c{pao::promise_of(promise.get(heap)), capability.must_be_unresolved};
  // With done false and close_on_rejection true, a later rejection of the wrapper closes the
  // iterator; with done true it just passes through to the promise.
  pao::perform_promise_then(agent, *wrapper, pao::PromiseReactionHandler::iter_result_wrap(done), on_rejected, c);
  // 12. Return promiseCapability.[[Promise]].
  return promise.get(heap);
}

}  // namespace vemla::async_from_sync
