// LoadRequestedModules, FinishLoadingImportedModule and Link.

#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/module_loading.h"

#include <algorithm>

namespace vemla::modules {

namespace {

void inner_module_loading(Agent& agent, uint32_t state_id, SourceTextModule module);

// The end of a failed load: the loading promise is rejected once.
void fail_loading(Agent& agent, uint32_t state_id, const JsError& error) {
  ModuleStore& store = module_store(agent);
  GraphLoadingState& state = store.loading_state(state_id);
  if (!state.is_loading) return;
  state.is_loading = false;
  const PromiseCapability capability = state.promise_capability;
  if (!promise_abstract_operations::is_termination(agent, error))
    capability.reject(agent, promise_abstract_operations::thrown_value(agent, error));
}

void inner_module_loading(Agent& agent, uint32_t state_id, SourceTextModule module) {
  ModuleStore& store = module_store(agent);
  // Hosts that answer at once nest one call per module of a chain: the native stack is checked.
  if (JsResult<void> ok = agent.check_native_stack(); !ok) return fail_loading(agent, state_id, ok.error());
  // 1. A new module not visited yet asks the host for each of its requests.
  if (store.get(module).status == ModuleStatus::New) {
    std::vector<SourceTextModule>& visited = store.loading_state(state_id).visited;
    if (std::find(visited.begin(), visited.end(), module) == visited.end()) {
      agent.heap().grow([&] { visited.push_back(module); });
      const std::vector<ModuleRequest> requests = store.get(module).requested_modules;
      store.loading_state(state_id).pending_modules_count += static_cast<uint32_t>(requests.size());
      for (ModuleRequest request : requests) {
        std::shared_ptr<void> host_defined = store.loading_state(state_id).host_defined;
        const bool taken = agent.host_hooks().load_imported_module(agent, ScriptOrModule(module), request.id(),
                                                                   std::move(host_defined), state_id);
        if (!taken) {
          finish_loading_imported_module(
              agent, ScriptOrModule(module), request, state_id,
              zw::Err(agent.throw_exception_with_static_message(ErrorKind::TypeError, kImportRefused)));
        }
        if (!store.loading_state(state_id).is_loading) return;
      }
    }
  }
  // 2.-3. One load fewer outstanding; the last one ends the loading.
  GraphLoadingState& state = store.loading_state(state_id);
  if (state.pending_modules_count == 0) engine_fault("module loading counted below zero");
  if (--state.pending_modules_count != 0) return;
  state.is_loading = false;
  for (SourceTextModule m : state.visited)
    if (store.get(m).status == ModuleStatus::New) store.get(m).status = ModuleStatus::Unlinked;
  (void)state.promise_capability.try_resolve(agent, Value::undefined());
}

}  // namespace

Promise load_requested_modules(Agent& agent, SourceTextModule module, std::shared_ptr<void> host_defined) {
  ModuleStore& store = module_store(agent);
  // 1.-2. The promise and the graph loading state (which holds it for the collector).
  GraphLoadingState state;
  state.promise_capability = PromiseCapability::create(agent);
  state.host_defined = std::move(host_defined);
  const uint32_t id = store.create_loading_state(std::move(state));
  // 3. InnerModuleLoading.
  inner_module_loading(agent, id, module);
  // 4. Return the loading state's promise.
  return store.loading_state(id).promise_capability.promise;
}

void finish_loading_imported_module(Agent& agent, ScriptOrModule referrer, ModuleRequest request, uint32_t payload,
                                    JsResult<SourceTextModule> result) {
  ModuleStore& store = module_store(agent);
  const bool dynamic = is_dynamic_import_payload(payload);
  if (!result) {
    // 2. A failed load rejects the loading promise once, or the dynamic import's promise.
    if (!dynamic) return fail_loading(agent, payload, result.error());
    const PromiseCapability capability = store.take_import_capability(payload);
    if (!promise_abstract_operations::is_termination(agent, result.error()))
      capability.reject(agent, promise_abstract_operations::thrown_value(agent, result.error()));
    return;
  }
  // 1.1. The request and its module enter the referrer's loaded modules, once.
  ModuleStore::LoadedModules& loaded = store.loaded_modules_of(referrer, agent.current_realm());
  const uint64_t hash = store.request(request).hash;
  bool present = false;
  auto [from, to] = loaded.equal_range(hash);
  for (auto it = from; it != to; ++it) {
    if (!store.requests_equal(it->second.first, request)) continue;
    if (it->second.second != *result) engine_fault("a host answered one request with two modules");
    present = true;
  }
  if (!present) agent.heap().grow([&] { loaded.emplace(hash, std::make_pair(request, *result)); });
  // 1.3. A dynamic import goes on loading the module's graph, then links and evaluates it.
  if (dynamic) return continue_dynamic_import(agent, store.take_import_capability(payload), *result);
  // 1.2. The graph goes on loading while it still is.
  if (store.loading_state(payload).is_loading) inner_module_loading(agent, payload, *result);
}

namespace {

JsResult<uint32_t> inner_module_linking(Agent& agent, GcScope& gc, SourceTextModule module,
                                        std::vector<SourceTextModule>& stack, uint32_t index) {
  if (JsResult<void> ok = agent.check_native_stack(); !ok) return zw::Err(ok.error());
  ModuleStore& store = module_store(agent);
  // 1. A module linking, linked or evaluated already.
  switch (store.get(module).status) {
    case ModuleStatus::Linking:
    case ModuleStatus::Linked:
    case ModuleStatus::EvaluatingAsync:
    case ModuleStatus::Evaluated: return index;
    case ModuleStatus::Unlinked: break;
    default: engine_fault("a module is linked before its graph has loaded");
  }
  // 2. The module enters the walk.
  {
    SourceTextModuleRecord& r = store.get(module);
    r.status = ModuleStatus::Linking;
    r.dfs_index = index;
    r.dfs_ancestor_index = index;
  }
  ++index;
  agent.heap().grow([&] { stack.push_back(module); });
  // 3. The requested modules, depth first.
  const std::vector<ModuleRequest> requests = store.get(module).requested_modules;
  for (ModuleRequest request : requests) {
    const SourceTextModule required = get_imported_module(agent, module, request);
    JsResult<uint32_t> next = inner_module_linking(agent, gc, required, stack, index);
    if (!next) return next;
    index = *next;
    const SourceTextModuleRecord& q = store.get(required);
    if (q.status == ModuleStatus::Linking) {
      SourceTextModuleRecord& r = store.get(module);
      r.dfs_ancestor_index = std::min(*r.dfs_ancestor_index, *q.dfs_ancestor_index);
    }
  }
  // 4. InitializeEnvironment.
  if (JsResult<void> ok = initialize_environment(agent, gc, module); !ok) return zw::Err(ok.error());
  // 5. The root of a component links it whole.
  const SourceTextModuleRecord& r = store.get(module);
  if (r.dfs_ancestor_index == r.dfs_index) {
    for (;;) {
      const SourceTextModule done = stack.back();
      stack.pop_back();
      store.get(done).status = ModuleStatus::Linked;
      if (done == module) break;
    }
  }
  return index;
}

}  // namespace

JsResult<void> link(Agent& agent, GcScope& gc, SourceTextModule module) {
  ModuleStore& store = module_store(agent);
  // 1. The stack, with room for 8 modules.
  std::vector<SourceTextModule> stack;
  stack.reserve(8);
  // 2. The walk.
  JsResult<uint32_t> walked = inner_module_linking(agent, gc, module, stack, 0);
  // 3. A failed attempt sends its modules back to Unlinked.
  if (!walked) {
    for (SourceTextModule m : stack) {
      SourceTextModuleRecord& r = store.get(m);
      r.status = ModuleStatus::Unlinked;
      r.dfs_index.reset();
      r.dfs_ancestor_index.reset();
    }
    return zw::Err(walked.error());
  }
  return zw::Ok();
}

}  // namespace vemla::modules
