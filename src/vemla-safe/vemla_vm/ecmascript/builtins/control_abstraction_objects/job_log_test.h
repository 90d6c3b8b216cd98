#pragma once
// Test support for the control-abstraction built-ins: a default realm whose scripts log with
// L(x); each case runs, the queued jobs are drained, and the log (what ran, in which order, and
// what it saw) is what the case is compared by. Test-only.

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"

namespace vemla::testing_support {

struct JobLogCase {
  const char* source;
  const char* expected;
};

class JobLogTest : public RealmTest {
 protected:
  // The script's uncaught error, or the log after every job ran.
  std::string run(const char* source) {
    auto r = script::run_script(agent, gc, std::string(kPrelude) + source);
    if (!r) return agent.error_message(r.error());
    JsResult<void> jobs = hooks.run_queued_jobs(agent, gc);
    if (!jobs) return "jobs: " + agent.error_message(jobs.error());
    auto log = script::run_script(agent, gc, "log");
    if (!log || !log->is_string()) return "(no log)";
    return text(*log);
  }
  void check(std::span<const JobLogCase> cases) {
    for (const JobLogCase& c : cases) EXPECT_EQ(run(c.source), c.expected) << c.source;
  }

 private:
  static constexpr const char* kPrelude = "var log = ''; function L(x) { log += (log ? ' ' : '') + x; }\n";
};

}  // namespace vemla::testing_support
