#pragma once
// TrustedValidator: a second script context, on a thread of its own ("widget.validator"), that
// runs the trusted validator bundle and answers what a widget may ask of the renderer: batches of
// DOM operations, layout queries, listener registrations, preventDefault requests, animations and
// media queries. The bundle decides; this type fixes the protocol around it: eleven global
// functions called with texts, a default answer whenever the bundle gives none, the diagnostics
// channel __diag, and the CPU time of timed calls charged to the widget through a sink.
//
// Every operation but creation and drop is a synchronous round trip to the validator thread. The
// bundle is evaluated under a wall deadline (the sandbox bundle's boot deadline), and stop and
// drop stop a running call before they wait, so a runaway bundle cannot hold its owner.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "bundle_stamp/bundle_stamp.h"
#include "js/engine_platform.h"
#include "js/thread.h"

namespace zwidget_engine {

// The diagnostics sink: (kind, message).
using ValidatorDiag = std::function<void(std::string_view kind, std::string_view message)>;
// Receives the milliseconds of thread CPU time of each timed call.
using ValidatorCpuSink = std::function<void(double milliseconds)>;

// The glue that defines the eleven __v_ functions over the bundle's __zwValidator.
extern const std::string_view kValidatorGlue;

class TrustedValidator {
 public:
  // Starts the thread, creates the context (256 MiB, 6 MiB of stack), registers __diag, checks
  // the bundle stamp, evaluates the bundle under the boot deadline (wall max(cpu_limit_ms, 5000)
  // ms; 5 s without a limit), the glue, and __v_create(theme).
  static zw::Result<std::unique_ptr<TrustedValidator>, std::string> create(
      std::string theme, std::shared_ptr<const zw::SandboxResources> resources, std::shared_ptr<ValidatorDiag> diag,
      std::shared_ptr<zwidget::EnginePlatform> platform, std::optional<double> cpu_limit_ms = std::nullopt);
  ~TrustedValidator();
  TrustedValidator(const TrustedValidator&) = delete;
  TrustedValidator& operator=(const TrustedValidator&) = delete;

  void set_policy(std::string_view policy);
  void mark_loaded();
  std::string set_theme(std::string_view theme);
  std::string process_ops(std::string_view ops);
  std::string validate_anim(std::string_view request);
  std::string validate_listen(std::string_view registration);
  std::string validate_prevent_default(std::string_view request);
  std::optional<std::string> validate_query(std::string_view query);
  std::string rewrite_media_query(std::string_view query);
  int32_t node_count();
  // The first limit the bundle reported ("" when none).
  std::string stopped();
  void set_cpu_sink(ValidatorCpuSink sink);
  // Stops the running call and every later one (they answer their defaults).
  void stop();

 private:
  struct Shared;
  explicit TrustedValidator(std::unique_ptr<zwidget_js::JsThread> thread, std::shared_ptr<Shared> shared);
  std::string call(std::string_view function, std::optional<std::string> argument, bool timed);

  std::unique_ptr<zwidget_js::JsThread> thread_;
  std::shared_ptr<Shared> shared_;
};

// A number as a signed 32-bit count: saturated, NaN 0.
int32_t saturating_i32(double x);

}  // namespace zwidget_engine
