#pragma once
// Built-in functions: a native behaviour with its realm, name and length. The behaviour is a
// plain function pointer; a constructor's behaviour is called with the new target, a call with
// none. builtin_call_or_construct is the one entry both [[Call]] and [[Construct]] go through.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"

namespace vemla {

// A native behaviour: (agent, this value, arguments, new target or none, collector token).
using BuiltinFn = JsResult<Value> (*)(Agent& agent, Value this_value, std::span<const Value> arguments,
                                      std::optional<Object> new_target, GcScope& gc);

struct BuiltinBehaviour {
  BuiltinFn fn = nullptr;
  bool constructor = false;
  // The direct number (builtin_function/direct_builtin.h) the interpreter may run this behaviour
  // by, fixed with the realm's behaviour table so a call reads it without mapping the behaviour
  // back: a landed behaviour's own; the none number (0xFF) when it has no row, for behaviours not
  // landed yet and for host behaviours.
  uint8_t direct = 0xFF;
};

namespace builtin_function {

// CreateBuiltinFunction: a built-in function named by the static text `name` (a string made as
// static texts are: inline up to 7 bytes, else shared with an equal heap string) of `realm`
// (none: the running realm). A `prototype` other than the realm's %Function.prototype% is kept
// in a backing object made at once, holding "length" and "name" in that order. Host functions
// are made this way with a regular behaviour, their length capped at 255 and no prototype.
JsResult<BuiltinFunction> create_builtin_function(Agent& agent, const BuiltinBehaviour& behaviour,
                                                  std::string_view name, uint8_t length,
                                                  std::optional<Realm> realm = std::nullopt,
                                                  std::optional<Object> prototype = std::nullopt);

// A built-in function of `realm` (none: the running realm) named `name` (a string value) with
// `length`; no backing object.
BuiltinFunction create(Agent& agent, const BuiltinBehaviour& behaviour, Value name, uint8_t length,
                       Realm realm = Realm());
const BuiltinFunctionRecord& record(const Heap& heap, BuiltinFunction f);
// record, inline: the interpreter reads it on every call of a built-in.
inline const BuiltinFunctionRecord& record_of(const Heap& heap, BuiltinFunction f) {
  const auto& v = heap.kinds().builtin_functions;
  return v[heap.record_index(f, v.size(), "BuiltinFunction")];
}
bool is_constructor(const Heap& heap, BuiltinFunction f);
// Runs the behaviour in a context of its own (the function and its realm), after the agent's
// call-depth check: with `new_target` as a construct (a constructor behaviour's result must be
// an object), else as a call. A regular behaviour reached with a new target is the TypeError
// "Not a constructor", made in the function's realm.
JsResult<Value> builtin_call_or_construct(Agent& agent, BuiltinFunction f, Value this_value,
                                          std::span<const Value> arguments, std::optional<Object> new_target,
                                          GcScope& gc);
// The interpreter's call of a built-in function: Call(f, this_value, arguments) as
// builtin_call_or_construct makes it, inside the native scope Call opens for the callee's scoped
// roots, without Call's and [[Call]]'s dispatch on the callee's kind.
JsResult<Value> call_from_script(Agent& agent, BuiltinFunction f, Value this_value, std::span<const Value> arguments,
                                 GcScope& gc);

}  // namespace builtin_function

// --- Argument lists ------------------------------------------------------------------------------
// Native code that must keep a call's arguments across a step that may collect roots them on the
// scoped-collections stack as an argument list. The vectors come from a small pool of empty
// vectors (at most 16, each with room for 1 to 64 values), so common calls do not allocate; a
// call that roots nothing takes nothing from it. The pool holds no values, only capacity, so it
// is kept per script thread and shared by the agents that run there.

inline constexpr size_t kArgumentsPoolSize = 16;
inline constexpr size_t kPooledArgumentsCapacity = 64;

// A vector holding `values`: an empty list gives an empty vector (nothing taken); otherwise the
// most recently returned pooled vector (grown when too small), or a new one of exactly the
// needed capacity when the pool is empty.
std::vector<Value> take_pooled_arguments_vec(std::span<const Value> values);
// A vector of capacity 0 is dropped; one of capacity 1 to 64 is emptied and kept while the pool
// holds fewer than 16; any other is freed.
void return_pooled_arguments_vec(std::vector<Value> vector);
// The number of vectors the pool holds (for tests and the benchmark).
size_t pooled_arguments_count();

// The handle of one rooted argument list: its position on the scoped-collections stack. Reads
// past the end give undefined; using it after its with_scoped call ended is an engine fault.
class ScopedArgumentsList {
 public:
  ScopedArgumentsList(uint32_t position) : position_(position) {}
  Value get(const Heap& heap, size_t index) const;
  size_t len(const Heap& heap) const;
  uint32_t position() const { return position_; }

 private:
  const HeapRootCollection& entry(const Heap& heap) const;
  uint32_t position_;
};

namespace arguments_list {
// Pushes `arguments` (copied into a pooled vector) as a rooted argument list, runs `step` with its
// handle, pops it, writes the (possibly renumbered) values back over `arguments` and returns the
// vector to the pool. The popped entry must be the one pushed (else an engine fault).
template <typename Step>
auto with_scoped(Agent& agent, std::span<Value> arguments, Step&& step);
// Pops scoped-collections entries until the stack has `depth` entries: argument vectors go back
// to the pool, other collections are dropped (the interpreter's unwinding).
void release_argument_frames(Agent& agent, size_t depth);
// with_scoped's two halves.
uint32_t push_scoped(Agent& agent, std::span<const Value> arguments);
void pop_scoped(Agent& agent, uint32_t position, std::span<Value> arguments);

template <typename Step>
auto with_scoped(Agent& agent, std::span<Value> arguments, Step&& step) {
  uint32_t position = push_scoped(agent, arguments);
  auto result = step(ScopedArgumentsList(position));
  pop_scoped(agent, position, arguments);
  return result;
}
}  // namespace arguments_list

}  // namespace vemla
