#pragma once
// AsyncFromSyncIteratorContinuation: what a for-await loop (or a delegating yield in an async
// generator) over a synchronous iterator makes of each result of the iterator's next, throw or
// return: a promise for an iterator result whose value has been awaited. The engine has no
// %AsyncFromSyncIteratorPrototype% object; the interpreter keeps the synchronous iterator
// record and calls this operation directly.

#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/promise_objects/promise_abstract_operations/promise_abstract_operations.h"

namespace vemla::async_from_sync {

// `result` is the object the synchronous method returned; `capability` a fresh one. Reading
// "done" and "value" and PromiseResolve of the value never throw: their errors reject the
// capability's promise (a PromiseResolve error closes the synchronous iterator first when the
// result is not done and `close_on_rejection` is set). The promise is answered; the only error
// is the termination of the script, which no promise may observe.
JsResult<Value> async_from_sync_iterator_continuation(Agent& agent, Object result, PromiseCapability capability,
                                                      Object sync_iterator, bool close_on_rejection, GcScope& gc);

// A promise rejected with what `error` throws, for the synchronous method calls that threw; the
// termination of the script is answered as an error instead.
JsResult<Value> rejected_promise_for(Agent& agent, const JsError& error);

}  // namespace vemla::async_from_sync
