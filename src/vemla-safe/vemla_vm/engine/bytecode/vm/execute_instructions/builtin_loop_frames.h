#pragma once
// What the built-in loops run by the interpreter share (builtin_loops.cpp, sort_loop.cpp): the
// callback's qualification, the first call's BuiltinLoop frame, the reuse of that frame for
// every later call, and the loop's end. A loop's state lies on the caller's value stack from its
// base; its last value is the base itself (an Integer), which the frame's stack height points
// just past, so the return and an unwinding pop find the state without knowing the loop.

#include <cstdint>
#include <memory>
#include <optional>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/builtin_loops.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/inline_calls.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"

namespace vemla::bytecode::builtin_loops {

// An index or count as an Integer value: every one here is below 2^53.
[[gnu::always_inline]] inline Value index_word(int64_t k) {
  return Value::from_raw((static_cast<uint64_t>(k) << 8) | tag_bits(ValueTag::Integer));
}
// Whether vector `v` holds more than n elements, without dividing its byte span.
template <typename V>
[[gnu::always_inline]] inline bool longer_than(const V& v, size_t n) {
  return v.data() + n < std::to_address(v.end());
}
// Cuts the value stack to n values (n at most its size): Values need no destruction.
[[gnu::always_inline]] inline void cut_stack(Vm& vm, size_t n) {
  vm.stack.erase(vm.stack.begin() + static_cast<std::ptrdiff_t>(n), vm.stack.end());
}

// The loop's kind word: the kind, the callback's parameter count, whether each call takes a
// fresh declarative environment and whether O is a typed array.
inline LoopKind kind_of(int64_t word) { return static_cast<LoopKind>(word & 0xFF); }
inline uint32_t parameters_of(int64_t word) { return static_cast<uint32_t>((word >> 8) & 0xFFFF); }
inline bool declarative_of(int64_t word) { return ((word >> 24) & 1) != 0; }
// Whether the loop walks a typed array (its kind then the Array method's of the same name).
inline constexpr int64_t kTypedWord = int64_t{1} << 25;
inline bool typed_of(int64_t word) { return (word & kTypedWord) != 0; }
// The callee's this memo, the same for every call (OrdinaryCallBindThis's value for the loop's
// thisArg, which never changes): none for an arrow function, thisArg itself (strict code, or an
// object), or empty (sloppy code with undefined or null, whose first read finds the global this).
// Only sloppy code with another primitive takes a new wrapper per call.
enum class ThisMemo : uint8_t { Wrapped, Lexical, Given, Empty };
inline constexpr int kThisMemoShift = 26;
inline ThisMemo this_memo_of(int64_t word) { return static_cast<ThisMemo>((word >> kThisMemoShift) & 3); }

// The kind word of loop `kind` with `callback` and `this_arg`, when the callback can be the loop's
// frame: a script function of the running realm that runs inline, with simple parameters and no
// function environment record (so that one frame serves every call). None otherwise.
std::optional<int64_t> qualify(Agent& agent, Vm& vm, LoopKind kind, Value callback, Value this_arg);

// The first call: the callback's BuiltinLoop frame over the `count` arguments on top of the
// stack from `args_at` (which the state ends just below), returning to `return_ip` in
// `caller_code`.
JsResult<void> first_call(Agent& agent, Vm& vm, Value callback, Value this_arg, uint32_t args_at, uint32_t count,
                          uint32_t return_ip, ExecutableCode* caller_code);

// The callee's leftovers at its return: its handlers, references and iterator records go, so that
// nothing of the finished call is seen by what follows. What it left on the value stack above
// `args_at` goes with the next call's arguments (place_arguments); a step that may throw first
// cuts the stack there (cut_to_state), where an unwinding pop finds the loop's base.
[[gnu::always_inline]] inline void clear_callee(Vm& vm, const VmFrame& frame) {
  if (__builtin_expect(longer_than(vm.exception_handler_stack, vm.handler_base), 0)) {
    vm.exception_handler_stack.resize(vm.handler_base);
  }
  if (__builtin_expect(inline_calls::longer_than_bytes(vm.reference_stack, frame.reference_bytes), 0)) {
    vm.reference_stack.resize(inline_calls::reference_height(frame));
  }
  if (__builtin_expect(inline_calls::longer_than_bytes(vm.iterator_stack, frame.iterator_bytes), 0)) {
    vm.iterator_stack.resize(inline_calls::iterator_height(frame));
  }
  vm.reference.reset();
  vm.result = Value();
}
// The stack cut to the loop's state (its last value the base, just below `args_at`): before a
// throw from between two calls, and before any step that needs the top of the stack.
[[gnu::always_inline]] inline void cut_to_state(Vm& vm, uint32_t args_at) { cut_stack(vm, args_at); }

// The base of the loop whose innermost BuiltinLoop frame has its arguments at `args_at` (the
// state's last value, an Integer naming the state's first slot, which holds the kind word).
[[gnu::always_inline]] inline uint32_t state_base(const Vm& vm, uint32_t args_at) {
  const Value* values = vm.stack.data();
  const Value* end = std::to_address(vm.stack.end());
  if (__builtin_expect(args_at == 0 || values + args_at > end || values[args_at - 1].tag() != ValueTag::Integer, 0)) {
    engine_fault("a built-in loop's return without its state");
  }
  const int64_t base = values[args_at - 1].integer_value();
  if (__builtin_expect(static_cast<uint64_t>(base) >= args_at || values[base].tag() != ValueTag::Integer, 0)) {
    engine_fault("a built-in loop's state without its kind");
  }
  return static_cast<uint32_t>(base);
}

// The record of handle `h` in the record vector `records`: bounds-checked by address against the
// vector's end, which spares the division by the record size that a count takes. A handle past
// the end is an engine fault.
template <typename Records, typename H>
[[gnu::always_inline]] inline auto& record_at(Records& records, H h) {
  const uint32_t id = h.id();
  if (__builtin_expect(id == 0, 0)) engine_fault("a built-in loop's handle is empty");
  auto* r = records.data() + (id - 1);
  if (__builtin_expect(r >= std::to_address(records.end()), 0)) engine_fault("a built-in loop's handle is past its records");
  return *r;
}

// Room for n more values on the value stack (through the heap's out-of-memory path).
[[gnu::always_inline]] inline void reserve_more(Heap& heap, Vm& vm, size_t n) {
  if (__builtin_expect(vm.stack.capacity() - vm.stack.size() < n, 0)) heap.grow([&] { vm.stack.reserve(vm.stack.size() + n); });
}

// The callee's context for the next call in the innermost BuiltinLoop frame, reused: a fresh
// environment (the closure's, or a new declarative one over it) and its this memo.
[[gnu::always_inline]] inline void renew_callee(Agent& agent, Vm& vm, Value callback, Value this_arg, int64_t word) {
  Heap& heap = agent.heap();
  const ECMAScriptFunction f = ECMAScriptFunction::from_id(callback.heap_id());
  const ECMAScriptFunctionRecord& r = record_at(heap.kinds().ecmascript_functions, f);
  Environment env = Environment::from_parts(static_cast<EnvironmentKind>(r.environment_kind), r.environment);
  if (declarative_of(word)) env = Environment(agent.environments().new_declarative_environment(env));
  // The callee's context stays: only its environments start over (a body may leave a block's
  // environment or a class's private environment in it at its return).
  ExecutionContext& context = agent.execution_context_stack_mut().back();
  if (__builtin_expect(context.function != callback || !context.ecmascript_code, 0)) {
    engine_fault("a built-in loop's callback context is gone");
  }
  ECMAScriptCodeEvaluationState& code = *context.ecmascript_code;
  code.lexical_environment = env;
  code.variable_environment = env;
  code.private_environment = PrivateEnvironment::from_id(r.private_environment);
  const ThisMemo memo = this_memo_of(word);
  if (memo == ThisMemo::Empty) {
    vm.this_memo = Value();
    vm.this_memo_environment = env;
  } else if (memo == ThisMemo::Given) {
    vm.this_memo = this_arg;
    vm.this_memo_environment = env;
  } else if (memo == ThisMemo::Lexical) {
    vm.this_memo = Value();
    vm.this_memo_environment = Environment();
  } else {
    vm.this_memo = inline_calls::this_for_body(agent, r, this_arg);
    vm.this_memo_environment = env;
  }
}

// The next call's arguments as the callee's first slots from `args_at`: exactly the parameter
// count, `args` (`count` of them, not on the value stack) then undefined; the stack ends after
// them. What lies above `args_at` (what the finished call left) goes first.
[[gnu::always_inline]] inline void place_arguments(Heap& heap, Vm& vm, uint32_t args_at, const Value* args,
                                                   uint32_t count, uint32_t parameters) {
  const uint32_t given = parameters < count ? parameters : count;
  const size_t end = size_t{args_at} + parameters;
  if (__builtin_expect(end <= vm.stack.size() && parameters <= 4, 1)) {
    // The finished call's window reaches past the parameters: they are written in place (at
    // most four, unrolled: a loop's callbacks take one to four).
    Value* to = vm.stack.data() + args_at;
    const Value undefined = Value::undefined();
    if (parameters > 0) to[0] = given > 0 ? args[0] : undefined;
    if (parameters > 1) to[1] = given > 1 ? args[1] : undefined;
    if (parameters > 2) to[2] = given > 2 ? args[2] : undefined;
    if (parameters > 3) to[3] = given > 3 ? args[3] : undefined;
    cut_stack(vm, end);
    return;
  }
  if (__builtin_expect(longer_than(vm.stack, args_at), 0)) cut_stack(vm, args_at);
  reserve_more(heap, vm, parameters);
  for (uint32_t i = 0; i < given; ++i) vm.stack.push_back(args[i]);
  for (uint32_t i = given; i < parameters; ++i) vm.stack.push_back(Value::undefined());
}

// The next call in the innermost BuiltinLoop frame with `count` arguments `args`.
[[gnu::always_inline]] inline void call_again(Agent& agent, Vm& vm, Value callback, Value this_arg, int64_t word,
                                              uint32_t args_at, const Value* args, uint32_t count) {
  renew_callee(agent, vm, callback, this_arg, word);
  place_arguments(agent.heap(), vm, args_at, args, count, parameters_of(word));
  vm.frame_base = args_at;
  vm.ip = 0;
}

// The next call in the innermost BuiltinLoop frame, its arguments already on top of the stack
// from `args_at` (bound to exactly the parameter count, undefined past them).
[[gnu::always_inline]] inline void call_again_pushed(Agent& agent, Vm& vm, Value callback, Value this_arg, int64_t word,
                                                     uint32_t args_at) {
  renew_callee(agent, vm, callback, this_arg, word);
  inline_calls::bind_simple_parameters(agent.heap(), vm.stack, args_at, parameters_of(word));
  vm.frame_base = args_at;
  vm.ip = 0;
}

// A collection point between two calls of a loop (every value the loop holds is on the stack or
// in its frame); false, with the termination error, when the collection ended the script.
[[gnu::noinline]] inline bool collect_between_calls(Agent& agent, GcScope& gc, JsError& error) {
  if (agent.options().disable_gc) return true;
  agent.gc(gc, {});
  if (agent.termination == TerminationReason::None) return true;
  error = agent.termination_error();
  return false;
}

// The end of a loop whose BuiltinLoop frame is the innermost: the frame goes (the state stays).
inline void pop_loop_frame(Agent& agent, Vm& vm, Value answer) {
  vm.result = answer;  // rooted while the frame goes
  inline_calls::pop_frame_record(agent, vm);
}

// Array.prototype.sort with a comparator, run by the interpreter (sort_loop.cpp): the entry and
// the comparator's return (the callee's leftovers cleared and the state's base checked, the stack
// not yet cut to the state).
Step sort_enter(Agent& agent, GcScope& gc, Vm& vm, Value this_value, uint32_t height, uint32_t args_at, uint32_t count,
                uint32_t return_ip, ExecutableCode* caller_code, JsError& error);
Step sort_resume(Agent& agent, GcScope& gc, Vm& vm, uint32_t args_at, Value returned, JsError& error);

}  // namespace vemla::bytecode::builtin_loops
