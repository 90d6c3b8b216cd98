#pragma once
// The host of vemla-run and of the conformance runs: host hooks with a wall-clock deadline, and
// the test globals it installs in a realm — print, and $262 with createRealm, evalScript, gc,
// global and detachArrayBuffer. Not the embedding layer's hooks: a shell of its own.

#include <chrono>
#include <optional>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"

namespace vemla_run {

struct TestHooks final : vemla::HostHooks {
  std::optional<std::chrono::steady_clock::time_point> deadline;
  bool check_interrupt() override { return deadline && std::chrono::steady_clock::now() >= *deadline; }
};

// Defines print and $262 on the global object of the running realm.
vemla::JsResult<void> install_test_globals(vemla::Agent& agent, vemla::GcScope& gc);

// "<Name>: <message>" of a thrown value (the name and message of an error object, the engine
// error's kind and text, or the ToString of any other value).
std::string describe_thrown(vemla::Agent& agent, vemla::GcScope& gc, const vemla::JsError& error);

}  // namespace vemla_run
