#pragma once
// What every fundamental built-in shares: the entry signature of a behaviour (the realm's
// behaviour list points at these), the argument read that gives undefined past the end, and the
// fixed-message throws of the family.

#include <optional>
#include <span>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"

// Declares one behaviour entry: (agent, this value, arguments, new target or none, GC scope).
#define VEMLA_FUNDAMENTAL_ENTRY(name)                                                                  \
  JsResult<Value> name(Agent& agent, Value this_value, std::span<const Value> arguments,              \
                       std::optional<Object> new_target, GcScope& gc);

namespace vemla::fundamental {

// Argument i, or undefined when the call passed fewer.
inline Value arg(std::span<const Value> a, size_t i) { return i < a.size() ? a[i] : Value::undefined(); }

inline JsError type_error(Agent& agent, std::string_view text) {
  return agent.create_exception_with_static_message(ErrorKind::TypeError, text);
}

}  // namespace vemla::fundamental
