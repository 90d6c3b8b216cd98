#pragma once
// The work charge of the global functions' loops: one unit per byte (or code unit) they walk,
// taken off the agent's poll countdown, so a long string polls the host as often as the
// interpreter's loop would. A loop charges in blocks as it goes; a stop is returned at once.

#include <cstdint>

#include <span>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"

namespace vemla::global_object {

// Bytes a loop walks between two charges.
inline constexpr uint64_t kChargeBlock = 0x10000;

// Charges `units`, polling once per poll interval they cross.
inline JsResult<void> charge_units(Agent& agent, uint64_t units) {
  while (units > 0) {
    const uint32_t step = units > Agent::kPollInterval ? Agent::kPollInterval : static_cast<uint32_t>(units);
    if (auto r = agent.charge(step); !r) return r;
    units -= step;
  }
  return zw::Ok();
}

// Takes `units` off the poll countdown when that reaches no poll, else takes nothing and answers
// false: the charge of a call made without a frame, which leaves the poll to the generic call.
inline bool try_charge_units(Agent& agent, uint64_t units) {
  if (__builtin_expect(agent.poll_countdown <= units, 0)) return false;
  agent.poll_countdown -= static_cast<uint32_t>(units);
  return true;
}

// The first argument (undefined when there is none) through ToString, its bytes charged: the
// start of every string-walking global function. An abrupt ToString is returned unchanged.
inline JsResult<String> charged_string_argument(Agent& agent, std::span<const Value> arguments, GcScope& gc) {
  auto s = type_conversion::to_string(agent, arguments.empty() ? Value::undefined() : arguments[0], gc);
  if (!s) return s;
  const String string = *s;
  if (auto r = charge_units(agent, string.as_wtf8(agent.heap()).size()); !r) return zw::Err(r.error());
  return string;
}

// A loop's running charge: `advance(position)` charges what was walked since the last charge once
// a block is full; `finish(end)` charges the rest.
class WorkMeter {
 public:
  explicit WorkMeter(Agent& agent) : agent_(agent) {}
  JsResult<void> advance(uint64_t position) {
    if (__builtin_expect(position < next_, 1)) return zw::Ok();
    return finish(position);
  }
  JsResult<void> finish(uint64_t position) {
    if (position <= charged_) return zw::Ok();
    auto r = charge_units(agent_, position - charged_);
    charged_ = position;
    next_ = position + kChargeBlock;
    return r;
  }

 private:
  Agent& agent_;
  uint64_t charged_ = 0;
  uint64_t next_ = kChargeBlock;
};

}  // namespace vemla::global_object
