#pragma once
// The lazy iterator helpers (Iterator.prototype.map, filter, take, drop and flatMap), the helper
// objects they answer with %IteratorHelperPrototype%'s next and return, and Iterator.from with
// %WrapForValidIteratorPrototype%.
//
// A helper object is no generator compiled from script: its record (IteratorHelperRecord) holds
// the underlying iterator record, the callback, the counter, take's and drop's remaining count
// and flatMap's inner iterator, and each next runs the helper's loop natively until it has one
// value to give or is done. Its state is that of a generator (suspended at its start, suspended
// at a yield, executing, completed); a next or return that arrives while the helper runs (from
// its own callback or from the underlying iterator) throws "The generator is currently running".
// The wrapper of Iterator.from shares the record kind, with its own value tag and prototype.

#include <optional>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"

namespace vemla {

namespace iterator_helpers {

// What a helper record does; one row each (the wrapper of Iterator.from is the last).
#define VEMLA_ITERATOR_HELPER_OPS(X) X(Map) X(Filter) X(Take) X(Drop) X(FlatMap) X(Wrap)
enum class HelperOp : uint8_t {
#define VEMLA_ITERATOR_HELPER_OP_ENUM(name) name,
  VEMLA_ITERATOR_HELPER_OPS(VEMLA_ITERATOR_HELPER_OP_ENUM)
#undef VEMLA_ITERATOR_HELPER_OP_ENUM
};

#define VEMLA_ITERATOR_HELPER_STATES(X) X(SuspendedStart) X(SuspendedYield) X(Executing) X(Completed)
enum class HelperState : uint8_t {
#define VEMLA_ITERATOR_HELPER_STATE_ENUM(name) name,
  VEMLA_ITERATOR_HELPER_STATES(VEMLA_ITERATOR_HELPER_STATE_ENUM)
#undef VEMLA_ITERATOR_HELPER_STATE_ENUM
};

// IteratorStepValue over an iterator record as GetIteratorDirect reads it ("next" unchecked until
// it is called): a generator or a helper object whose next is the intrinsic one is stepped
// directly, without result objects; anything else through the protocol. None when done.
JsResult<std::optional<Value>> step_value(Agent& agent, Value iterator, Value next, GcScope& gc);

// The state of a helper object (tests and diagnostics); none for any other value.
std::optional<HelperState> state_of(const Heap& heap, Value helper);

}  // namespace iterator_helpers

namespace iterator_prototype {
VEMLA_FUNDAMENTAL_ENTRY(map)
VEMLA_FUNDAMENTAL_ENTRY(filter)
VEMLA_FUNDAMENTAL_ENTRY(take)
VEMLA_FUNDAMENTAL_ENTRY(drop)
VEMLA_FUNDAMENTAL_ENTRY(flat_map)
}  // namespace iterator_prototype

namespace iterator_helper_prototype {
VEMLA_FUNDAMENTAL_ENTRY(next)
VEMLA_FUNDAMENTAL_ENTRY(return_)
}  // namespace iterator_helper_prototype

namespace iterator_constructor {
// Iterator.from ( O )
VEMLA_FUNDAMENTAL_ENTRY(from)
}  // namespace iterator_constructor

namespace wrap_for_valid_iterator_prototype {
VEMLA_FUNDAMENTAL_ENTRY(next)
VEMLA_FUNDAMENTAL_ENTRY(return_)
}  // namespace wrap_for_valid_iterator_prototype

}  // namespace vemla
