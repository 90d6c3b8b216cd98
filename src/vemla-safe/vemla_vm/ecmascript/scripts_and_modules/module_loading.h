#pragma once
// Module loading and linking: LoadRequestedModules with InnerModuleLoading through the host's
// HostLoadImportedModule, FinishLoadingImportedModule, and Link with InnerModuleLinking (the
// strongly-connected-component walk over [[DFSIndex]] and [[DFSAncestorIndex]]).

#include <memory>

#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/module_record.h"

namespace vemla::modules {

// The message of a request the host refuses.
inline constexpr std::string_view kImportRefused = "modules cannot be imported here";

// LoadRequestedModules: the loading promise. A host that answers at once has settled it before
// this returns.
Promise load_requested_modules(Agent& agent, SourceTextModule module, std::shared_ptr<void> host_defined = nullptr);

// FinishLoadingImportedModule for the `payload` the host was given (a graph loading state, or a
// dynamic import's capability): `result` is the loaded module or the error of the load. A
// referrer that is neither a script nor a module is the running realm.
void finish_loading_imported_module(Agent& agent, ScriptOrModule referrer, ModuleRequest request, uint32_t payload,
                                    JsResult<SourceTextModule> result);

// The rest of a dynamic import once its module has loaded: LoadRequestedModules of the module,
// then, in promise jobs, Link and Evaluate, the capability resolved with the namespace object or
// rejected with the first error (dynamic_import.cpp).
void continue_dynamic_import(Agent& agent, PromiseCapability capability, SourceTextModule module);

// Link: every module of the attempt goes back to Unlinked on an error.
JsResult<void> link(Agent& agent, GcScope& gc, SourceTextModule module);

}  // namespace vemla::modules
