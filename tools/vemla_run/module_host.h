#pragma once
// The module loader of vemla-run: `import "./x.js"` loads x.js relative to the importing file,
// synchronously (read, ParseModule, FinishLoadingImportedModule), one module record per resolved
// path. Imports of a module resolve beside the module's file, dynamic imports of a script beside
// the script's file (`script_path`). Import attributes other than none are refused.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/module_record.h"

namespace vemla_run {

class FileModuleLoader {
 public:
  // The root module, read from `path` (already read as `text`), parsed in the current realm.
  vemla::JsResult<vemla::SourceTextModule> parse_root(vemla::Agent& agent, const std::string& path, std::string text);
  // HostLoadImportedModule: answers at once through finish_loading_imported_module.
  void load(vemla::Agent& agent, vemla::ScriptOrModule referrer, uint32_t request, uint32_t payload);

  // The path of the loaded module whose source code record has id `source_code`, if any.
  std::optional<std::string> path_of_source(vemla::Agent& agent, uint32_t source_code);

  // The file the running scripts count as theirs (their dynamic imports resolve beside it).
  std::string script_path;

 private:
  vemla::JsResult<vemla::SourceTextModule> load_path(vemla::Agent& agent, vemla::Realm realm, const std::string& path);
  std::map<std::string, vemla::SourceTextModule> loaded_;
};

}  // namespace vemla_run
