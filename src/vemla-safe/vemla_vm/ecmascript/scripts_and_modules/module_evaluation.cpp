// Evaluate, InnerModuleEvaluation, the asynchronous module paths and the agent's module runner.

#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/module_evaluation.h"

#include <algorithm>

#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/promise_objects/promise_abstract_operations/promise_abstract_operations.h"

#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/module_loading.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/suspension/suspended_activation.h"

namespace vemla::modules {

namespace {

namespace pao = promise_abstract_operations;

bool order_pending(const SourceTextModuleRecord& r) {
  return r.async_evaluation_order && *r.async_evaluation_order != kAsyncEvaluationDone;
}

// The async evaluation order done and the status Evaluated, in one step.
void set_async_evaluation_done(SourceTextModuleRecord& r) {
  r.async_evaluation_order = kAsyncEvaluationDone;
  r.status = ModuleStatus::Evaluated;
}

// Settles a capability of the module layer with undefined (a job that the resolution makes goes
// to the host's queue), or with the rejection of `error`. A termination settles nothing: no
// promise may swallow it.
void resolve_undefined(Agent& agent, const PromiseCapability& capability) {
  (void)capability.try_resolve(agent, Value::undefined());
}
void reject_with(Agent& agent, const PromiseCapability& capability, const JsError& error) {
  if (pao::is_termination(agent, error)) return;
  capability.reject(agent, pao::thrown_value(agent, error));
}

// ExecuteAsyncModule: a new promise whose settlement reaches the module through the async-module
// reaction, and the body run with its capability. A termination is the only error.
JsResult<void> execute_async_module(Agent& agent, GcScope& gc, SourceTextModule module) {
  ModuleStore& store = module_store(agent);
  // 1. Evaluating or EvaluatingAsync, with top-level await.
  const SourceTextModuleRecord& r = store.get(module);
  if ((r.status != ModuleStatus::Evaluating && r.status != ModuleStatus::EvaluatingAsync) || !r.has_tla)
    engine_fault("ExecuteAsyncModule of a module that is not evaluating or has no top-level await");
  // 2. The capability.
  const PromiseCapability capability = PromiseCapability::create(agent);
  // 3. The async-module reaction, for fulfilment and rejection alike.
  const auto reaction = pao::PromiseReactionHandler::module_async_evaluation(module.index());
  pao::perform_promise_then(agent, capability.promise, reaction, reaction, std::nullopt);
  // 4. The body.
  return execute_module(agent, gc, module, capability);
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
    // 3. Assert: module.[[Status]] is linked.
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
    if (*store.get(module).pending_async_dependencies == 0) {
      if (JsResult<void> ok = execute_async_module(agent, gc, module); !ok) return zw::Err(ok.error());
    }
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

// GatherAvailableAncestors, with an explicit work list: each module is expanded once (when its
// pending count reaches 0), so the edges taken, and the modules gathered, do not depend on the
// order of the walk; the caller sorts the list.
void gather_available_ancestors(Agent& agent, SourceTextModule module, std::vector<SourceTextModule>& list) {
  ModuleStore& store = module_store(agent);
  std::vector<SourceTextModule> expand = {module};
  while (!expand.empty()) {
    const SourceTextModule at = expand.back();
    expand.pop_back();
    const std::vector<SourceTextModule> parents = store.get(at).async_parent_modules;
    for (SourceTextModule m : parents) {
      // 1. A parent whose cycle root failed is skipped.
      const SourceTextModule root = store.get(m).cycle_root;
      if (!root) engine_fault("an async parent module has no cycle root");
      if (store.get(root).evaluation_error) continue;
      // 2. Gathered already.
      if (std::find(list.begin(), list.end(), m) != list.end()) continue;
      // 3.-4. One dependency fewer; the last one makes the parent ready.
      SourceTextModuleRecord& p = store.get(m);
      if (p.status != ModuleStatus::EvaluatingAsync || p.evaluation_error || !order_pending(p) ||
          !p.pending_async_dependencies || *p.pending_async_dependencies == 0)
        engine_fault("an async parent module is not waiting for its dependencies");
      if (--*p.pending_async_dependencies != 0) continue;
      agent.heap().grow([&] { list.push_back(m); });
      if (!p.has_tla) agent.heap().grow([&] { expand.push_back(m); });
    }
  }
}

// AsyncModuleExecutionRejected: the module and, depth first, its async parents take the error;
// each module's own capability is rejected after its parents, as the recursion would. An explicit
// stack of (module, next parent) keeps deep graphs off the native stack.
void async_module_execution_rejected(Agent& agent, SourceTextModule module, const JsError& error) {
  ModuleStore& store = module_store(agent);
  struct Frame {
    SourceTextModule module;
    size_t next_parent = 0;
  };
  // 1.-3. A module enters the walk: false when it was Evaluated already (with its error).
  auto enter = [&](SourceTextModule m) {
    SourceTextModuleRecord& r = store.get(m);
    if (r.status == ModuleStatus::Evaluated) {
      if (!r.evaluation_error) engine_fault("an evaluated module rejected without its error");
      return false;
    }
    if (r.status != ModuleStatus::EvaluatingAsync || !order_pending(r) || r.evaluation_error)
      engine_fault("an async module rejected in a state it cannot be in");
    r.evaluation_error = error;
    set_async_evaluation_done(r);
    return true;
  };
  if (!enter(module)) return;
  std::vector<Frame> stack = {{module, 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    const SourceTextModuleRecord& r = store.get(f.module);
    // 4. The next async parent.
    if (f.next_parent < r.async_parent_modules.size()) {
      const SourceTextModule parent = r.async_parent_modules[f.next_parent++];
      if (enter(parent)) agent.heap().grow([&] { stack.push_back({parent, 0}); });
      continue;
    }
    // 5. Its own capability, once the parents are done.
    if (r.top_level_capability) reject_with(agent, *r.top_level_capability, error);
    stack.pop_back();
  }
}

// AsyncModuleExecutionFulfilled. A termination of the script stops it and is answered.
JsResult<void> async_module_execution_fulfilled(Agent& agent, GcScope& gc, SourceTextModule module) {
  ModuleStore& store = module_store(agent);
  SourceTextModuleRecord& r = store.get(module);
  // 1. Evaluated already (rejected through another path).
  if (r.status == ModuleStatus::Evaluated) {
    if (!r.evaluation_error) engine_fault("an evaluated module fulfilled without its error");
    return zw::Ok();
  }
  // 2.-3. Assert: the module is evaluating-async, still ordered and without an evaluation error.
  // Its async evaluation is done.
  if (r.status != ModuleStatus::EvaluatingAsync || !order_pending(r) || r.evaluation_error)
    engine_fault("an async module fulfilled in a state it cannot be in");
  set_async_evaluation_done(r);
  // 4. If module.[[TopLevelCapability]] is not empty, resolve its promise with undefined.
  if (r.top_level_capability) resolve_undefined(agent, *r.top_level_capability);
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
      if (JsResult<void> ok = execute_async_module(agent, gc, m); !ok) return ok;
      continue;
    }
    JsResult<void> ok = execute_module(agent, gc, m);
    if (!ok) {
      if (pao::is_termination(agent, ok.error())) return ok;
      async_module_execution_rejected(agent, m, ok.error());
      continue;
    }
    set_async_evaluation_done(store.get(m));
    if (store.get(m).top_level_capability) resolve_undefined(agent, *store.get(m).top_level_capability);
  }
  return zw::Ok();
}

// The async-module reaction: the promise of a module's body settled.
void async_module_reaction(Agent& agent, uint32_t module, PromiseReactionType type, Value argument, GcScope& gc) {
  const SourceTextModule m = SourceTextModule::from_index(module);
  if (type == PromiseReactionType::Fulfill) {
    // A termination stays on the agent, which ends the job drain.
    (void)async_module_execution_fulfilled(agent, gc, m);
  } else {
    async_module_execution_rejected(agent, m, JsError::thrown(argument));
  }
}

}  // namespace

Promise evaluate(Agent& agent, GcScope& gc, SourceTextModule module) {
  ModuleStore& store = module_store(agent);
  // 1. Assert: module.[[Status]] is linked, evaluating-async or evaluated.
  const ModuleStatus status = store.get(module).status;
  if (status != ModuleStatus::Linked && status != ModuleStatus::EvaluatingAsync && status != ModuleStatus::Evaluated)
    engine_fault("Evaluate of a module that is not linked");
  // 2. An evaluated module answers for its cycle root.
  if (status != ModuleStatus::Linked && store.get(module).cycle_root) module = store.get(module).cycle_root;
  // 3. The promise is made once.
  if (store.get(module).top_level_capability) return store.get(module).top_level_capability->promise;
  // 4. Let capability be ! NewPromiseCapability(%Promise%); module.[[TopLevelCapability]] = capability.
  const PromiseCapability capability = PromiseCapability::create(agent);
  store.get(module).top_level_capability = capability;
  // 5. The walk (the store holds the module and the capability for the collector).
  std::vector<SourceTextModule> stack;
  JsResult<uint32_t> walked = inner_module_evaluation(agent, gc, module, stack, 0);
  const PromiseCapability held = *store.get(module).top_level_capability;
  if (walked) {
    // 6. Settled now unless asynchronous modules remain.
    if (store.get(module).status == ModuleStatus::Evaluated) resolve_undefined(agent, held);
  } else {
    // 7. Every module left on the stack keeps the error.
    for (SourceTextModule m : stack) {
      SourceTextModuleRecord& r = store.get(m);
      r.status = ModuleStatus::Evaluated;
      r.evaluation_error = walked.error();
    }
    reject_with(agent, held, walked.error());
  }
  // 8. Return capability.[[Promise]].
  return held.promise;
}

void install_module_evaluation() {
  static const bool installed = [] {
    pao::reaction_hooks().module_async_evaluation = &async_module_reaction;
    bytecode::install_module_body_code([](Agent& agent, SourceTextModule m) {
      const bytecode::Executable code = module_store(agent).get(m).compiled_bytecode;
      if (!code) engine_fault("a suspended module body without its code");
      return code;
    });
    return true;
  }();
  (void)installed;
}

JsResult<Value> run_module(Agent& agent, GcScope& gc, SourceTextModule module, std::shared_ptr<void> host_defined) {
  Heap& heap = agent.heap();
  // 1. The graph loads at once, or the host is not synchronous.
  const Promise loading = load_requested_modules(agent, module, std::move(host_defined));
  switch (pao::promise_state(heap, loading)) {
    case PromiseStateKind::Pending:
      return zw::Err(agent.throw_exception_with_static_message(ErrorKind::Error, "module was not sync"));
    case PromiseStateKind::Rejected: return zw::Err(JsError::thrown(pao::promise_result(heap, loading)));
    case PromiseStateKind::Fulfilled: break;
  }
  // 2. Link.
  if (JsResult<void> ok = link(agent, gc, module); !ok) return zw::Err(ok.error());
  // 3. Evaluate.
  const Promise evaluation = evaluate(agent, gc, module);
  if (agent.termination != TerminationReason::None) return zw::Err(agent.termination_error());
  switch (pao::promise_state(heap, evaluation)) {
    case PromiseStateKind::Pending: return Value::undefined();
    case PromiseStateKind::Fulfilled: return pao::promise_result(heap, evaluation);
    case PromiseStateKind::Rejected: break;
  }
  return zw::Err(JsError::thrown(pao::promise_result(heap, evaluation)));
}

JsResult<Value> run_module_source(Agent& agent, GcScope& gc, std::string_view source, std::shared_ptr<void> host_defined) {
  zw::Result<SourceTextModule, Diagnostics> parsed =
      parse_module_text(agent, std::string(source), agent.current_realm(), host_defined);
  if (!parsed) return zw::Err(script::diagnostics_error(agent, parsed.error()));
  return run_module(agent, gc, *parsed, std::move(host_defined));
}

}  // namespace vemla::modules
