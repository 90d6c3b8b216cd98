// Evaluate, InnerModuleEvaluation, the asynchronous module paths and the agent's module runner.

#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/module_evaluation.h"

#include <algorithm>

#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/module_loading.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"

namespace vemla::modules {

namespace {

bool order_pending(const SourceTextModuleRecord& r) {
  return r.async_evaluation_order && *r.async_evaluation_order != kAsyncEvaluationDone;
}

// The async evaluation order done and the status Evaluated, in one step.
void set_async_evaluation_done(SourceTextModuleRecord& r) {
  r.async_evaluation_order = kAsyncEvaluationDone;
  r.status = ModuleStatus::Evaluated;
}

// ExecuteAsyncModule: the body runs with a capability; its settlement is delivered to the module
// through the async-module reaction, queued as a module job.
void execute_async_module(Agent& agent, GcScope& gc, SourceTextModule module) {
  ModuleStore& store = module_store(agent);
  // 1. Evaluating or EvaluatingAsync, with top-level await.
  const SourceTextModuleRecord& r = store.get(module);
  if ((r.status != ModuleStatus::Evaluating && r.status != ModuleStatus::EvaluatingAsync) || !r.has_tla)
    engine_fault("ExecuteAsyncModule of a module that is not evaluating or has no top-level await");
  // 2.-4. The capability, the reaction, the body.
  const ModuleCapability capability = store.create_capability();
  if (JsResult<void> ok = execute_module(agent, gc, module, capability); !ok)
    engine_fault("ExecuteModule with a capability completed abruptly");
  const ModuleSettlement& s = store.settlement(capability);
  if (s.state == ModuleSettlement::State::Pending) return;
  AsyncModuleJob job{module, s.state == ModuleSettlement::State::Fulfilled, s.error};
  agent.heap().grow([&] { store.jobs.push_back(job); });
}

JsResult<uint32_t> inner_module_evaluation(Agent& agent, GcScope& gc, SourceTextModule module,
                                           std::vector<SourceTextModule>& stack, uint32_t index) {
  if (JsResult<void> ok = agent.check_native_stack(); !ok) return zw::Err(ok.error());
  ModuleStore& store = module_store(agent);
  {
    const SourceTextModuleRecord& r = store.get(module);
    // 1. Evaluated before: its error again, else nothing to do.
    if (r.status == ModuleStatus::EvaluatingAsync || r.status == ModuleStatus::Evaluated) {
      if (r.evaluation_error) return zw::Err(*r.evaluation_error);
      return index;
    }
    // 2. On the walk's stack already.
    if (r.status == ModuleStatus::Evaluating) return index;
    // 3.
    if (r.status != ModuleStatus::Linked) engine_fault("InnerModuleEvaluation of a module that is not linked");
  }
  // 4. The module enters the walk.
  {
    SourceTextModuleRecord& r = store.get(module);
    r.status = ModuleStatus::Evaluating;
    r.dfs_index = index;
    r.dfs_ancestor_index = index;
    r.pending_async_dependencies = 0;
  }
  ++index;
  agent.heap().grow([&] { stack.push_back(module); });
  // 5. The requested modules, depth first.
  const std::vector<ModuleRequest> requests = store.get(module).requested_modules;
  for (ModuleRequest request : requests) {
    SourceTextModule required = get_imported_module(agent, module, request);
    JsResult<uint32_t> next = inner_module_evaluation(agent, gc, required, stack, index);
    if (!next) return next;
    index = *next;
    if (store.get(required).status == ModuleStatus::Evaluating) {
      SourceTextModuleRecord& r = store.get(module);
      r.dfs_ancestor_index = std::min(*r.dfs_ancestor_index, *store.get(required).dfs_ancestor_index);
    } else {
      if (SourceTextModule root = store.get(required).cycle_root) required = root;
      if (store.get(required).evaluation_error) return zw::Err(*store.get(required).evaluation_error);
    }
    if (order_pending(store.get(required))) {
      SourceTextModuleRecord& r = store.get(module);
      *r.pending_async_dependencies += 1;
      agent.heap().grow([&] { store.get(required).async_parent_modules.push_back(module); });
    }
  }
  // 6.-7. Asynchronous modules wait for their dependencies; the others run now.
  const SourceTextModuleRecord& r = store.get(module);
  if (*r.pending_async_dependencies > 0 || r.has_tla) {
    if (r.async_evaluation_order) engine_fault("a module was given two async evaluation orders");
    if (agent.async_evaluation_counter >= kAsyncEvaluationDone - 1) engine_fault("the module async evaluation count ran out");
    store.get(module).async_evaluation_order = agent.async_evaluation_counter++;
    if (*store.get(module).pending_async_dependencies == 0) execute_async_module(agent, gc, module);
  } else {
    if (JsResult<void> ok = execute_module(agent, gc, module); !ok) return zw::Err(ok.error());
  }
  // 8. The root of a component finishes it whole.
  if (store.get(module).dfs_ancestor_index == store.get(module).dfs_index) {
    for (;;) {
      const SourceTextModule done = stack.back();
      stack.pop_back();
      SourceTextModuleRecord& d = store.get(done);
      d.status = d.async_evaluation_order ? ModuleStatus::EvaluatingAsync : ModuleStatus::Evaluated;
      if (d.cycle_root) engine_fault("a module was given two cycle roots");
      d.cycle_root = module;
      if (done == module) break;
    }
  }
  return index;
}

// GatherAvailableAncestors.
void gather_available_ancestors(Agent& agent, SourceTextModule module, std::vector<SourceTextModule>& list) {
  ModuleStore& store = module_store(agent);
  const std::vector<SourceTextModule> parents = store.get(module).async_parent_modules;
  for (SourceTextModule m : parents) {
    const SourceTextModule root = store.get(m).cycle_root;
    if (!root) engine_fault("an async parent module has no cycle root");
    if (store.get(root).evaluation_error) continue;
    if (std::find(list.begin(), list.end(), m) != list.end()) continue;
    SourceTextModuleRecord& p = store.get(m);
    if (p.status != ModuleStatus::EvaluatingAsync || p.evaluation_error || !order_pending(p) ||
        !p.pending_async_dependencies || *p.pending_async_dependencies == 0)
      engine_fault("an async parent module is not waiting for its dependencies");
    if (--*p.pending_async_dependencies == 0) {
      agent.heap().grow([&] { list.push_back(m); });
      if (!p.has_tla) gather_available_ancestors(agent, m, list);
    }
  }
}

void async_module_execution_rejected(Agent& agent, SourceTextModule module, const JsError& error) {
  ModuleStore& store = module_store(agent);
  // The modules to reject, as an explicit stack (parents in order).
  std::vector<SourceTextModule> todo = {module};
  while (!todo.empty()) {
    const SourceTextModule m = todo.front();
    todo.erase(todo.begin());
    SourceTextModuleRecord& r = store.get(m);
    // 1. Evaluated already: it has its error.
    if (r.status == ModuleStatus::Evaluated) {
      if (!r.evaluation_error) engine_fault("an evaluated module rejected without its error");
      continue;
    }
    // 2.-3.
    if (r.status != ModuleStatus::EvaluatingAsync || !order_pending(r) || r.evaluation_error)
      engine_fault("an async module rejected in a state it cannot be in");
    r.evaluation_error = error;
    set_async_evaluation_done(r);
    // 5. Its capability.
    if (r.top_level_capability) store.reject(r.top_level_capability, error);
    // 4. Its async parents.
    const std::vector<SourceTextModule> parents = r.async_parent_modules;
    for (SourceTextModule p : parents) todo.push_back(p);
  }
}

void async_module_execution_fulfilled(Agent& agent, GcScope& gc, SourceTextModule module) {
  ModuleStore& store = module_store(agent);
  SourceTextModuleRecord& r = store.get(module);
  // 1. Evaluated already (rejected through another path).
  if (r.status == ModuleStatus::Evaluated) {
    if (!r.evaluation_error) engine_fault("an evaluated module fulfilled without its error");
    return;
  }
  // 2.-3.
  if (r.status != ModuleStatus::EvaluatingAsync || !order_pending(r) || r.evaluation_error)
    engine_fault("an async module fulfilled in a state it cannot be in");
  set_async_evaluation_done(r);
  // 4.
  if (r.top_level_capability) store.resolve(r.top_level_capability, Value::undefined());
  // 5.-6. The ancestors now ready, by async evaluation order.
  std::vector<SourceTextModule> list;
  gather_available_ancestors(agent, module, list);
  std::stable_sort(list.begin(), list.end(), [&](SourceTextModule a, SourceTextModule b) {
    return *store.get(a).async_evaluation_order < *store.get(b).async_evaluation_order;
  });
  // 7. Each runs.
  for (SourceTextModule m : list) {
    if (store.get(m).status == ModuleStatus::Evaluated) {
      if (!store.get(m).evaluation_error) engine_fault("an evaluated ancestor without its error");
      continue;
    }
    if (store.get(m).has_tla) {
      execute_async_module(agent, gc, m);
      continue;
    }
    JsResult<void> ok = execute_module(agent, gc, m);
    if (!ok) {
      async_module_execution_rejected(agent, m, ok.error());
      continue;
    }
    set_async_evaluation_done(store.get(m));
    if (store.get(m).top_level_capability) store.resolve(store.get(m).top_level_capability, Value::undefined());
  }
}

}  // namespace

ModuleCapability evaluate(Agent& agent, GcScope& gc, SourceTextModule module) {
  ModuleStore& store = module_store(agent);
  // 1.
  const ModuleStatus status = store.get(module).status;
  if (status != ModuleStatus::Linked && status != ModuleStatus::EvaluatingAsync && status != ModuleStatus::Evaluated)
    engine_fault("Evaluate of a module that is not linked");
  // 2. An evaluated module answers for its cycle root.
  if (status != ModuleStatus::Linked && store.get(module).cycle_root) module = store.get(module).cycle_root;
  // 3. The promise is made once.
  if (store.get(module).top_level_capability) return store.get(module).top_level_capability;
  // 4.
  const ModuleCapability capability = store.create_capability();
  store.get(module).top_level_capability = capability;
  // 5. The walk.
  std::vector<SourceTextModule> stack;
  JsResult<uint32_t> walked = inner_module_evaluation(agent, gc, module, stack, 0);
  if (walked) {
    // 6. Settled now unless asynchronous modules remain.
    if (store.get(module).status == ModuleStatus::Evaluated) store.resolve(capability, Value::undefined());
  } else {
    // 7. Every module left on the stack keeps the error.
    for (SourceTextModule m : stack) {
      SourceTextModuleRecord& r = store.get(m);
      r.status = ModuleStatus::Evaluated;
      r.evaluation_error = walked.error();
    }
    store.reject(capability, walked.error());
  }
  // 8.
  return capability;
}

void run_module_jobs(Agent& agent, GcScope& gc) {
  ModuleStore& store = module_store(agent);
  while (!store.jobs.empty()) {
    const AsyncModuleJob job = store.jobs.front();
    store.jobs.erase(store.jobs.begin());
    if (job.fulfilled) {
      async_module_execution_fulfilled(agent, gc, job.module);
    } else {
      async_module_execution_rejected(agent, job.module, job.error);
    }
  }
}

JsResult<Value> run_module(Agent& agent, GcScope& gc, SourceTextModule module, std::shared_ptr<void> host_defined) {
  ModuleStore& store = module_store(agent);
  // 1. The graph loads at once, or the host is not synchronous.
  const ModuleCapability loading = load_requested_modules(agent, module, std::move(host_defined));
  switch (store.settlement(loading).state) {
    case ModuleSettlement::State::Pending:
      return zw::Err(agent.throw_exception_with_static_message(ErrorKind::Error, "module was not sync"));
    case ModuleSettlement::State::Rejected: return zw::Err(store.settlement(loading).error);
    case ModuleSettlement::State::Fulfilled: break;
  }
  // 2. Link.
  if (JsResult<void> ok = link(agent, gc, module); !ok) return zw::Err(ok.error());
  // 3. Evaluate, with the reactions of finished asynchronous modules.
  const ModuleCapability evaluation = evaluate(agent, gc, module);
  run_module_jobs(agent, gc);
  if (agent.termination != TerminationReason::None) return zw::Err(agent.termination_error());
  const ModuleSettlement& s = store.settlement(evaluation);
  switch (s.state) {
    case ModuleSettlement::State::Pending: return Value::undefined();
    case ModuleSettlement::State::Fulfilled: return s.value;
    case ModuleSettlement::State::Rejected: break;
  }
  return zw::Err(s.error);
}

JsResult<Value> run_module_source(Agent& agent, GcScope& gc, std::string_view source, std::shared_ptr<void> host_defined) {
  zw::Result<SourceTextModule, Diagnostics> parsed =
      parse_module_text(agent, std::string(source), agent.current_realm(), host_defined);
  if (!parsed) return zw::Err(script::diagnostics_error(agent, parsed.error()));
  return run_module(agent, gc, *parsed, std::move(host_defined));
}

}  // namespace vemla::modules
