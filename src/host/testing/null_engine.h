#pragma once
// A widget engine whose script context runs nothing and answers every call with no text, for
// fuzzers and benchmarks that need an engine to be present but not its work (tests only).

#include <memory>
#include <string>
#include <vector>

#include "engine/sandbox_engine.h"
#include "js/context/script_context.h"

namespace zwidget_host::testing {

// A benchmark may derive one that does some work of its own in `call`.
class NullContext : public zwidget_js::ScriptContext {
 public:
  zwidget_js::ScriptOutcome evaluate(std::string_view, bool) override { return {}; }
  zw::Result<bool, zwidget_js::ScriptFailure> evaluate_bundle(std::string_view, std::string_view) override {
    return false;
  }
  zwidget_js::ScriptOutcome call(std::string_view, const std::vector<std::string>&) override {
    return zwidget_js::ScriptOutcome::of_text("");
  }
  bool capture_global_function(std::string_view) override { return true; }
  zw::Result<void, zwidget_js::ScriptFailure> register_function(std::string_view,
                                                                zwidget_js::HostFunction) override {
    return zw::Ok();
  }
  uint64_t memory_used() override { return 0; }
  bool has_pending_job() override { return false; }
  std::optional<zwidget_js::ScriptOutcome> run_pending_job() override { return std::nullopt; }
  zwidget_js::UnhandledRejections take_unhandled_rejections() override { return {}; }
  std::shared_ptr<zwidget_js::Deadlines> deadlines() override { return deadlines_; }

 private:
  std::shared_ptr<zwidget_js::Deadlines> deadlines_ = std::make_shared<zwidget_js::Deadlines>();
};

// An engine over a NullContext; null when its thread cannot start.
inline std::unique_ptr<zwidget_engine::SandboxEngine> null_engine(
    std::shared_ptr<zwidget::EnginePlatform> platform) {
  zwidget_engine::EngineOptions options;
  options.context_factory = [](uint64_t, size_t, std::shared_ptr<zwidget::EnginePlatform>)
      -> zw::Result<std::unique_ptr<zwidget_js::ScriptContext>, zwidget_js::ScriptFailure> {
    return std::unique_ptr<zwidget_js::ScriptContext>(new NullContext);
  };
  auto engine = zwidget_engine::SandboxEngine::create("", {}, std::make_shared<zw::SandboxResources>(),
                                                      nullptr, std::move(platform), std::move(options));
  return engine ? std::move(*engine) : nullptr;
}

}  // namespace zwidget_host::testing
