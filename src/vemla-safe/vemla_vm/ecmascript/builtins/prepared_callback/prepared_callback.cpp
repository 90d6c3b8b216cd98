// Prepared callback calls: the record and the generic form; the fast form is the interpreter's.

#include "vemla-safe/vemla_vm/ecmascript/builtins/prepared_callback/prepared_callback.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla {

namespace {
PreparedCallbackHooks g_hooks;
}  // namespace

void install_prepared_callback_hooks(const PreparedCallbackHooks& hooks) {
  if (g_hooks.prepare && g_hooks.prepare != hooks.prepare) engine_fault("a second interpreter for prepared callbacks");
  g_hooks = hooks;
}

PreparedCallback::PreparedCallback(Agent& agent, Value callback) : agent_(&agent), callback_(agent.heap(), callback) {
  // 1-2. A callback that qualifies gets the interpreter's reusable state.
  if (g_hooks.prepare) state_ = g_hooks.prepare(agent, callback);
  if (state_) call_ = g_hooks.call;
  if (state_ && g_hooks.difference) difference_ = g_hooks.difference(*state_);
  // 3. Otherwise only the callback is kept.
}

PreparedCallback::PreparedCallback(PreparedCallback&& other) noexcept
    : agent_(other.agent_),
      callback_(std::move(other.callback_)),
      state_(other.state_),
      call_(other.call_),
      difference_(other.difference_) {
  other.state_ = nullptr;
}

PreparedCallback::~PreparedCallback() { release(); }

void PreparedCallback::release() {
  if (state_ && g_hooks.release) g_hooks.release(*agent_, state_);
  state_ = nullptr;
}

PreparedCallback prepare_callback_call(Agent& agent, Value callback) {
  if (!operations_on_objects::is_callable(agent.heap(), callback)) engine_fault("a prepared callback that is not callable");
  return PreparedCallback(agent, callback);
}

JsResult<Value> PreparedCallback::call_generic(Agent& agent, Value this_value, std::span<const Value> arguments,
                                               GcScope& gc) {
  // The generic form: Call(callback, thisArg, arguments), its completion unchanged.
  return operations_on_objects::call(agent, callback_.get(agent.heap()), this_value, arguments, gc);
}

}  // namespace vemla
