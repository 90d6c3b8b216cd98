#pragma once
// Bound function exotic objects: a target function with a bound this value and bound leading
// arguments. Calls unwrap nested bound functions in a loop, joining their bound arguments, so a
// tower of binds costs no native stack.

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"

namespace vemla::bound_function {

// BoundFunctionCreate: the prototype is the target's [[GetPrototypeOf]] (`target_prototype`);
// one other than %Function.prototype% is kept in a backing object. `name` is a string value,
// `length` the bound length (Function.prototype.bind computes both). Over a bound target the new
// function is made flat when it can be (BoundFunctionRecord; kFlatArguments below).
JsResult<BoundFunction> create(Agent& agent, Object target, Value bound_this, std::span<const Value> bound_arguments,
                               std::optional<Object> target_prototype, Value name, uint8_t length);
// The same for a target whose [[GetPrototypeOf]] the caller knows to be the running realm's
// %Function.prototype%, a bound function's default prototype: no prototype is looked up or set.
JsResult<BoundFunction> create_on_default_prototype(Agent& agent, Object target, Value bound_this,
                                                    std::span<const Value> bound_arguments, Value name, uint8_t length);
const BoundFunctionRecord& record(const Heap& heap, BoundFunction f);
// The record's bound arguments: a flat function's are the whole chain's.
std::span<const Value> bound_arguments(const Heap& heap, BoundFunction f);

// The innermost target of a chain of bound functions, with the innermost bound this value and
// all bound arguments in call order (innermost first), then `arguments`.
struct Unwrapped {
  Object target;
  Value bound_this;
  std::vector<Value> arguments;
};
Unwrapped unwrap(const Heap& heap, BoundFunction f, std::span<const Value> arguments);
// The first function of the chain from `f` inward that is no bound function (a flat link names it).
Object innermost_target(const Heap& heap, BoundFunction f);

// A call's joined argument list (bound arguments of the whole chain, then the given ones) holds
// at most this many values, as every argument list.
inline constexpr size_t kMaxBoundCallArguments = kMaxCallArguments;
// A function bound over a bound function whose call is its own target's (a link over no bound
// function, or a flat one) is made flat when the chain's bound arguments number at most this
// many: each flat link keeps its own copy of them, so a tower of binds costs a bounded multiple.
inline constexpr size_t kFlatArguments = 32;

// A call of `f` laid out on an interpreter value stack (the callee at `callee_at`, its `count`
// arguments right above it, nothing beyond) made a call of the innermost target in place: the
// callee slot takes the target and the chain's bound arguments are inserted in front of the
// given ones. Answers the this value the target sees and the new argument count; none (stack
// untouched) when the joined list would be too long, which the generic call reports.
struct SplicedCall {
  Value this_value;
  size_t count = 0;
};
std::optional<SplicedCall> splice_call(Heap& heap, BoundFunction f, std::vector<Value>& stack, size_t callee_at,
                                       size_t count);

// The interpreter's call of a bound function, in two inline steps with nothing looked up twice:
// walk_short_chain reads the records of a chain of at most kShortChain links, ending at a flat
// one (the innermost target, its bound this and the links' bound argument counts) without
// changing anything, so the
// caller can decide on the target first; splice_short_chain then lays the call out as
// splice_call does. The walk answers false for a longer chain, bound arguments the slot lookup
// does not find (splice_call takes those) or a joined list of `count` given arguments that would
// be too long. The records and slots stay valid until something
// makes a function or an element vector: splice_short_chain only grows the value stack.
inline constexpr uint32_t kShortChain = 8;
struct ShortChain {
  Value target;
  Value bound_this;
  uint32_t depth = 0;
  size_t bound_count = 0;
  // Each link's bound arguments, outermost first.
  const Value* arguments[kShortChain];
  uint32_t lengths[kShortChain];
};
[[gnu::always_inline]] inline bool walk_short_chain(const Heap& heap, BoundFunction f, size_t count, ShortChain& c) {
  const auto& records = heap.kinds().bound_functions;
  for (BoundFunction b = f;;) {
    const BoundFunctionRecord& link = records[heap.record_index(b, records.size(), "BoundFunction")];
    const ElementsVector& v = link.bound_arguments;
    const Value* first = nullptr;
    if (v.len != 0) {
      if (v.cap < ElementArrayKey::E1 || v.cap > ElementArrayKey::E32) return false;
      const Value* last = heap.elements().size_class_of_checked(v.cap).find_slot(v.index, v.len - 1);
      if (last == nullptr) return false;
      first = last - (v.len - 1);
    }
    c.arguments[c.depth] = first;
    c.lengths[c.depth] = v.len;
    c.bound_count += v.len;
    ++c.depth;
    if (link.call_target.is_some()) {
      c.target = link.call_target;
      c.bound_this = link.call_this;
      return c.bound_count + count <= kMaxBoundCallArguments;
    }
    if (link.target.tag() != ValueTag::BoundFunction) {
      c.target = link.target;
      c.bound_this = link.bound_this;
      return c.bound_count + count <= kMaxBoundCallArguments;
    }
    if (c.depth == kShortChain) return false;
    b = BoundFunction::from_id(link.target.heap_id());
  }
}
// The call laid out from `c` (walked from the callee at `callee_at`, its `count` arguments right
// above it, nothing beyond): the target in the callee slot, the chain's bound arguments, innermost
// first, in front of the given ones. Answers the new argument count.
[[gnu::always_inline]] inline size_t splice_short_chain(Heap& heap, const ShortChain& c, std::vector<Value>& stack,
                                                        size_t callee_at, size_t count) {
  if (c.bound_count != 0) {
    const size_t size = stack.size();
    const size_t n = c.bound_count;
    if (stack.capacity() - size < n) heap.grow([&] { stack.reserve(std::max(size + n, 2 * stack.capacity())); });
    // Room is reserved: the appends only store.
    for (size_t i = 0; i < n; ++i) stack.push_back(Value());
    Value* const values = stack.data();
    const size_t args_at = callee_at + 1;
    for (size_t i = size; i-- > args_at;) values[i + n] = values[i];
    Value* out = values + args_at;
    if (c.depth == 1) {
      // (One link, or a flat one: its list is the whole chain's.)
      const Value* const from = c.arguments[0];
      for (size_t j = 0; j < n; ++j) out[j] = from[j];
    } else {
      for (uint32_t i = c.depth; i-- > 0;) {
        for (uint32_t j = 0; j < c.lengths[i]; ++j) *out++ = c.arguments[i][j];
      }
    }
  }
  stack[callee_at] = c.target;
  return c.bound_count + count;
}

}  // namespace vemla::bound_function
