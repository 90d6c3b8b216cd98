#pragma once
// The agent the script-engine fuzz targets run their input in: a default realm, a heap limit
// (8 MiB unless the target asks for another) whose overrun is the out-of-memory termination, the host stack budget with a 4.5 MiB
// script stack, and the realm's execution context. An engine fault ends this agent only.

#include <cstdint>
#include <utility>

#include "base/stack_thread.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"

namespace vemla::fuzzing {

// Runs body(agent, gc, realm) in a fresh agent made with `hooks` under `heap_limit` bytes; the
// hooks' queued jobs are dropped when it ends.
template <typename Hooks, typename Body>
void run_in_fuzz_agent(Hooks& hooks, Body&& body, uint64_t heap_limit = 8u * 1024 * 1024) {
  GcAgent gc_agent(AgentOptions{}, hooks);
  Agent& agent = gc_agent.agent();
  try {
    const RealmRoot root = realm::create_default_realm(gc_agent);
    gc_agent.set_heap_limit(heap_limit);
    agent.out_of_memory_fatal = true;
    agent.enter_from_host(zw::StackBudget::current());
    agent.stack.set_limit(4718592);
    agent.push_execution_context(ExecutionContext::realm_only(gc_agent.get_realm_by_root(root)));
    {
      GcScope gc = agent.heap().gc_scope();
      std::forward<Body>(body)(agent, gc, gc_agent.get_realm_by_root(root));
    }
    agent.pop_execution_context();
  } catch (const EngineFault&) {
  }
  hooks.drop_queued_jobs();
}

}  // namespace vemla::fuzzing
