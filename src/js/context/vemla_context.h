#pragma once
// VemlaContext: the script context of the helper, over one embedding engine. Around the engine
// it adds a memory account of its own in the metered allocator (entered for exactly the duration
// of each engine call), the deadline record that stops running script at the engine's interrupt
// polls, host functions that take and return texts, a process-wide cache of bundles, and one
// result shape, ScriptOutcome. VemlaHost is the context's side of the engine's Host interface.
//
// The widget engine creates its context with its configuration's memory limit and a 6 MiB stack
// size, the trusted validator with 256 MiB and 6 MiB; three quarters of the stack size become the
// engine's native stack budget.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/zone_offset_cache.h"
#include "js/context/script_context.h"
#include "vemla-safe/vemla_embed/engine.h"
#include "vemla-safe/vemla_meter/meter.h"

namespace zwidget_js {

inline constexpr size_t kScriptStackSize = 6u << 20;
inline constexpr uint64_t kValidatorMemoryLimit = 256u << 20;
inline constexpr std::string_view kBadHostName = "a host function's name must be an identifier of at most 64 characters";

// What a host function call recorded for the context's next result.
enum class HostFailure : uint8_t { None, OutOfMemory, Failed };

// The host-call state of one context, shared by the context and its host; used only on the
// context's thread.
struct HostCalls {
  std::string failure_message;
  std::vector<HostFunction> host_functions;  // position = host index
  HostFailure host_failure = HostFailure::None;
};

class VemlaHost final : public vemla_embed::Host {
 public:
  VemlaHost(std::shared_ptr<Deadlines> deadlines, std::shared_ptr<HostCalls> calls,
            std::shared_ptr<const zw::vemla_meter::Account> account,
            std::shared_ptr<zwidget::EnginePlatform> platform, uint64_t limit,
            std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false))
      : deadlines_(std::move(deadlines)), calls_(std::move(calls)), account_(std::move(account)),
        platform_(std::move(platform)), limit_(limit), stop_(std::move(stop)) {}

  vemla_embed::HostValue call(uint32_t host_index, std::vector<vemla_embed::HostArg> arguments) override;
  bool should_interrupt() override;
  int32_t local_time_zone_offset(int64_t epoch_seconds) override;
  std::optional<uint64_t> allocated_bytes() override;
  void for_the_process(const std::function<void()>& work) override;

 private:
  std::shared_ptr<Deadlines> deadlines_;
  std::shared_ptr<HostCalls> calls_;
  std::shared_ptr<const zw::vemla_meter::Account> account_;
  std::shared_ptr<zwidget::EnginePlatform> platform_;
  uint64_t limit_;
  std::shared_ptr<std::atomic<bool>> stop_;
  // The zone offsets over the two-day cells where they are known to hold: a date's getters and
  // setters ask for instants close together. Small: the platform keeps a larger memo per thread
  // behind it.
  zw::ZoneOffsetCache zone_offsets_{1024};
};

class VemlaContext final : public ScriptContext {
 public:
  // A context with a heap limit (0: none) and a stack size, whose interrupt checks read the
  // platform's clocks.
  static zw::Result<std::unique_ptr<VemlaContext>, ScriptFailure> create(uint64_t memory_limit, size_t stack_size,
                                                                         std::shared_ptr<zwidget::EnginePlatform> platform);

  ScriptOutcome evaluate(std::string_view source, bool module) override;
  zw::Result<bool, ScriptFailure> evaluate_bundle(std::string_view source, std::string_view name) override;
  ScriptOutcome call(std::string_view name, const std::vector<std::string>& arguments) override;
  bool capture_global_function(std::string_view name) override;
  zw::Result<void, ScriptFailure> register_function(std::string_view name, HostFunction function) override;
  uint64_t memory_used() override;
  bool has_pending_job() override;
  std::optional<ScriptOutcome> run_pending_job() override;
  UnhandledRejections take_unhandled_rejections() override;
  std::shared_ptr<Deadlines> deadlines() override { return deadlines_; }

  // An engine result as an outcome, after a recorded host failure.
  ScriptOutcome finish(zw::Result<vemla_embed::EmbedValue, vemla_embed::Error> result);
  vemla_embed::Engine& engine() { return *engine_; }
  const zw::vemla_meter::Account& account() const { return *account_; }
  // A flag any thread may set: the running script (and every later one) stops at its next
  // interrupt poll, as a CPU deadline of minus infinity stops it on the context's own thread.
  std::shared_ptr<std::atomic<bool>> stop_handle() const { return stop_; }
  // "deadline=..., cpu_deadline=..., interrupted=..." (diagnostics only).
  std::string debug_text() const;

 private:
  VemlaContext() = default;
  std::unique_ptr<vemla_embed::Engine> engine_;
  std::shared_ptr<Deadlines> deadlines_;
  std::shared_ptr<HostCalls> calls_;
  std::shared_ptr<const zw::vemla_meter::Account> account_;
  std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
  uint64_t limit_ = 0;
};

// The message of an engine error: the carried text, or the display text of an interruption or
// out of memory.
std::string error_message(const vemla_embed::Error& error);

// The factory the helper installs as the default: VemlaContext::create.
ContextFactory vemla_context_factory();

// A host-call argument as text: strings cut at their first NUL, numbers as integer digits or
// %g text of 17 significant digits ("nan", "-nan", "inf", "-inf"), everything else empty.
std::string host_argument_text(const vemla_embed::HostArg& argument);

// The bundle cache's count of compiled entries and of entries in all (tests).
struct BundleCacheCounts {
  size_t names = 0;
  size_t entries = 0;
};
BundleCacheCounts bundle_cache_counts();

}  // namespace zwidget_js
