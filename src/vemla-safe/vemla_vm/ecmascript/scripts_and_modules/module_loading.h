#pragma once
// Module loading and linking: LoadRequestedModules with InnerModuleLoading through the host's
// HostLoadImportedModule, FinishLoadingImportedModule, and Link with InnerModuleLinking (the
// strongly-connected-component walk over [[DFSIndex]] and [[DFSAncestorIndex]]).

#include <memory>

#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/module_record.h"

namespace vemla::modules {

// The message of a request the host refuses.
inline constexpr std::string_view kImportRefused = "modules cannot be imported here";

// LoadRequestedModules: the capability of the loading promise. A host that answers at once has
// settled it before this returns.
ModuleCapability load_requested_modules(Agent& agent, SourceTextModule module, std::shared_ptr<void> host_defined = nullptr);

// FinishLoadingImportedModule for a graph loading state `payload` (the id the host was given):
// `result` is the loaded module or the error of the load.
void finish_loading_imported_module(Agent& agent, ScriptOrModule referrer, ModuleRequest request, uint32_t payload,
                                    JsResult<SourceTextModule> result);

// Link: every module of the attempt goes back to Unlinked on an error.
JsResult<void> link(Agent& agent, GcScope& gc, SourceTextModule module);

}  // namespace vemla::modules
