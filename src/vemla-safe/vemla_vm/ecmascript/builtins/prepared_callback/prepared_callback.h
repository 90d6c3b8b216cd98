#pragma once
// Prepared callback calls: a built-in that calls one script function many times (the Array
// iteration methods, sort, Array.from's mapping, promise jobs) prepares the call once and then
// runs it per element. A callback the interpreter can run directly (an ECMAScript function that
// is no class constructor, cannot suspend, is compiled, declares simple parameters and needs no
// function environment record) gets one interpreter state that every call reuses: no argument
// list, no function environment and no new Vm per element. Any other callback is called with
// Call. Either way the script sees exactly Call(callback, thisArg, arguments).
//
// Usage, inside the built-in's loop:
//
//   PreparedCallback cb = prepare_callback_call(agent, callback);   // callable: checked before
//   for (...) {
//     JsResult<Value> r = call_prepared_callback(cb, agent, this_arg, {{v, k, o}}, gc);
//     if (!r) return zw::Err(r.error());   // the prepared state is released by cb's destructor
//   }
//
// The prepared record roots the callback on the scoped root stack, so it must live inside the
// NativeScope that was innermost when it was made (the built-in's own). Values in `arguments`
// are the caller's to root, as for Call. A termination (interrupt, out of memory) during a call
// is returned as the call's error like any throw; the caller propagates it.

#include <memory>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla {

// The interpreter's reusable state of a fast-form callback (defined by the interpreter).
struct PreparedCallbackState;

// Whether a callback's whole body is `return a - b` (Ascending) or `return b - a` (Descending)
// of its first two parameters. Its answer for two Numbers is then their difference, which no
// script can observe being computed: a sort may take the difference's sign without the call
// (still taking the call's countdown unit).
enum class DifferenceForm : uint8_t { None, Ascending, Descending };
// The interpreter's call of a fast-form callback (see PreparedCallbackHooks).
using PreparedCallbackCall = JsResult<Value> (*)(Agent& agent, PreparedCallbackState& state, const Scoped<>& callback,
                                                 Value this_value, std::span<const Value> arguments, GcScope& gc);

class PreparedCallback {
 public:
  PreparedCallback(Agent& agent, Value callback);
  PreparedCallback(PreparedCallback&&) noexcept;
  PreparedCallback& operator=(PreparedCallback&&) = delete;
  PreparedCallback(const PreparedCallback&) = delete;
  PreparedCallback& operator=(const PreparedCallback&) = delete;
  // Gives the prepared state back (Vm::release) when it was not released already.
  ~PreparedCallback();

  // True when calls run in the prepared interpreter state; false for the generic Call.
  bool is_fast() const { return state_ != nullptr; }
  DifferenceForm difference_form() const { return difference_; }
  Value callback(const Heap& heap) const { return callback_.get(heap); }
  // Gives the prepared state back now; later calls take the generic path.
  void release();

 private:
  friend JsResult<Value> call_prepared_callback(PreparedCallback& prepared, Agent& agent, Value this_value,
                                                std::span<const Value> arguments, GcScope& gc);
  // Call(callback, thisArg, arguments) for a callback without the fast form.
  JsResult<Value> call_generic(Agent& agent, Value this_value, std::span<const Value> arguments, GcScope& gc);
  Agent* agent_;
  Scoped<> callback_;
  PreparedCallbackState* state_ = nullptr;
  PreparedCallbackCall call_ = nullptr;  // the interpreter's call, set with state_
  DifferenceForm difference_ = DifferenceForm::None;
};

// prepare_callback_call: `callback` must be callable (the caller checked: an engine fault
// otherwise).
PreparedCallback prepare_callback_call(Agent& agent, Value callback);

// call_prepared_callback: the callback's return value or its error (a throw, the call-depth
// RangeError "Maximum call stack size exceeded", or the termination error). Inline: built-ins
// call it once per element.
inline JsResult<Value> call_prepared_callback(PreparedCallback& prepared, Agent& agent, Value this_value,
                                              std::span<const Value> arguments, GcScope& gc) {
  // A call from a built-in takes one step of the interrupt countdown, as Call does there.
  if (auto c = agent.charge(1); !c) return zw::Err(c.error());
  if (prepared.state_) return prepared.call_(agent, *prepared.state_, prepared.callback_, this_value, arguments, gc);
  return prepared.call_generic(agent, this_value, arguments, gc);
}

// The interpreter's side, installed once per process when the interpreter starts: `prepare`
// answers a state for a callback that qualifies (null otherwise), `call` runs one call in it,
// `release` gives it back, `difference` tells the state's DifferenceForm.
struct PreparedCallbackHooks {
  PreparedCallbackState* (*prepare)(Agent& agent, Value callback) = nullptr;
  PreparedCallbackCall call = nullptr;
  void (*release)(Agent& agent, PreparedCallbackState* state) = nullptr;
  DifferenceForm (*difference)(const PreparedCallbackState& state) = nullptr;
};
void install_prepared_callback_hooks(const PreparedCallbackHooks& hooks);

}  // namespace vemla
