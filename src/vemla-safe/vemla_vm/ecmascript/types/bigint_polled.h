#pragma once
// Big-integer work that a stop can cut short: `run_polled` runs arithmetic of the brontal
// package with the agent's interrupt poll installed as its work check, so a product, division,
// power, radix text or parse on the largest operands polls the host about every millisecond of
// digit work, and a stop abandons the work (releasing what it was making) and is returned as
// the termination error. Nothing of an abandoned run may be used; a finished run's results are
// exactly those of the unchecked call.

#include "vemla-safe/brontal/work_check.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"

namespace vemla {

// The agent's poll as a work check: it remembers the termination error the poll returned.
class AgentWorkCheck final : public brontal::WorkCheck {
 public:
  explicit AgentWorkCheck(Agent& agent) : agent_(agent) {}
  bool keep_going() override;
  const JsError& error() const { return error_; }

 private:
  Agent& agent_;
  JsError error_;
};

template <typename F>
JsResult<void> run_polled(Agent& agent, F&& work) {
  AgentWorkCheck check(agent);
  if (brontal::run_checked(check, work)) return zw::Ok();
  return zw::Err(check.error());
}

}  // namespace vemla
