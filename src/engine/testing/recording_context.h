#pragma once
// The widget engine's tests over the helper's real script context (tests only): a context that
// hands every operation to a real VemlaContext and records, as the script double does, each
// evaluation ("eval source"), bundle ("bundle name") and dispatch ("name payload") in the
// BundleScript's log; and the sandbox resources that run the repository's recording bundle after
// a test's prelude.

#include <fstream>
#include <iterator>

#include "engine/testing/script_double.h"
#include "js/context/vemla_context.h"
#include "json/json.h"

namespace zwidget_engine::testing {

class RecordingContext final : public zwidget_js::ScriptContext {
 public:
  RecordingContext(std::unique_ptr<zwidget_js::ScriptContext> inner, std::shared_ptr<BundleScript> script)
      : inner_(std::move(inner)), script_(std::move(script)) {}

  zwidget_js::ScriptOutcome evaluate(std::string_view source, bool module) override {
    script_->log.push_back(std::string(module ? "eval[module] " : "eval ") + std::string(source));
    return inner_->evaluate(source, module);
  }
  zw::Result<bool, zwidget_js::ScriptFailure> evaluate_bundle(std::string_view source, std::string_view name) override {
    script_->log.push_back("bundle " + std::string(name));
    return inner_->evaluate_bundle(source, name);
  }
  zwidget_js::ScriptOutcome call(std::string_view name, const std::vector<std::string>& arguments) override {
    if (name == "__zwDispatch" && arguments.size() == 2) script_->log.push_back(arguments[0] + " " + arguments[1]);
    return inner_->call(name, arguments);
  }
  bool capture_global_function(std::string_view name) override { return inner_->capture_global_function(name); }
  zw::Result<void, zwidget_js::ScriptFailure> register_function(std::string_view name,
                                                                zwidget_js::HostFunction function) override {
    return inner_->register_function(name, std::move(function));
  }
  uint64_t memory_used() override { return inner_->memory_used(); }
  bool has_pending_job() override { return inner_->has_pending_job(); }
  std::optional<zwidget_js::ScriptOutcome> run_pending_job() override { return inner_->run_pending_job(); }
  zwidget_js::UnhandledRejections take_unhandled_rejections() override { return inner_->take_unhandled_rejections(); }
  std::shared_ptr<zwidget_js::Deadlines> deadlines() override { return inner_->deadlines(); }

 private:
  std::unique_ptr<zwidget_js::ScriptContext> inner_;
  std::shared_ptr<BundleScript> script_;
};

// The helper's own factory, each context wrapped in a RecordingContext.
inline zwidget_js::ContextFactory recording_factory(std::shared_ptr<BundleScript> script) {
  return [script](uint64_t memory_limit, size_t stack_size, std::shared_ptr<zwidget::EnginePlatform> platform)
             -> zw::Result<std::unique_ptr<zwidget_js::ScriptContext>, zwidget_js::ScriptFailure> {
    auto made = zwidget_js::vemla_context_factory()(memory_limit, stack_size, std::move(platform));
    if (!made) return zw::Err(made.error());
    return std::unique_ptr<zwidget_js::ScriptContext>(new RecordingContext(std::move(*made), script));
  };
}

// A stamped sandbox bundle: the prelude (with the queued descriptions as globalThis.__scripts),
// then the recording bundle.
inline std::shared_ptr<const zw::SandboxResources> recording_resources(const BundleScript& script,
                                                                       const std::string& prelude) {
  std::ifstream in(std::string(ZW_SOURCE_DIR) + "/testdata/engine/recording-bundle.js", std::ios::binary);
  const std::string bundle((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string queued = "globalThis.__scripts = [";
  for (const std::string& s : script.scripts) queued += zwidget_json::Json(s).dump() + ",";
  queued += "];\n";
  auto r = std::make_shared<zw::SandboxResources>();
  r->sandbox = zw::BundleStamp::glue().line() + "\n" + queued + prelude + "\n" + bundle;
  r->validator = zw::BundleStamp::glue().line();
  return r;
}

}  // namespace zwidget_engine::testing
