#pragma once
// Direct built-in calls: the call instructions recognise a built-in function by the direct number
// of its behaviour (builtin_function/direct_builtin.h), check its receiver and arguments, and run
// its core here, without an argument list or an execution context. A failed check, or a core
// that declines, sends the call down the generic path, which gives the same result.
//
// A row is live only once its built-in has landed in the realm's behaviour list: until then the
// generic call throws the built-in's "not available yet", and the direct path must agree.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/bound_function/bound_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/direct_builtin.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"

namespace vemla::bytecode::direct_builtins {

using direct_builtin::DirectBuiltin;

// The live direct number of `callee` (a built-in function whose row is live), else kNone. The
// realm's behaviour table gives a number only to landed behaviours (live rows); inline, as every
// call instruction asks it.
inline uint8_t live_number(const Heap& heap, Value callee) {
  if (callee.tag() != ValueTag::BuiltinFunction) return direct_builtin::kNone;
  const BuiltinBehaviour* b = builtin_function::record_of(heap, BuiltinFunction::from_id(callee.heap_id())).behaviour;
  return b ? b->direct : direct_builtin::kNone;
}

// f.call(thisArg, ...args) and f.apply(thisArg, argArray) of a function f with the running
// realm's call or apply, laid out on the interpreter's value stack (`callee`, the built-in, at
// `callee_at` with its `count` arguments above it, nothing beyond) as the call of f itself: the
// callee slot takes f and thisArg's followers (or argArray's elements) become the arguments.
// apply takes an argArray that is undefined, null, or an Array of at most 65,535 elements that
// are all data values. Answers f's this value and argument count; none, with the stack
// untouched, for any other call (the generic call answers it). Nothing here collects or runs
// script.
// Whether `callee` is a call or apply whose row is live (the inline test before the splice).
inline bool is_call_or_apply(const Heap& heap, Value callee) {
  const uint8_t n = live_number(heap, callee);
  return n == static_cast<uint8_t>(DirectBuiltin::FunctionPrototypeCall) ||
         n == static_cast<uint8_t>(DirectBuiltin::FunctionPrototypeApply);
}
struct SplicedCall {
  Value this_value;
  size_t count = 0;
};
// splice_call_or_apply's apply, for a callee it has checked.
std::optional<SplicedCall> splice_apply(Agent& agent, std::vector<Value>& stack, size_t callee_at, size_t count,
                                        Value f);
inline std::optional<SplicedCall> splice_call_or_apply(Agent& agent, std::vector<Value>& stack, size_t callee_at,
                                                       size_t count, Value f) {
  const Heap& heap = agent.heap();
  const Value callee = stack[callee_at];
  if (!f.is_function() || callee.tag() != ValueTag::BuiltinFunction) return std::nullopt;
  const BuiltinFunctionRecord& rec = builtin_function::record_of(heap, BuiltinFunction::from_id(callee.heap_id()));
  if (!rec.behaviour || rec.realm != agent.current_realm().id()) return std::nullopt;
  if (rec.behaviour->direct == static_cast<uint8_t>(DirectBuiltin::FunctionPrototypeCall)) {
    // call: thisArg leaves the arguments (a short move down: the arguments are the stack's top).
    const size_t args_at = callee_at + 1;
    const Value this_value = count == 0 ? Value::undefined() : stack[args_at];
    if (count != 0) {
      Value* const values = stack.data();
      for (size_t i = args_at + 1; i < args_at + count; ++i) values[i - 1] = values[i];
      stack.pop_back();
    }
    stack[callee_at] = f;
    return SplicedCall{this_value, count == 0 ? 0 : count - 1};
  }
  if (rec.behaviour->direct != static_cast<uint8_t>(DirectBuiltin::FunctionPrototypeApply)) return std::nullopt;
  return splice_apply(agent, stack, callee_at, count, f);
}

// The elements of Array `a` when it is plain (no element descriptors), holds at most 65,535
// elements and has no hole: they lie contiguous in its vector's class, read in place. None
// otherwise.
[[gnu::always_inline]] inline std::optional<std::span<const Value>> plain_array_elements(const Heap& heap, Array a) {
  const ArrayColumns& columns = heap.kinds().arrays;
  const size_t record = array::detail::record_of(heap, a);
  const ElementsVector& ev = columns.elements[record];
  if (columns.descriptors[record] || ev.len > bound_function::kMaxBoundCallArguments) return std::nullopt;
  if (ev.len == 0) return std::span<const Value>();
  // The vector's slots are contiguous in its class: its last element present means all are.
  if (ev.cap < ElementArrayKey::E1 || ev.cap > ElementArrayKey::E32) return std::nullopt;
  const Value* const last = heap.elements().size_class_of_checked(ev.cap).find_slot(ev.index, ev.len - 1);
  if (last == nullptr) return std::nullopt;
  const Value* const first = last - (ev.len - 1);
  for (uint32_t k = 0; k < ev.len; ++k) {
    if (!first[k].is_some()) return std::nullopt;
  }
  return std::span<const Value>(first, ev.len);
}

// f.call(thisArg, ...args) of function `f` with the running realm's call (`callee`, the built-in
// at `callee_at`, whose live direct number the caller found to be call's) and at least thisArg,
// for an entry that takes f's arguments where they lie: thisArg's slot takes f and becomes the
// callee slot of f's own call, whose arguments are the values above it (nothing moves). Answers
// thisArg; none, with the stack untouched, for a call of another realm's call or without thisArg.
[[gnu::always_inline]] inline std::optional<Value> call_in_place(Agent& agent, std::vector<Value>& stack, size_t callee_at,
                                                                 size_t count, Value f) {
  if (count == 0) return std::nullopt;
  const BuiltinFunctionRecord& rec = builtin_function::record_of(agent.heap(), BuiltinFunction::from_id(stack[callee_at].heap_id()));
  if (rec.realm != agent.current_realm().id()) return std::nullopt;
  Value& slot = stack[callee_at + 1];
  const Value this_argument = slot;
  slot = f;
  return this_argument;
}

// f.apply(thisArg, list) of function `f` with the running realm's apply (the built-in at
// `callee_at`, whose live direct number the caller found to be apply's) where `list` is a plain
// Array (no element descriptors) of at most 65,535 elements that are all data values, within the
// value stack's room: laid out as splice_call_or_apply lays it out (the built-in's slot takes f,
// the elements take the place of thisArg and list), read inline. Answers thisArg; none, with the
// stack untouched, for anything else (splice_call_or_apply then decides).
[[gnu::always_inline]] inline std::optional<Value> apply_in_place(Agent& agent, std::vector<Value>& stack, size_t callee_at,
                                                                  size_t count, Value f) {
  if (count != 2) return std::nullopt;
  const Value list = stack[callee_at + 2];
  if (list.tag() != ValueTag::Array) return std::nullopt;
  const Heap& heap = agent.heap();
  const std::optional<std::span<const Value>> elements = plain_array_elements(heap, Array::from_id(list.heap_id()));
  if (!elements || callee_at + 1 + elements->size() > stack.capacity()) return std::nullopt;
  const Value* const first = elements->data();
  const auto n = static_cast<uint32_t>(elements->size());
  const BuiltinFunctionRecord& rec = builtin_function::record_of(heap, BuiltinFunction::from_id(stack[callee_at].heap_id()));
  if (rec.realm != agent.current_realm().id()) return std::nullopt;
  const Value this_argument = stack[callee_at + 1];
  // The elements lie outside the stack, whose room holds them: the first two are written over
  // thisArg and list, and no push of the rest reallocates.
  Value* const to = stack.data() + callee_at + 1;
  const uint32_t over = n < 2 ? n : 2;
  for (uint32_t k = 0; k < over; ++k) to[k] = first[k];
  if (n < 2) stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(callee_at + 1 + n), stack.end());
  for (uint32_t k = 2; k < n; ++k) stack.push_back(first[k]);
  stack[callee_at] = f;
  return this_argument;
}

// Reflect.apply(target, thisArgument, argumentsList) of the running realm's Reflect.apply with a
// function target (never a proxy) and an Array or arguments object as the list, laid out the same
// way as the call of target: the callee slot takes target and the list's elements become the
// arguments. Answers thisArgument and the argument count; none, with the stack untouched, for
// any other call (the generic call answers it, and throws where the list is no object).
inline bool is_reflect_apply(const Heap& heap, Value callee) {
  return live_number(heap, callee) == static_cast<uint8_t>(DirectBuiltin::ReflectApply);
}
std::optional<SplicedCall> splice_reflect_apply(Agent& agent, std::vector<Value>& stack, size_t callee_at, size_t count);

// Whether row `n` reads its receiver (a call's this value).
inline bool needs_receiver(uint8_t n) { return direct_builtin::reads_receiver(n); }

// Whether row `n` is charCodeAt's, charAt's, slice's or substring's (the rows of loops over a
// text, which the call instructions run through string_position_row without call's table).
inline bool is_string_position_row(uint8_t n) {
  return n >= static_cast<uint8_t>(DirectBuiltin::StringPrototypeCharCodeAt) &&
         n <= static_cast<uint8_t>(DirectBuiltin::StringPrototypeSubstring);
}
// call of such a row, its answer as a value word: the empty word when it declines (every answer
// of these rows is a String or a Number). `units`, when given, receives the UTF-16 length of a
// heap string's cut (left as it was for other answers).
Value string_position_row(Heap& heap, uint8_t n, Value receiver, std::span<const Value> args, uint64_t* units = nullptr);

// Runs row `n` (a number live_number gave, so live): its checks and its core over `receiver` and `arguments`. The
// result, or none for the generic path. Never collects, never runs script, never throws.
// Function.prototype.call re-dispatches to its receiver's row.
std::optional<Value> call(Agent& agent, uint8_t n, Value callee, Value receiver, std::span<const Value> arguments);

// `new callee(...arguments)` of a built-in constructor with a direct construct form (the running
// realm's own %Date%): the new object, or none for the generic path. Never collects, never runs
// script, never throws.
std::optional<Value> construct(Agent& agent, Value callee, std::span<const Value> arguments);

// The core of row `n` regardless of whether the row is live (tests of rows whose built-in has
// not landed).
std::optional<Value> call_core_for_testing(Agent& agent, uint8_t n, Value callee, Value receiver,
                                           std::span<const Value> arguments);

}  // namespace vemla::bytecode::direct_builtins
