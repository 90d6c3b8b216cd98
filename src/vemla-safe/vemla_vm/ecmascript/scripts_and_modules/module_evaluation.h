#pragma once
// Module evaluation: Evaluate with the root's top-level capability, InnerModuleEvaluation (the
// same component walk as linking), ExecuteAsyncModule, GatherAvailableAncestors and the
// fulfilment and rejection paths of modules with top-level await, and the agent's module runner.

#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/module_record.h"

namespace vemla::modules {

// Evaluate: the promise of the top-level capability of the graph's root (made once; a second
// Evaluate answers the same one). The module must be Linked, EvaluatingAsync or Evaluated.
// Modules with top-level await go on in promise jobs, which the host runs.
Promise evaluate(Agent& agent, GcScope& gc, SourceTextModule module);

// Installs the async-module reaction of the promise layer and the code lookup of suspended
// module bodies (once per process; the module store calls it).
void install_module_evaluation();

// Agent::run_module: LoadRequestedModules (settled at once, else Error "module was not sync"),
// Link, Evaluate; the value of a fulfilled evaluation, undefined while it is pending, the reason
// of a rejected one as the error.
JsResult<Value> run_module(Agent& agent, GcScope& gc, SourceTextModule module, std::shared_ptr<void> host_defined = nullptr);

// ParseModule of `source` in the current realm, then run_module; a parse failure is one
// SyntaxError with the first diagnostic's message.
JsResult<Value> run_module_source(Agent& agent, GcScope& gc, std::string_view source,
                                  std::shared_ptr<void> host_defined = nullptr);

}  // namespace vemla::modules
