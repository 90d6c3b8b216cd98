/*
 * Runs one widget's script in a context of its own. boot makes the context, evaluates the bundle
 * and sends it the html and configuration; later happenings reach the bundle as named ticks with
 * JSON payloads. take_tick keeps a tick until the context exists, then run_tick asks two budgets,
 * which let it run as a task or put it off to a scheduled flush. A task arms its deadlines,
 * dispatches, drains promise jobs and queued scripts, then charges its cost and reports
 * statistics. Script failures meet in report_failure, which logs them or ends the widget through
 * die. Because a delegate may end the widget from inside a report, dead_ is tested again between
 * steps.
 */
#include "engine/engine.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/death_texts.h"
#include "engine/job_rounds.h"
#include "engine/script_contexts.h"
#include "json/parse.h"
#include "json/print.h"
#include "sdk_policy/reasons.h"
#include "sdk_policy/requests.h"
#include "sdk_policy/storage.h"
#include "sdk_policy/theme.h"
#include "sdk_policy/widget_data.h"
#include "stream/diagnostics.h"

namespace zwidget_engine {
namespace {

using zwidget_js::HostReply;
using zwidget_js::ScriptOutcome;
using zwidget_json::Json;

// As a deadline, plus infinity is never reached and minus infinity has already passed;
// run_boot_work uses the first and stop the second.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Removes every host global after the bundle has captured what it needs.
constexpr std::string_view kDeleteHostGlobals =
    "(function(g){for(const n of ['__host','__hostBinary','__hostCanvas','__hostOps',"
    "'__zwDispatch'])if(!delete g[n])throw new Error(n);})(globalThis);";

// boot_payload passes on only features named here; other names in the configuration are left out
// without a report.
constexpr std::string_view kKnownFeatures[] = {"noAttrFast", "noCanvasRect", "webAnimations",
                                                "noInPlaceText"};

// Truncated toward zero and saturating; NaN gives 0 and infinities saturate.
int32_t to_i32_saturating(double x) {
  // NaN compares false with both bounds, so without this test it would reach the cast, which is
  // undefined for values an int32_t cannot hold.
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return 2147483647;
  if (x <= -2147483648.0) return -2147483648;
  return static_cast<int32_t>(x);
}

// The fraction is dropped, not rounded: 12.9 gives "12" and -0.5 gives "0".
std::string decimal(double x) { return std::to_string(to_i32_saturating(x)); }

// Works on the message text, whatever the case of its ASCII letters, so "Out of memory" counts as
// well; report_failure uses it to tell a memory death from an ordinary error.
bool contains_out_of_memory(std::string_view message) {
  std::string lower(message);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower.find("out of memory") != std::string::npos;
}

std::string_view viewer_field_reason(std::string_view field) {
  // The literals are split after an escape that a digit follows, because a hex escape takes in
  // every hex digit after it: joined, \x93 and 32 would be read as one oversized escape.
  if (field == "username") return "not 5\xE2\x80\x93" "32 characters of A\xE2\x80\x93Z, a\xE2\x80\x93z, 0\xE2\x80\x93" "9 and _";
  if (field == "first_name" || field == "last_name") return "not text of 1\xE2\x80\x93" "64 UTF-16 code units";
  if (field == "is_premium") return "not a boolean";
  return "broke its rule";
}

// The gesture number of an activation tick's name after "activation:".
int32_t read_gesture(std::string_view text) {
  // Leading blanks are the space and the bytes 9 to 13, tab to carriage return.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= 9 && text[i] <= 13))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint64_t value = 0;
  bool overflow = false;
  bool digits = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    digits = true;
    uint64_t d = static_cast<uint64_t>(text[i] - '0');
    // Tests before multiplying, since value * 10 + d passes UINT64_MAX exactly when value is above
    // (UINT64_MAX - d) / 10. The remaining digits are still read but no longer change the value.
    if (value > (UINT64_MAX - d) / 10) overflow = true;
    if (!overflow) value = value * 10 + d;
    ++i;
  }
  // Text without a number gives 0, which leaves activation_ at 0 in run_tick whichever way its
  // comparison goes.
  if (!digits) return 0;
  if (overflow) return negative ? 0 : -1;
  // The number wraps to its low 32 bits instead of saturating: "4294967297" gives 1 and "-1" gives
  // -1.
  uint64_t v = negative ? (~value + 1) : value;
  return static_cast<int32_t>(static_cast<uint32_t>(v & 0xFFFFFFFFu));
}

}  // namespace

// Unlike to_i32_saturating, infinities give 0 here; finite values still saturate, so 1e300 gives
// 2147483647.
int32_t to_i32(double x) {
  if (!std::isfinite(x)) return 0;
  return to_i32_saturating(x);
}

// Returns the value and how many bytes were read, blanks and sign included: " 42px" gives {42, 3}.
// A count of 0 means that there was no digit, which tells it from a real 0.
std::pair<int64_t, size_t> parse_int(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= 9 && text[i] <= 13))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  size_t first_digit = i;
  // Accumulated as a negative number so that the minimum is reachable.
  int64_t value = 0;
  bool saturated = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    int64_t d = text[i] - '0';
    if (!saturated) {
      // Division truncates toward zero, so this is the exact bound. With value at
      // -922337203685477580 a digit 8 still fits and gives INT64_MIN, while a digit 9 makes the
      // bound -922337203685477579 and saturates.
      if (value < (INT64_MIN + d) / 10) {
        saturated = true;
      } else {
        value = value * 10 - d;
      }
    }
    // Digits past saturation are still consumed, so the returned count covers the whole number.
    ++i;
  }
  if (i == first_digit) return {0, 0};
  if (saturated) return {negative ? INT64_MIN : INT64_MAX, i};
  if (negative) return {value, i};
  // Unsigned text 9223372036854775808 accumulates to exactly INT64_MIN, whose negation would
  // overflow, so it is clamped by hand.
  if (value == INT64_MIN) return {INT64_MAX, i};
  return {-value, i};
}

// n counts bytes, not characters; text of n bytes or fewer comes back whole.
std::string cut_bytes(std::string_view text, size_t n) {
  return std::string(text.substr(0, std::min(text.size(), n)));
}

// visible_ and the budgets read the configuration through the shared_ member, because the
// parameter it came from has been moved from; the class must therefore declare shared_ before
// them. The second budget gets a kill-after time of 0, and run_tick ends a widget only over the
// first.
Engine::Engine(std::string html, std::shared_ptr<EngineShared> shared,
               std::shared_ptr<const zw::SandboxResources> resources,
               std::shared_ptr<IntlProvider> intl, zwidget_js::ThreadRef self,
               zwidget_js::ContextFactory factory)
    : html_(std::move(html)),
      shared_(std::move(shared)),
      resources_(std::move(resources)),
      intl_(std::move(intl)),
      self_(std::move(self)),
      factory_(std::move(factory)),
      alive_(std::make_shared<Engine*>(this)),
      visible_(shared_->config.visible),
      cpu_budget_(shared_->config.cpu_limit_ms, shared_->config.cpu_quota_ms,
                  shared_->config.cpu_quota_window_ms, shared_->config.cpu_kill_after_ms),
      main_budget_(shared_->config.cpu_limit_ms, shared_->config.main_thread_quota_ms,
                   shared_->config.cpu_quota_window_ms, 0) {
  // The budgets hold the configuration's CPU numbers clamped; limits and texts use theirs.
  cpu_limit_ms_ = cpu_budget_.run_limit_ms();
}

Engine::~Engine() {
  // Goes first: the host functions hold weak references to it, so a call made while the context is
  // torn down gets undefined or null instead of a half-destroyed engine. The scheduled jobs are
  // cancelled next because they would cast back to this object.
  alive_.reset();
  for (auto& [id, handle] : timers_) handle->cancel();
  if (flush_job_) flush_job_->cancel();
  if (stats_job_) stats_job_->cancel();
  // Released while the other members still exist, rather than at its place in the order of member
  // destruction.
  context_.reset();
}

// ---- Death -------------------------------------------------------------------------------

void Engine::die(std::string_view reason) {
  // Death is reported once.
  if (dead_) return;
  // Drop everything that would run script later.
  dead_ = true;
  // dead_ is already set, so a delegate that calls stop from on_died returns at once. context_ is
  // left alone here, since a report may end the widget while a context call is still on the stack.
  request_parked_ = false;
  parked_request_.reset();
  early_ticks_.clear();
  deferred_ticks_.clear();
  for (auto& [id, handle] : timers_) handle->cancel();
  timers_.clear();
  if (flush_job_) flush_job_->cancel();
  flush_job_.reset();
  if (stats_job_) stats_job_->cancel();
  stats_job_.reset();
  // Tell the delegate.
  if (auto d = shared_->current_delegate()) d->on_died(*this, reason);
}

void Engine::job_failed(std::string_view what) {
  // A fault with the text "bad state" reads "Engine error: InternalError: engine fault: bad state
  // (scheduler job)"; the cut keeps a long fault text to 200 bytes.
  stop(engine_error_text("InternalError: engine fault: " + cut_bytes(std::string(what), 200), "scheduler job"));
}

// Unlike die alone, this also stops script that is still running, which a delegate needs when it
// ends the widget from inside a report.
void Engine::stop(std::string_view reason) {
  if (dead_) return;
  die(reason);
  // This deadline has passed by any clock value, so running script is over its limit at the next
  // check. The failure that follows changes nothing, as die keeps only the first reason.
  if (deadlines_) deadlines_->cpu_deadline = -kInfinity;
}

// ---- Task frame ----------------------------------------------------------------------------

void Engine::arm_deadlines() {
  if (!deadlines_) return;
  // Cleared because report_failure reads it: an interruption left from an earlier run would be
  // blamed on this one.
  deadlines_->interrupted = false;
  // The clocks count seconds and the limits milliseconds. A limit of 100 ms gives 0.1 s of CPU
  // time and, as 10 * 100 is below 5000, 5 s of wall time; a limit of 1000 ms gives 1 s and 10 s.
  deadlines_->cpu_deadline = cpu() + cpu_limit_ms_ / 1000;
  deadlines_->deadline = steady() + std::max(10 * cpu_limit_ms_, 5000.0) / 1000;
}

void Engine::reset_task_fields() {
  // These belong to a whole task and are not reset by arm_deadlines, so query counts and costs add
  // up over the scripts of one task while each script gets fresh deadlines. A limit reason left
  // standing would end the next task.
  query_count_ = 0;
  query_ms_ = 0;
  query_limit_reason_.clear();
  ops_cost_ms_ = 0;
  exempt_ms_ = 0;
  exempt_cpu_ms_ = 0;
}

void Engine::account(double cpu_start) {
  double cpu_end = cpu();
  double now = steady();
  stats_.tasks += 1;
  // The exemption is taken in CPU time: the bundle's wall time, subtracted from CPU time, made
  // the first task's charge negative whenever the thread waited for a core.
  double used = std::max(0.0, (cpu_end - cpu_start) * 1000 - exempt_cpu_ms_);
  // With 30 ms of CPU time of which 25 ms were exempt, 5 ms are charged. The budgets take their
  // times in milliseconds, hence now * 1000.
  stats_.cpu_ms += used;
  cpu_budget_.record(label_, used, now * 1000);
  // The second budget is charged for layout queries and DOM operations, not script time: 3 ms and
  // 2 ms of those add 5 ms to it.
  main_budget_.record(label_, query_ms_ + ops_cost_ms_, now * 1000);
  stats_.budget_used_ms = cpu_budget_.used(now * 1000);
}

// Runs work that the budgets cannot put off, as they are not asked here; boot uses it for its two
// tasks, while ticks go through run_tick.
template <typename Work>
void Engine::run_task(Work&& work) {
  // The delegate hears of every task, also of one that ends at once.
  auto delegate = shared_->current_delegate();
  // The pointer taken at the start serves both calls, so a delegate that saw the task start also
  // sees it complete, even if it is replaced in between or the widget dies.
  if (delegate) delegate->on_task_started(*this);
  if (dead_) {
    if (delegate) delegate->on_task_completed(*this);
    return;
  }
  // Label, limit, per-task fields, deadlines.
  label_ = "boot";
  cpu_limit_ms_ = cpu_budget_.run_limit_ms();
  reset_task_fields();
  double cpu_start = cpu();
  arm_deadlines();
  // The work.
  work();
  // Promise jobs, the scripts the bundle queued, the query limit.
  if (!dead_) run_jobs();
  if (!dead_) run_script_loop();
  if (!dead_ && !query_limit_reason_.empty()) {
    die(zw::CpuBudget::query_limit_reason(query_limit_reason_, label_));
  }
  // Accounting, memory sample, statistics.
  account(cpu_start);
  // Reached for a task that ended the widget as well, so its cost is still in the statistics.
  report_stats(false);
  // The task is over.
  if (delegate) delegate->on_task_completed(*this);
}

// ---- Boot ----------------------------------------------------------------------------------

void Engine::boot() {
  // Boot runs once.
  if (booted_) return;
  booted_ = true;
  // The script context.
  auto made = factory_(shared_->config.memory_limit_bytes, kContextStackBytes, shared_->platform);
  if (!made) {
    die(made.error().message);
    return;
  }
  context_ = std::move(*made);
  // The two host functions; they reach this record only while it exists.
  std::weak_ptr<Engine*> weak = alive_;
  auto registered = context_->register_function(
      "__host", [weak](const std::vector<std::string>& args) -> HostReply {
        // The lock holds the cell with the engine's address, not the engine; the destructor
        // empties alive_, after which lock gives null.
        auto self = weak.lock();
        if (!self) return HostReply::undefined();
        static const std::string kEmpty;
        // A missing argument is read as an empty string.
        return (*self)->host_call(args.size() > 0 ? args[0] : kEmpty,
                                  args.size() > 1 ? args[1] : kEmpty);
      });
  if (registered) {
    registered = context_->register_function(
        "__hostBinary", [weak](const std::vector<std::string>&) -> HostReply {
          auto self = weak.lock();
          if (!self) return HostReply::null();
          return (*self)->host_binary();
        });
  }
  // take_tick and the safe area steps read a set deadlines_ as a sign that the context exists.
  // Before it ticks are queued and safe areas are stored for the boot payload; after it both go to
  // the script.
  deadlines_ = context_->deadlines();
  // A context without both functions cannot run the widget.
  if (!registered) {
    die(registered.error().message);
    return;
  }
  // The boot task, unless stopped before start.
  if (!dead_) run_task([this] { run_boot_work(); });
  // The "loaded" task.
  if (!dead_) run_task([this] { dispatch("loaded", ""); });
  // The widget has loaded.
  if (!dead_) {
    if (auto d = shared_->current_delegate()) d->on_loaded(*this);
  }
  // The first statistics.
  report_stats(true);
  // Ticks that came before the boot finished.
  std::vector<Tick> early = std::move(early_ticks_);
  // A moved-from vector is valid but its content is unspecified, so it is emptied by hand.
  early_ticks_.clear();
  for (auto& tick : early) {
    if (dead_) break;
    run_tick(tick.name, tick.payload);
  }
}

void Engine::run_boot_work() {
  // The bundle runs without a CPU deadline; only its wall time is bounded.
  double t0 = steady();
  double cpu0 = cpu();
  if (deadlines_) {
    // Here the run limit is not multiplied by ten as in arm_deadlines: 100 ms gives 5 s and 8000
    // ms gives 8 s.
    deadlines_->deadline = steady() + std::max(cpu_budget_.run_limit_ms(), 5000.0) / 1000;
    deadlines_->cpu_deadline = kInfinity;
  }
  std::string outcome;
  // The stamps.
  if (auto refusal = zw::BundleStamp::refusal_of(*resources_)) {
    report(zwidget_stream::diagnostics::kBundleMismatch, *refusal);
    outcome = "failed";
  } else {
    // The bundle.
    context_busy_ = true;
    auto evaluated = context_->evaluate_bundle(resources_->sandbox, zw::kBundleContext);
    context_busy_ = false;
    if (evaluated) {
      outcome = *evaluated ? "compiled" : "source";
    } else {
      report_failure(evaluated.error(), zw::kBundleContext);
      outcome = "failed";
    }
  }
  // Its evaluation is not charged to the widget.
  exempt_ms_ = (steady() - t0) * 1000;
  // The wall time is what the boot report shows; the CPU time is what account takes off the task's
  // charge.
  exempt_cpu_ms_ = (cpu() - cpu0) * 1000;
  // A bundle that failed, has no dispatcher or keeps the host globals ends the widget.
  if (outcome == "failed") {
    // If report_failure has already ended the widget, for example over memory, that reason stands
    // and this call does nothing.
    die("sandbox bundle failed to load");
    return;
  }
  // Must come before the deletion below, which removes __zwDispatch from the global object;
  // dispatch depends on the captured function from then on.
  if (!context_->capture_global_function("__zwDispatch")) {
    die("sandbox bundle failed to load");
    return;
  }
  context_busy_ = true;
  ScriptOutcome deleted = context_->evaluate(kDeleteHostGlobals, false);
  context_busy_ = false;
  // delete gives false for a property that cannot be removed, and the script turns that into an
  // error, so the widget's own code does not start while such a global is still visible.
  if (!deleted.ok()) {
    die("sandbox bundle failed to load");
    return;
  }
  // Report the bundle's time and form.
  report(zwidget_stream::diagnostics::kBoot,
         "sandbox bundle eval " + decimal(exempt_ms_) + " ms (" + outcome + ")");
  // The widget's own boot runs under the task's deadlines.
  arm_deadlines();
  std::string payload = boot_payload();
  dispatch("boot", payload);
}

// Builds { html, config } for the "boot" tick. Configuration values that fail their checks are
// replaced or left out, and the boot goes on.
std::string Engine::boot_payload() {
  const SandboxConfig& c = shared_->config;
  const bool preview = c.context.preview;
  Json config = Json::object(32);
  config.set("memoryLimitBytes", static_cast<double>(c.memory_limit_bytes));
  config.set("cpuLimitMs", c.cpu_limit_ms);
  config.set("cpuQuotaMs", c.cpu_quota_ms);
  config.set("cpuQuotaWindowMs", c.cpu_quota_window_ms);
  config.set("cpuKillAfterMs", c.cpu_kill_after_ms);
  config.set("mainThreadQuotaMs", c.main_thread_quota_ms);
  config.set("maxTimers", c.max_timers);
  config.set("jobRounds", kJobRounds);
  // Anything but the exact word "compat" means "strict", so a misspelt policy falls on the
  // stricter side.
  config.set("policy", c.policy == "compat" ? "compat" : "strict");
  config.set("visible", visible_);
  Json viewport = Json::object(3);
  viewport.set("innerWidth", c.inner_width);
  viewport.set("innerHeight", c.inner_height);
  viewport.set("dpr", c.device_pixel_ratio);
  config.set("viewport", std::move(viewport));
  config.set("theme", c.theme);
  config.set("themeParams", zwidget_sdk_policy::theme_params_json(
                                zwidget_sdk_policy::check_theme_params_map(c.theme_params)));
  config.set("locale", zwidget_sdk_policy::check_locale(c.locale) ? c.locale : "en-US");
  config.set("contentSafeArea", content_safe_area_.json());
  // Only the profile surface sees the device's insets; others get the default area, and
  // safe_area_step applies the same rule to later changes.
  config.set("deviceSafeArea",
             c.context.profile ? device_safe_area_.json() : WidgetSafeArea{}.json());
  config.set("surface", c.context.profile ? "profile" : "message");
  config.set("profile", 1);
  if (preview) {
    config.set("storage", Json::object());
  } else {
    // A preload that does not fit is reported, and the object returned with it is still what the
    // widget gets.
    auto [storage, fits] = zwidget_sdk_policy::storage_preload_json(c.storage);
    if (!fits) {
      report_storage_rejected("the preload is not { local, session } objects of strings within " +
                              std::to_string(zwidget_sdk_policy::kStorageAreaBytes) +
                              " bytes each; the widget starts with empty storage");
    }
    config.set("storage", std::move(storage));
  }
  put_widget_data(config, zwidget_sdk_policy::check_widget_data(c.data, c.context.is_copy));
  config.set("isCopy", c.context.is_copy);
  config.set("canQuery", c.context.can_query);
  config.set("isPreview", preview);
  // A preview, a copy and a profile widget get no chat type even when the host supplied a proper
  // one.
  bool no_chat_type = preview || c.context.is_copy || c.context.profile ||
                      !zwidget_sdk_policy::check_chat_type(c.context.chat_type);
  config.set("chatType", no_chat_type ? Json() : Json(c.context.chat_type));
  Json viewer;
  // Without the right to query, or in a preview, viewer keeps its default value and the host's
  // viewer is not even checked.
  if (!preview && c.context.can_query) {
    auto checked = zwidget_sdk_policy::check_viewer(c.context.viewer);
    for (const auto& field : checked.rejected) {
      // Names the field and the rule but not the value, so the viewer's data stays out of the
      // diagnostics.
      report(zwidget_sdk_policy::kDataRejected, "viewer." + field + ": " + std::string(viewer_field_reason(field)) +
                                  "; the widget does not see it");
    }
    if (checked.viewer) viewer = zwidget_sdk_policy::viewer_json(*checked.viewer);
  }
  config.set("viewer", std::move(viewer));
  config.set("wallet", c.context.wallet);
  Json features = Json::array();
  for (const auto& f : c.features) {
    if (std::find(std::begin(kKnownFeatures), std::end(kKnownFeatures), f) !=
        std::end(kKnownFeatures)) {
      features.push(f);
    }
  }
  config.set("features", std::move(features));
  Json payload = Json::object(2);
  payload.set("html", html_);
  payload.set("config", std::move(config));
  return payload.dump();
}

// ---- Dispatch, jobs and the script loop -----------------------------------------------------

std::optional<std::string> Engine::dispatch(std::string_view name, std::string_view payload) {
  // A dead widget gives nullopt, as does a failed call, so callers that need to tell them apart
  // test dead_.
  if (dead_ || !context_) return std::nullopt;
  std::vector<std::string> args{std::string(name), std::string(payload)};
  // Marks script as being on the stack: probe_step refuses while this is set, so a probe made from
  // inside a report does not enter the context again.
  context_busy_ = true;
  ScriptOutcome out = context_->call("__zwDispatch", args);
  context_busy_ = false;
  switch (out.kind) {
    case ScriptOutcome::Kind::Failed:
      report_failure(out.failure, name);
      return std::nullopt;
    case ScriptOutcome::Kind::Number:
      // A number comes back as text, so run_jobs can compare an endTick answer with "1" whichever
      // of the two kinds it was.
      return zwidget_json::number(out.number);
    case ScriptOutcome::Kind::Text:
      break;
  }
  // The text is optional, so a call that returned none also gives nullopt.
  return std::move(out.text);
}

void Engine::run_jobs() {
  // Each round runs jobs, reports rejections and sends "endTick". The two limits bound jobs that
  // keep queuing new ones: one call runs at most kJobRounds * kJobsPerRound of them, and what is
  // left waits for a later call.
  for (int round = 0; round < kJobRounds; ++round) {
    if (dead_ || !context_) return;
    for (int n = 0; n < kJobsPerRound && !dead_ && context_; ++n) {
      if (!context_->has_pending_job()) break;
      context_busy_ = true;
      auto ran = context_->run_pending_job();
      context_busy_ = false;
      if (!ran) break;
      // A failing job does not stop the others unless its failure ends the widget, which the loop
      // condition sees.
      if (!ran->ok()) report_failure(ran->failure, zw::kPromiseJobContext);
    }
    // The queue ran empty: a rejection no job took a handler for is reported now.
    if (!dead_ && context_ && !context_->has_pending_job()) report_unhandled_rejections();
    auto answer = dispatch("endTick", "");
    // Another round follows when the bundle asks for it or when endTick itself left a job behind.
    bool again = (answer && *answer == "1") || (!dead_ && context_ && context_->has_pending_job());
    if (!again) return;
  }
}

void Engine::run_script_loop() {
  // taken counts script descriptions, so scripts that keep adding scripts cannot hold one task for
  // ever; the next task asks for the remaining ones.
  for (int taken = 0; taken < kScriptLoopLimit;) {
    // The next script description.
    if (dead_) return;
    auto text = dispatch("nextScript", "");
    if (!text || text->empty()) return;
    auto parsed = zwidget_json::parse(*text, 128, true);
    // An unreadable description ends the loop instead of being skipped.
    if (!parsed || !parsed->is_object()) return;
    const Json& description = *parsed;
    // It counts against the loop's limit and runs under fresh deadlines.
    ++taken;
    const Json& id_value = description["id"];
    int32_t id = id_value.is_number() ? to_i32(id_value.as_number()) : 0;
    bool ok = true;
    // Each script gets the full limit for itself, so a slow one does not use up the time of the
    // next.
    arm_deadlines();
    // External scripts are never fetched.
    const Json& src = description["src"];
    const Json& code = description["code"];
    if (src.is_string()) {
      ok = false;
      report(zwidget_stream::diagnostics::kScriptSkipped,
             "external script not available: " + cut_bytes(src.as_string(), 200));
    } else if (code.is_string()) {
      std::string name = zw::inline_script_context(id);
      const Json& type = description["type"];
      bool module = type.is_string() && type.as_string() == "module";
      context_busy_ = true;
      ScriptOutcome out = context_->evaluate(code.as_string(), module);
      context_busy_ = false;
      // Kept because a listener or promise may throw long after its script has run; report_failure
      // then finds the script's name by this number. 0 means that there is none.
      if (out.evaluation != 0) script_names_[out.evaluation] = name;
      if (!out.ok()) report_failure(out.failure, name);
    }
    // Its promise jobs, then "scriptDone" with its id and outcome.
    if (dead_) return;
    run_jobs();
    // The first run_jobs lets the script's promises settle before the bundle hears that it is
    // done, and the second drains what that message caused. A throwing inline script still counts
    // as done, giving "[3,true]" for id 3; only an external one gives false.
    dispatch("scriptDone", "[" + std::to_string(id) + "," + (ok ? "true" : "false") + "]");
    run_jobs();
  }
}

void Engine::report_unhandled_rejections() {
  context_busy_ = true;
  zwidget_js::UnhandledRejections taken = context_->take_unhandled_rejections();
  context_busy_ = false;
  for (const zwidget_js::ScriptFailure& f : taken.failures) {
    // An earlier rejection in the list may have ended the widget, and then the rest go unreported.
    if (dead_) return;
    report_failure(f, zw::kPromiseJobContext, !f.fatal);
  }
  // Rejections beyond the context's limit were only counted, so they share one line in the log.
  if (taken.untracked != 0 && !dead_) {
    if (auto d = shared_->current_delegate()) {
      d->on_log(*this, "warn",
                std::to_string(taken.untracked) + " more promise rejections were not reported: at most " +
                    std::to_string(taken.limit) + " wait for a handler at once");
    }
  }
}

void Engine::report_failure(const zwidget_js::ScriptFailure& failure, std::string_view context, bool in_promise) {
  const bool interrupted = deadlines_ && deadlines_->interrupted;
  // The order of the cases matters. An interruption is put down to the query limit if one was
  // noted and to CPU time otherwise, before the message is looked at. The first four cases end the
  // widget; the last logs the error and lets it go on.
  if (interrupted && !query_limit_reason_.empty()) {
    die(zw::CpuBudget::query_limit_reason(query_limit_reason_, label_) + " (" +
        std::string(context) + ")");
  } else if (interrupted) {
    die(cpu_limit_text(decimal(cpu_limit_ms_), context));
  } else if (contains_out_of_memory(failure.message)) {
    // Whole megabytes, rounded down: 33554432 bytes read "32 MB".
    die(memory_limit_text(std::to_string(shared_->config.memory_limit_bytes / 1048576)));
  } else if (failure.fatal && deadlines_) {
    die(engine_error_text(cut_bytes(failure.message, 200), context));
  } else if (auto d = shared_->current_delegate()) {
    // The place: in the script the context's evaluation number names (an error thrown by a
    // listener points into the inline script that defined it), else in the failing call's own.
    std::string at;
    std::string_view file = context;
    if (failure.evaluation != 0) {
      auto named = script_names_.find(failure.evaluation);
      // A number with no recorded name leaves the file empty, so the message goes out without a
      // place rather than with a line of the wrong script.
      file = named == script_names_.end() ? std::string_view() : std::string_view(named->second);
    }
    if (failure.position && !file.empty()) {
      at = " at " + std::string(file) + ":" + std::to_string(failure.position->line) + ":" +
           std::to_string(failure.position->column);
    }
    const std::string_view uncaught = in_promise ? "Uncaught (in promise) " : "Uncaught ";
    // The room for the place is taken off the limit first, so cutting a long message leaves the
    // place whole.
    const std::string text =
        cut_bytes(std::string(uncaught) + failure.message, kMaxLogBytes - at.size()) + at;
    d->on_log(*this, "error", text);
    d->on_diag(*this, zwidget_stream::diagnostics::kScriptError, text);
  }
}

void Engine::report(std::string_view kind, std::string_view text) {
  if (auto d = shared_->current_delegate()) d->on_diag(*this, kind, text);
}

// ---- Ticks ---------------------------------------------------------------------------------

void Engine::take_tick(std::string_view name, std::string_view payload) {
  if (dead_) return;
  if (!deadlines_) {
    early_ticks_.push_back({std::string(name), std::string(payload)});
    return;
  }
  if (name == "frame" && !visible_) {
    // Only the wish is kept, not the tick: set_visible_step asks the delegate for a new frame once
    // the widget shows.
    frame_pending_ = true;
    return;
  }
  run_tick(name, payload);
}

void Engine::settle_media(std::string_view seen) {
  if (auto d = shared_->current_delegate()) d->on_media_settled(*this, seen);
}

// Returns false only if the tick was put back among the deferred ones; flush_deferred stops on
// that. A tick that met a dead widget counts as done with, so it gives true.
bool Engine::run_tick(std::string_view name, std::string_view payload) {
  // A dead widget takes no tick.
  if (dead_) return true;
  // An activation tick runs as an "event" tick with its gesture.
  constexpr std::string_view kActivation = "activation:";
  if (name.size() >= kActivation.size() && name.substr(0, kActivation.size()) == kActivation) {
    int32_t gesture = read_gesture(name.substr(kActivation.size()));
    // Holds only while the nested tick runs. With consumed_activation_ at 4, gesture 5 counts and
    // a repeated 4 gives 0. A tick that the budgets put off is stored as "event", so its later run
    // carries no gesture.
    activation_ = (visible_ && gesture > consumed_activation_) ? gesture : 0;
    bool ran = run_tick("event", payload);
    activation_ = 0;
    return ran;
  }
  // The two budgets decide.
  double now = steady() * 1000;
  // Both budgets are asked even if the first refuses, because the flush time below needs both
  // answers.
  zw::CpuBudget::Decision d1 = cpu_budget_.decide(name, now);
  zw::CpuBudget::Decision d2 = main_budget_.decide(name, now);
  if (!d1.run || !d2.run) {
    // Endless throttling ends the widget.
    if (cpu_budget_.kill_after_ms() > 0 && cpu_budget_.throttled_since() >= 0) {
      // Throttling counts as lasting only if the last deferral is within one window. With a window
      // of 1000 ms, throttling since 5000 and now at 8000, a last deferral at 7500 gives a span of
      // 3000 ms; one at 6500 is too old and gives 0.
      double span = now - cpu_budget_.last_deferral() > cpu_budget_.window_ms()
                        ? 0
                        : now - cpu_budget_.throttled_since();
      if (span >= cpu_budget_.kill_after_ms()) {
        char seconds[64];
        std::snprintf(seconds, sizeof seconds, "%.1f", span / 1000);
        die(quota_kill_text(seconds, decimal(cpu_budget_.quota_ms()), decimal(cpu_budget_.window_ms()),
                            decimal(cpu_budget_.kill_after_ms())));
        return true;
      }
    }
    // Otherwise the tick waits.
    defer_tick(name, payload);
    stats_.deferrals += 1;
    // Counted per tick name since the last report, so deferrals between two reports show up in the
    // later one.
    deferral_counts_[std::string(name)] += 1;
    // At most one throttling report per second.
    if (now - last_throttle_report_ms_ >= 1000) {
      last_throttle_report_ms_ = now;
      // Names the budget that refused; if both did, it is the CPU budget.
      zw::CpuBudget& budget = d1.run ? main_budget_ : cpu_budget_;
      const std::string used = zw::CpuBudget::budget_used_text(
          budget.used(now), budget.quota_ms(), budget.window_ms(), d1.run);
      report(zwidget_stream::diagnostics::kCpuThrottled,
             zw::CpuBudget::deferral_text(deferral_counts_, used));
      deferral_counts_.clear();
    }
    // Flush once both budgets allow a run again.
    double u1 = d1.run ? 0 : d1.until_ms;
    double u2 = d2.run ? 0 : d2.until_ms;
    // Waits for the later of the two: 5200 ms and 5900 ms give a flush at 5.9 s. A budget that
    // already allows a run counts as 0.
    schedule_flush(std::max(u1, u2) / 1000);
    return false;
  }
  // The tick runs as a task.
  auto delegate = shared_->current_delegate();
  if (delegate) delegate->on_task_started(*this);
  if (dead_) {
    if (delegate) delegate->on_task_completed(*this);
    return true;
  }
  // Label, limit, per-task fields, deadlines.
  label_ = std::string(name);
  // The limit of this run comes with the budget's decision. It must be set before arm_deadlines,
  // which derives the deadlines from it, and report_failure puts it in the death text.
  cpu_limit_ms_ = d1.run_limit_ms;
  reset_task_fields();
  double cpu0 = cpu();
  arm_deadlines();
  // The dispatch, its promise jobs and the queued scripts.
  dispatch(name, payload);
  if (!dead_) run_jobs();
  if (!dead_) {
    run_script_loop();
    if (!dead_ && !query_limit_reason_.empty()) {
      die(zw::CpuBudget::query_limit_reason(query_limit_reason_, name));
    }
  }
  // Accounting, statistics, and the end of the task.
  account(cpu0);
  report_stats(false);
  if (delegate) delegate->on_task_completed(*this);
  return true;
}

// Keeps the queue from filling with repeats: a timer tick with an equal payload is stored once,
// and a newer frame replaces the payload of the waiting one at its old place. Other ticks are kept
// in order, repeats included.
void Engine::defer_tick(std::string_view name, std::string_view payload) {
  if (name == "timer") {
    for (const auto& t : deferred_ticks_) {
      if (t.name == "timer" && t.payload == payload) return;
    }
  } else if (name == "frame") {
    for (auto& t : deferred_ticks_) {
      if (t.name == "frame") {
        t.payload = std::string(payload);
        return;
      }
    }
  }
  deferred_ticks_.push_back({std::string(name), std::string(payload)});
}

void Engine::schedule_flush(double at_seconds) {
  // A flush that is due sooner stands. With one pending at 10.0 s, a wish for 10.4 s changes
  // nothing, while 9.8 s cancels and replaces it.
  if (flush_job_ && !flush_job_->cancelled() && at_seconds >= flush_at_) return;
  if (flush_job_) flush_job_->cancel();
  flush_at_ = at_seconds;
  // A time that has already passed gives a delay of 0, not a negative one.
  flush_job_ = self_.schedule(std::max(at_seconds - steady(), 0.0), [](zwidget_js::ThreadState& s) {
    static_cast<Engine&>(s).flush_deferred();
  });
}

void Engine::flush_deferred() {
  // Cancel the pending flush and take the deferred ticks.
  if (flush_job_) flush_job_->cancel();
  flush_job_.reset();
  flush_at_ = kInfinity;
  hidden_batch_at_ = 0;
  // Taken out first because run_tick may defer into deferred_ticks_ again while the loop goes
  // through the ticks.
  std::vector<Tick> taken = std::move(deferred_ticks_);
  deferred_ticks_.clear();
  // Until one is deferred again; it and the rest wait for the next flush, once each.
  for (size_t i = 0; i < taken.size(); ++i) {
    if (dead_) return;
    if (!run_tick(taken[i].name, taken[i].payload)) {
      // The refused tick has already put itself back, so the rest follow it in order: of A, B and
      // C with B refused, B and C wait. Going through defer_tick merges repeats with ticks that
      // came in meanwhile.
      for (size_t j = i + 1; j < taken.size(); ++j) defer_tick(taken[j].name, taken[j].payload);
      return;
    }
  }
}

void Engine::report_stats(bool force) {
  double now = steady();
  // At most one unforced report per 0.2 s. After a report at 10.00 s, a task at 10.05 s schedules
  // one for 10.25 s, and a task at 10.10 s finds it pending and adds none, so the last figures
  // still go out.
  if (!force && now - last_stats_at_ <= 0.2) {
    if (!stats_job_ || stats_job_->cancelled()) {
      stats_job_ = self_.schedule(0.2, [](zwidget_js::ThreadState& s) {
        auto& e = static_cast<Engine&>(s);
        // The running job lets go of its own handle first, so that report_stats does not cancel
        // the job it runs in.
        e.stats_job_.reset();
        e.report_stats(true);
      });
    }
    return;
  }
  last_stats_at_ = now;
  if (stats_job_) stats_job_->cancel();
  stats_job_.reset();
  // The memory is read as the report leaves, not kept from an earlier task: a widget that makes
  // garbage or holds data fast is a megabyte away from a sample of a second before. The read is
  // one counter and the element storage's size classes.
  if (!dead_ && context_) stats_.memory_bytes = context_->memory_used();
  if (auto d = shared_->current_delegate()) d->on_stats(*this, stats_);
}

// ---- Steps ---------------------------------------------------------------------------------

void Engine::set_data_step(const zwidget_sdk_policy::CheckedWidgetData& data) {
  if (dead_) return;
  Json object = Json::object(3);
  object.set("type", "data");
  put_widget_data(object, data);
  // Data set before the context exists waits in take_tick's queue and arrives after the boot,
  // leaving the boot payload as it was.
  take_tick("bridge", object.dump());
}

void Engine::safe_area_step(const WidgetSafeArea& area) {
  if (dead_) return;
  if (deadlines_) {
    WidgetSafeArea shown = shared_->config.context.profile ? area : WidgetSafeArea{};
    take_tick("deviceSafeArea", shown.json().dump());
  } else {
    // Stored unfiltered, since boot_payload makes the test for the profile surface itself.
    device_safe_area_ = area;
  }
}

void Engine::content_safe_area_step(const WidgetContentSafeArea& area) {
  if (dead_) return;
  if (deadlines_) {
    take_tick("safeArea", area.json().dump());
  } else {
    content_safe_area_ = area;
  }
}

void Engine::set_visible_step(bool visible) {
  // Only a change counts.
  if (dead_ || visible == visible_) return;
  visible_ = visible;
  if (visible) {
    // The spacing of background requests starts afresh; a parked request goes out.
    double now = steady();
    last_background_request_at_.reset();
    if (request_parked_ && parked_request_) {
      request_parked_ = false;
      last_background_request_at_ = now * 1000;
      // Moved out and emptied before send_request runs, so code reached from there finds nothing
      // parked.
      auto [data, id] = std::move(*parked_request_);
      parked_request_.reset();
      send_request(id, data, false);
    }
    // A "visibility" tick, then a frame that was asked for while hidden.
    if (deadlines_) run_tick("visibility", "{\"visible\":true}");
    // The visibility tick may have ended the widget, hence the test of dead_.
    if (frame_pending_ && !dead_) {
      frame_pending_ = false;
      if (auto d = shared_->current_delegate()) d->on_request_frame(*this);
    }
    // The ticks need not wait for their scheduled flush, but the budgets still decide on each and
    // may defer it again.
    if (!deferred_ticks_.empty()) flush_deferred();
  } else if (deadlines_) {
    // Before the boot no tick is needed, because boot_payload reads visible_.
    run_tick("visibility", "{\"visible\":false}");
  }
}

void Engine::charge_validator_step(double ms) {
  if (dead_) return;
  double now = steady() * 1000;
  // Validator time counts against the CPU budget and can so throttle later ticks, but the
  // statistics keep it apart from cpu_ms.
  cpu_budget_.record("validator", ms, now);
  stats_.validator_ms += ms;
  stats_.budget_used_ms = cpu_budget_.used(now);
  report_stats(false);
}

void Engine::answer_step(int64_t id, bool wallet_call, WidgetAnswer answer) {
  // A dead widget takes no answer.
  if (dead_) return;
  auto clear_flags = [this] {
    request_in_flight_ = false;
    request_parked_ = false;
    in_flight_by_tap_ = false;
  };
  std::string text;
  if (answer.unsupported) {
    // The client handles no requests: refuse.
    clear_flags();
    text = refusal_answer(id, zwidget_sdk_policy::kNotAllowed, "unsupported",
                          wallet_call
                              ? "wallet call refused: the client handles no wallet calls (onWallet)"
                              : "request refused: the client handles no requests (onRequest)");
  } else {
    // A failure code, a result that fails its checks, or the result.
    Json a = zwidget_sdk_policy::answer_json(id);
    // A code other than 0 wins over a result delivered with it.
    if (answer.code != 0) {
      clear_flags();
      std::string_view error = answer_error_text(answer.code, wallet_call);
      // Codes past 6 are no answer a host may give; the widget sees a plain failure.
      a.set("error", error.empty() ? zwidget_sdk_policy::kFailed : error);
    } else {
      // Stays empty when the host gave code 0 and no result; such an answer goes through the same
      // check as a text.
      std::optional<std::string_view> result;
      if (answer.result) result = *answer.result;
      auto checked = zwidget_sdk_policy::check_request_answer(result);
      if (!checked) {
        report(zwidget_sdk_policy::kAnswerRejected,
               "the answer's result is not text of at most 1024 bytes (UTF-8, no NUL); the "
               "widget gets INVALID_ANSWER");
        clear_flags();
        a.set("error", zwidget_sdk_policy::kInvalidAnswer);
      } else {
        double now = steady();
        // Must be read before clear_flags, which resets in_flight_by_tap_. Only an accepted result
        // sets the time; errors and refusals do not.
        if (in_flight_by_tap_) tap_answer_at_ = now * 1000;
        clear_flags();
        a.set("result", checked->result ? Json(*checked->result) : Json());
      }
    }
    text = a.dump();
  }
  // The widget hears of it in a "bridge" tick.
  take_tick("bridge", std::move(text));
}

std::string Engine::probe_step(std::string_view expression) {
  // Refuses while script is on the stack, so a probe from inside a report gets this text instead
  // of entering the context a second time.
  if (dead_ || context_busy_ || !context_) return "ERROR no runtime";
  // The wrapper catches what the expression throws, so 1+1 gives "2" and an unknown name gives
  // "THREW " with the error. An expression that does not parse breaks the wrapper too and comes
  // out as "ERROR ".
  std::string source = "(function(){ try { return String(" + std::string(expression) +
                       "); } catch (e) { return 'THREW ' + e; } })()";
  context_busy_ = true;
  ScriptOutcome out = context_->evaluate(source, false);
  context_busy_ = false;
  switch (out.kind) {
    case ScriptOutcome::Kind::Failed: return "ERROR " + out.failure.message;
    case ScriptOutcome::Kind::Number: return zwidget_json::number(out.number);
    case ScriptOutcome::Kind::Text: return out.text ? *out.text : std::string("undefined");
  }
  return "undefined";
}

}  // namespace zwidget_engine
