// Fuzzes the script pipeline: any bytes run with run_script (pre-scan, parse, analysis, global
// declarations, compile, interpreter; eval inside reaches the same pipeline) in a default realm
// with an 8 MiB heap limit and a host that stops the script after a few interrupt polls (the
// first byte picks 1 to 16), on an 8 MiB thread with the widget contexts' 4,718,592-byte stack
// budget. Every outcome is a completion or a thrown value; an engine fault (an instruction family
// not run yet) ends that engine as the embedding would, never the process.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/stack_thread.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"

namespace {

struct Input {
  std::string_view source;
  uint64_t polls;
};

struct StopAfter final : vemla::HostHooks {
  uint64_t left = 0;
  bool check_interrupt() override { return left == 0 || --left == 0; }
};

void run(const Input& in) {
  StopAfter hooks;
  hooks.left = in.polls;
  vemla::GcAgent gc_agent(vemla::AgentOptions{}, hooks);
  vemla::Agent& agent = gc_agent.agent();
  try {
    const vemla::RealmRoot root = vemla::realm::create_default_realm(gc_agent);
    gc_agent.set_heap_limit(8u * 1024 * 1024);
    agent.out_of_memory_fatal = true;
    agent.enter_from_host(zw::StackBudget::current());
    agent.stack.set_limit(4718592);
    agent.push_execution_context(vemla::ExecutionContext::realm_only(gc_agent.get_realm_by_root(root)));
    {
      vemla::GcScope gc = agent.heap().gc_scope();
      (void)vemla::script::run_script(agent, gc, in.source);
    }
    agent.pop_execution_context();
  } catch (const vemla::EngineFault&) {
  }
  hooks.drop_queued_jobs();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Input in{std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), 1u + (data[0] & 15u)};
  zw::run_on_stack(8u * 1024 * 1024, [&] { run(in); });
  return 0;
}
