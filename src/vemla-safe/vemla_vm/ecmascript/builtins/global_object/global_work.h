#pragma once
// The work charge of the global functions' loops: one unit per byte (or code unit) they walk,
// taken off the agent's poll countdown, so a long string polls the host as often as the
// interpreter's loop would. A loop charges in blocks as it goes; a stop is returned at once.

#include <cstdint>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"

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
