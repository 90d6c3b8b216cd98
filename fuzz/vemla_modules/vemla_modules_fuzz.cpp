// Fuzzes module graphs: the input is up to four module sources separated by NUL bytes, named "m0"
// to "m3"; an in-memory host loads them by those specifiers (any other specifier is refused, and
// a load of one it cannot parse fails with its SyntaxError). "m0" runs through run_module
// (loading, linking with export resolution, evaluation, namespaces), then "m1" as a second root
// of the same graph, each followed by the promise jobs, which carry top-level await and dynamic
// import() through their reactions. The first byte picks after how many interrupt polls the host
// stops the script (1 to 16, low bits) and whether the host answers dynamic imports later, after
// the jobs ran (bit 4), instead of at once; the heap limit is 8 MiB, on an 8 MiB thread with the
// widget contexts' stack budget. Every outcome is a completion or an error, never a process end;
// an engine fault ends that engine as the embedding would.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "base/stack_thread.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/module_evaluation.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/module_loading.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"
#include "../common/vemla_fuzz_agent.h"

namespace {

using namespace vemla;

struct GraphHost final : HostHooks {
  uint64_t left = 0;
  bool defer_dynamic = false;
  std::vector<std::string_view> sources;
  std::map<std::string, SourceTextModule> loaded;
  // Dynamic imports the host answers later: (referrer, request, payload).
  std::vector<std::tuple<ScriptOrModule, uint32_t, uint32_t>> deferred;
  bool check_interrupt() override { return left == 0 || --left == 0; }

  JsResult<SourceTextModule> module_named(Agent& agent, const std::string& name) {
    if (auto found = loaded.find(name); found != loaded.end()) return found->second;
    if (name.size() != 2 || name[0] != 'm' || name[1] < '0' || static_cast<size_t>(name[1] - '0') >= sources.size())
      return zw::Err(agent.throw_exception_with_static_message(ErrorKind::TypeError, modules::kImportRefused));
    auto parsed = modules::parse_module_text(agent, std::string(sources[name[1] - '0']), agent.current_realm());
    if (!parsed) return zw::Err(script::diagnostics_error(agent, parsed.error()));
    loaded[name] = *parsed;
    return *parsed;
  }
  bool load_imported_module(Agent& agent, ScriptOrModule referrer, uint32_t request, std::shared_ptr<void>,
                            uint32_t payload) override {
    if (defer_dynamic && modules::is_dynamic_import_payload(payload)) {
      deferred.emplace_back(referrer, request, payload);
      return true;
    }
    answer(agent, referrer, request, payload);
    return true;
  }
  void answer(Agent& agent, ScriptOrModule referrer, uint32_t request, uint32_t payload) {
    modules::ModuleStore& store = modules::module_store(agent);
    const modules::ModuleRequest r = modules::ModuleRequest::from_id(request);
    const std::string name = String::try_from(store.request(r).specifier)->to_string_lossy(agent.heap());
    modules::finish_loading_imported_module(agent, referrer, r, payload, module_named(agent, name));
  }
  // Runs the promise jobs, answering the deferred imports whenever the queue runs dry.
  void settle(Agent& agent, GcScope& gc) {
    for (int round = 0; round < 64 && agent.termination == TerminationReason::None; ++round) {
      if (!run_queued_jobs(agent, gc)) return;
      if (deferred.empty()) return;
      auto [referrer, request, payload] = deferred.front();
      deferred.erase(deferred.begin());
      answer(agent, referrer, request, payload);
    }
  }
};

void run(std::string_view input, uint64_t polls, bool defer_dynamic) {
  GraphHost hooks;
  hooks.left = polls;
  hooks.defer_dynamic = defer_dynamic;
  while (hooks.sources.size() < 4) {
    const size_t end = input.find('\0');
    hooks.sources.push_back(input.substr(0, end));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  fuzzing::run_in_fuzz_agent(hooks, [&](Agent& agent, GcScope& gc, Realm) {
    for (const char* name : {"m0", "m1"}) {
      JsResult<SourceTextModule> m = hooks.module_named(agent, name);
      if (m) (void)modules::run_module(agent, gc, *m);
      if (agent.termination != TerminationReason::None) break;
      hooks.settle(agent, gc);
      if (agent.termination != TerminationReason::None) break;
    }
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const uint64_t polls = 1u + (data[0] & 15u);
  const bool defer_dynamic = (data[0] & 16u) != 0;
  zw::run_on_stack(8u * 1024 * 1024, [&] { run(input, polls, defer_dynamic); });
  return 0;
}
