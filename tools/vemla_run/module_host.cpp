// vemla-run's file module loader.

#include "module_host.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/module_loading.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"

namespace vemla_run {

using namespace vemla;

namespace {

// Makes the one spelling of a path that serves as key in loaded_: "/a/b/../x.js" becomes
// "/a/x.js". The work is on the text alone, so symbolic links are not resolved and the file need
// not exist. If no absolute path can be made, the path is normalized as given.
std::string normal_path(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  if (ec) p = path;
  return p.lexically_normal().string();
}

}  // namespace

std::optional<std::string> FileModuleLoader::path_of_source(Agent& agent, uint32_t source_code) {
  for (const auto& [path, module] : loaded_)
    if (modules::module_store(agent).get(module).source_code.id() == source_code) return path;
  return std::nullopt;
}

JsResult<SourceTextModule> FileModuleLoader::parse_root(Agent& agent, const std::string& path, std::string text) {
  const std::string key = normal_path(path);
  // The key travels with the module as its host-defined data; load() reads it back as the base of
  // the module's own imports.
  auto parsed = modules::parse_module_text(agent, std::move(text), agent.current_realm(), std::make_shared<std::string>(key));
  if (!parsed) return zw::Err(script::diagnostics_error(agent, parsed.error()));
  // Registered so that a module importing the root file gets this record and not a second one.
  loaded_[key] = *parsed;
  return *parsed;
}

JsResult<SourceTextModule> FileModuleLoader::load_path(Agent& agent, Realm realm, const std::string& path) {
  // `path` must already be normalized, or one file could get two records. Only successful parses
  // are stored, so a failed import reads the file again next time.
  if (auto found = loaded_.find(path); found != loaded_.end()) return found->second;
  std::ifstream in(path, std::ios::binary);
  if (!in) return zw::Err(agent.throw_exception(ErrorKind::TypeError, "cannot read module " + path));
  std::ostringstream text;
  text << in.rdbuf();
  auto parsed = modules::parse_module_text(agent, text.str(), realm, std::make_shared<std::string>(path));
  if (!parsed) return zw::Err(script::diagnostics_error(agent, parsed.error()));
  loaded_[path] = *parsed;
  return *parsed;
}

void FileModuleLoader::load(Agent& agent, ScriptOrModule referrer, uint32_t request_id, uint32_t payload) {
  modules::ModuleStore& store = modules::module_store(agent);
  const modules::ModuleRequest request = modules::ModuleRequest::from_id(request_id);
  const modules::ModuleRequestRecord& r = store.request(request);
  // Each way out of load() answers through this exactly once, with a module or an error.
  auto finish = [&](JsResult<SourceTextModule> result) {
    modules::finish_loading_imported_module(agent, referrer, request, payload, std::move(result));
  };
  if (!r.attributes.empty())
    return finish(zw::Err(agent.throw_exception_with_static_message(ErrorKind::SyntaxError, "unsupported import attribute")));
  const SourceTextModule from = referrer.as_module();
  // The cast relies on both parse calls in this file passing a std::string. A referrer that is no
  // module has no base and falls back to script_path.
  const auto* base = from ? static_cast<const std::string*>(store.get(from).host_defined.get()) : nullptr;
  const std::string specifier = String::try_from(r.specifier)->to_string_lossy(agent.heap());
  // With the base "/t/a/main.js", "./x.js" and plain "x.js" both give "/t/a/x.js"; an absolute
  // specifier replaces the directory.
  const std::filesystem::path dir = std::filesystem::path(base ? *base : normal_path(script_path)).parent_path();
  const Realm realm = from ? store.get(from).realm : agent.current_realm();
  finish(load_path(agent, realm, normal_path((dir / specifier).string())));
}

}  // namespace vemla_run
