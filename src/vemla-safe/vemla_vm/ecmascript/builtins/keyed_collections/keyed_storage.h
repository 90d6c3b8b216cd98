#pragma once
// What the Map and Set built-ins share over their storage (builtins/map, builtins/set): the
// receiver of a built-in's fast path (is the adder still the intrinsic behaviour, is the iterable
// an Array whose iteration reads its elements in order), the iterator records and their step,
// which forEach also walks by, so that a collection that closes up the entry vectors renumbers a
// forEach in flight like any iterator.
//
// Walks visit positions from the iterator's upward, re-reading the vector length at every step,
// and skip emptied positions; entries appended during a walk are visited, entries removed before
// the walk reaches them are not, and after a clear only later entries are.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsics.h"
#include "vemla-safe/vemla_vm/heap/kind_records.h"

namespace vemla::keyed_storage {

// Which collection an iterator record walks.
enum class Collection : uint8_t { Map, Set };
// What an iterator answers for an entry.
enum class IterationKind : uint8_t { Keys = 0, Values = 1, Entries = 2 };

// Whether `f` is a built-in function of any realm that runs `entry`.
bool is_builtin_behaviour(const Heap& heap, Value f, BuiltinFn entry);

// The Array `iterable` when iterating it reads its elements in order, with no script: it has no
// element descriptors and no holes, its @@iterator (found without running script) is the running
// realm's %Array.prototype.values%, and %ArrayIteratorPrototype%.next is intact.
std::optional<Array> trivially_iterable_array(Agent& agent, Value iterable);

// A new iterator record over `collection` (a Map or a Set value) at position 0.
Value create_iterator(Heap& heap, Collection c, Value collection, IterationKind kind);

// One step of an iterator record (a MapIterator or SetIterator value): the next live entry's key
// and value (a Set's value twice), or none once the walk has passed the end, which exhausts the
// record for good. The skip loop over emptied positions polls interrupts every 2,048 slots.
struct Entry {
  Value key;
  Value value;
};
JsResult<std::optional<Entry>> step(Agent& agent, Value iterator);

// The iterator's answer for its next entry by its kind: the key, the value, or a new
// [key, value] Array; none when done (the core of both iterator prototypes' next).
JsResult<std::optional<Value>> next_direct(Agent& agent, Value iterator);
// %MapIteratorPrototype%.next and %SetIteratorPrototype%.next: the this value must have the tag
// `kind` (else TypeError `refusal`); then the step as an iterator result object.
JsResult<Value> next(Agent& agent, Value this_value, ValueTag kind, std::string_view refusal);

// The walk of Map.prototype.forEach and Set.prototype.forEach over `collection` (checked by the
// caller, as is the callable `callback`): calls callback with this = thisArg and (value, key,
// collection) for each live entry in position order (a Set's value is its key). The walk is an
// iterator record of its own, so a collection that closes up the entries renumbers it.
JsResult<Value> for_each(Agent& agent, Collection c, Value collection, Object callback, Value this_arg, GcScope& gc);

// The first steps of the four constructors, after the NewTarget check: the collection `made`
// gets NewTarget's prototype (OrdinaryCreateFromConstructor, which may run script); when
// `iterable` is neither undefined nor null, adder = ? Get(collection, `adder_name`), which must be
// callable (else TypeError `refusal`, or "not a function" when `refusal` is empty). The caller
// roots what it keeps: nothing collects between the answer and its use.
struct Prologue {
  Object collection;
  std::optional<Object> adder;  // none: the iterable is undefined or null
};
JsResult<Prologue> construct_prologue(Agent& agent, Object made, Object new_target, ProtoIntrinsics kind, Value iterable,
                                      std::string_view adder_name, std::string_view refusal, GcScope& gc);

// A position past 2^32 - 1 cannot be represented: the allocation failure (the out-of-memory
// termination under a heap limit), checked before an append.
JsResult<void> check_room(Agent& agent, uint64_t length);

}  // namespace vemla::keyed_storage
