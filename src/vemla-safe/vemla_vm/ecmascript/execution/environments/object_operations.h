#pragma once
// The object operations that object and global environment records call, answered by the object
// layer (ordinary objects, proxies, exotic kinds) through this interface, which the agent holds.
// Names are string or symbol values. Full forms may run script code and collect (they take the
// collector's token: every bare value the caller holds dies there); try forms never do either,
// and answer that they cannot finish instead.

#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/execution/js_error.h"
#include "vemla-safe/vemla_vm/heap/handle.h"

namespace vemla {

class Agent;

// The parts of a property descriptor the records build and read.
struct EnvironmentPropertyDescriptor {
  std::optional<Value> value;
  std::optional<bool> writable;
  std::optional<bool> enumerable;
  std::optional<bool> configurable;
  bool is_accessor = false;  // answers only: an accessor property
};

// The answer of a try form: done with a value, cannot finish without running script or
// collecting, found only by asking a Proxy (which the caller then asks with the full form), or an
// error.
template <typename T>
struct TryResult {
  enum class State : uint8_t { Done, CannotFinish, AskProxy, Error };
  State state = State::CannotFinish;
  T value{};
  Value proxy;             // AskProxy: the Proxy to ask
  std::optional<JsError> error;

  static TryResult done(T v) { return TryResult{State::Done, v, Value(), std::nullopt}; }
  static TryResult cannot_finish() { return TryResult{State::CannotFinish, T{}, Value(), std::nullopt}; }
  static TryResult ask_proxy(Value p) { return TryResult{State::AskProxy, T{}, p, std::nullopt}; }
  static TryResult failed(JsError e) { return TryResult{State::Error, T{}, Value(), e}; }
  bool is_done() const { return state == State::Done; }
};
struct Unit {};

// The outcome of a try [[Set]].
enum class TrySetOutcome : uint8_t { Done, Refused, CallSetter, AskProxy, CannotFinish };
struct TrySetAnswer {
  TrySetOutcome outcome = TrySetOutcome::CannotFinish;
  Value function;  // CallSetter: the setter; AskProxy: the Proxy
};

class EnvironmentObjectOperations {
 public:
  virtual ~EnvironmentObjectOperations() = default;
  virtual JsResult<bool> has_property(Agent& agent, Value object, Value name, GcScope& gc) = 0;
  virtual TryResult<bool> try_has_property(Agent& agent, Value object, Value name) = 0;
  virtual JsResult<Value> get(Agent& agent, Value object, Value name, Value receiver, GcScope& gc) = 0;
  virtual TryResult<Value> try_get(Agent& agent, Value object, Value name, Value receiver) = 0;
  // [[Set]]: its boolean answer.
  virtual JsResult<bool> set(Agent& agent, Value object, Value name, Value value, Value receiver, GcScope& gc) = 0;
  virtual TrySetAnswer try_set(Agent& agent, Value object, Value name, Value value, Value receiver) = 0;
  // Calls a setter with `this_value` and the value (its result ignored).
  virtual JsResult<void> call_setter(Agent& agent, Value setter, Value this_value, Value value, GcScope& gc) = 0;
  // A Proxy's [[Set]]: its boolean answer.
  virtual JsResult<bool> proxy_set(Agent& agent, Value proxy, Value name, Value value, Value receiver,
                                   GcScope& gc) = 0;
  virtual JsResult<bool> delete_property(Agent& agent, Value object, Value name, GcScope& gc) = 0;
  virtual JsResult<std::optional<EnvironmentPropertyDescriptor>> get_own_property(Agent& agent, Value object,
                                                                                  Value name, GcScope& gc) = 0;
  virtual JsResult<bool> is_extensible(Agent& agent, Value object, GcScope& gc) = 0;
  // [[DefineOwnProperty]]: its boolean answer.
  virtual JsResult<bool> define_own_property(Agent& agent, Value object, Value name,
                                             const EnvironmentPropertyDescriptor& desc, GcScope& gc) = 0;
};

}  // namespace vemla
