#pragma once
// The heap records of promises: the promise itself, its reactions, the two function kinds that
// script receives from the promise machinery (resolving functions and the functions of
// Promise.prototype.finally) and the group record of the combinators. The promise layer
// (control_abstraction_objects/promise_objects) gives them their meaning; the heap only stores,
// traces and compacts them (kind_records_gc.cpp).
//
// A promise keeps its first reaction in place and spills the second and later ones into
// reaction records, so the common single `then` (and a chain of them) allocates no reaction
// record at all. A reaction holds the handlers of both outcomes: PerformPromiseThen makes its
// fulfil and reject reactions together, one promise holds both, and only one of them ever runs.

#include <cstdint>
#include <type_traits>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/heap/handle.h"

namespace vemla {

struct PromiseKind {};
struct PromiseReactionKind {};
struct PromiseResolvingFunctionKind {};
struct PromiseFinallyFunctionKind {};
struct PromiseGroupKind {};
using Promise = Handle<PromiseKind>;
using PromiseReaction = Handle<PromiseReactionKind>;
using PromiseResolvingFunction = Handle<PromiseResolvingFunctionKind>;
using PromiseFinallyFunction = Handle<PromiseFinallyFunctionKind>;
using PromiseGroup = Handle<PromiseGroupKind>;

enum class PromiseStateKind : uint8_t { Pending, Fulfilled, Rejected };

// The handler kinds a reaction can carry: X(Name, payload). The reaction job dispatches on them.
#define VEMLA_PROMISE_REACTION_HANDLERS(X)                                          \
  X(Callback, "a function (value)")                                                 \
  X(AwaitReaction, "a suspended async function or module body (record)")            \
  X(AsyncGenerator, "an async generator (value)")                                   \
  X(IterResultWrap, "the done flag (index)")                                        \
  X(SyncIteratorClose, "the sync iterator object (value)")                          \
  X(ModuleAsyncEvaluation, "a source text module (record, a module position)")     \
  X(ImportLink, "a module (record, a module position) and a promise (value)")       \
  X(ImportNamespace, "a module (record, a module position) and a promise (value)")  \
  X(GroupElement, "the element index (index) and the group (record)")               \
  X(PassThrough, "nothing")

enum class PromiseReactionHandlerKind : uint8_t {
#define VEMLA_PROMISE_HANDLER_ENUM(name, payload) name,
  VEMLA_PROMISE_REACTION_HANDLERS(VEMLA_PROMISE_HANDLER_ENUM)
#undef VEMLA_PROMISE_HANDLER_ENUM
};

enum class PromiseReactionType : uint8_t { Fulfill, Reject };

// The handler of one outcome: its kind and payload fields (which fields a kind uses is in the
// table above).
struct PromiseReactionHandlerRecord {
  Value value;
  uint32_t record = 0;
  uint32_t index = 0;
  PromiseReactionHandlerKind kind = PromiseReactionHandlerKind::PassThrough;
};

// A handler's payload fields, stored without its kind (the reaction keeps both kinds together,
// so a reaction is 40 bytes).
struct PromiseReactionPayload {
  Value value;
  uint32_t record = 0;
  uint32_t index = 0;
};

// One reaction: the handler of each outcome, the derived capability (capability_promise 0 =
// none) and, once it is triggered (which happens once), the outcome it runs for.
struct PromiseReactionRecord {
  PromiseReactionPayload fulfill;
  PromiseReactionPayload reject;
  uint32_t capability_promise = 0;
  PromiseReactionHandlerKind fulfill_kind = PromiseReactionHandlerKind::PassThrough;
  PromiseReactionHandlerKind reject_kind = PromiseReactionHandlerKind::PassThrough;
  bool capability_must_be_unresolved = false;
  PromiseReactionType type = PromiseReactionType::Fulfill;

  void set_handler(PromiseReactionType t, const PromiseReactionHandlerRecord& h) {
    const PromiseReactionPayload payload{h.value, h.record, h.index};
    if (t == PromiseReactionType::Fulfill) {
      fulfill = payload;
      fulfill_kind = h.kind;
    } else {
      reject = payload;
      reject_kind = h.kind;
    }
  }
  // The handler of the outcome the reaction runs for.
  PromiseReactionHandlerRecord handler() const {
    const bool f = type == PromiseReactionType::Fulfill;
    const PromiseReactionPayload& p = f ? fulfill : reject;
    return PromiseReactionHandlerRecord{p.value, p.record, p.index, f ? fulfill_kind : reject_kind};
  }
};

// Where a promise's first reaction is: none; waiting in place for the promise to settle; or
// settled over and waiting in place for its job, which takes it out.
enum class PromiseFirstReactionState : uint8_t { None, Waiting, Queued };

// A reaction spilled out of its promise (not the promise's first): the reaction and the next
// spilled reaction of the same promise (0: the last).
struct SpilledPromiseReaction {
  PromiseReactionRecord reaction;
  uint32_t next = 0;
};

// A promise. While pending: its reactions in registration order (the first in place, the rest
// spilled as reaction records listed from `more_first` to `more_last`, 0 when none) and the
// resolved flag (set once a resolution began, also when it adopts a thenable and stays pending).
// Once settled: the result (value or reason), when rejected the handled flag, and the first
// reaction until its job ran. Plain data (64 bytes): the promise vector grows and closes up by
// copying.
struct PromiseHeapData {
  Value result;
  PromiseReactionRecord first_reaction;
  uint32_t more_first = 0;
  uint32_t more_last = 0;
  uint32_t backing = 0;
  PromiseStateKind state = PromiseStateKind::Pending;
  PromiseFirstReactionState first_reaction_state = PromiseFirstReactionState::None;
  bool resolved = false;
  bool handled = false;
};
static_assert(std::is_trivially_copyable_v<PromiseHeapData> && sizeof(PromiseHeapData) == 64,
              "a promise record is 64 bytes of plain data");

// A resolve or reject function handed to script. The two functions of one pair share the
// already-resolved flag, kept in the resolve function's record (`pair` names it; a resolve
// function names itself).
enum class PromiseResolvingType : uint8_t { Resolve, Reject };
struct PromiseResolvingFunctionHeapData {
  uint32_t promise = 0;
  uint32_t pair = 0;
  uint32_t backing = 0;
  PromiseResolvingType type = PromiseResolvingType::Resolve;
  bool must_be_unresolved = false;
  bool already_resolved = false;
};

// The functions of Promise.prototype.finally: then-finally and catch-finally hold onFinally and
// the constructor; the value thunk and the thrower hold their value.
enum class PromiseFinallyFunctionType : uint8_t { ThenFinally, CatchFinally, ValueThunk, Thrower };
struct PromiseFinallyFunctionHeapData {
  Value value;
  Value constructor;
  uint32_t backing = 0;
  PromiseFinallyFunctionType type = PromiseFinallyFunctionType::ValueThunk;
};

// The shared state of one Promise.all, allSettled or any call.
enum class PromiseGroupKindTag : uint8_t { All, AllSettled, Any };
struct PromiseGroupRecord {
  uint32_t values = 0;   // Array
  uint32_t promise = 0;  // the result promise
  uint32_t remaining = 1;
  PromiseGroupKindTag kind = PromiseGroupKindTag::All;
};

// Where one realm's %Promise.prototype% was last found to hold "constructor" as an own data
// property: its offset and values class under the prototype's shape word, valid between the
// collection and object-model epoch it was found at (the slot's value is compared on every use).
struct PromiseConstructorMemo {
  uint64_t gc_count = UINT64_MAX;
  uint64_t epoch = UINT64_MAX;
  uint32_t prototype = 0;
  uint32_t shape = 0;
  uint32_t offset = 0;
  uint8_t values_class = 0;
};

// The lookup cache of "then", which every resolution with an object reads through, between
// collections (0: not found yet).
struct PromiseThenCacheMemo {
  uint64_t gc_count = UINT64_MAX;
  uint32_t cache = 0;
};

// One realm's %Object.prototype% last found without an own "then" (its [[Prototype]] is null for
// good): valid between the collection and object-model epoch it was found at, for the same shape.
struct ObjectPrototypeThenMemo {
  uint64_t gc_count = UINT64_MAX;
  uint64_t epoch = UINT64_MAX;
  uint32_t prototype = 0;
  uint32_t shape = 0;
};

struct PromiseRecords {
  PromiseConstructorMemo constructor_memo;
  PromiseThenCacheMemo then_cache;
  ObjectPrototypeThenMemo object_prototype_then;
  std::vector<PromiseHeapData> promises;
  std::vector<SpilledPromiseReaction> reactions;
  std::vector<PromiseResolvingFunctionHeapData> resolving_functions;
  std::vector<PromiseFinallyFunctionHeapData> finally_functions;
  std::vector<PromiseGroupRecord> groups;
};

namespace record_charge {
inline constexpr uint64_t kPromise = 40, kPromiseReaction = 32, kPromiseResolvingFunction = 16,
                          kPromiseFinallyFunction = 24, kPromiseGroup = 16;
}

}  // namespace vemla
