/*
 * Runs a script bundle in a context confined to one thread and lets other threads question it by
 * posting jobs there. A question is a job carrying a promise: it calls a glue function in the
 * context while the caller blocks on the future until an answer or a default comes back. The
 * context and the CPU sink are touched by jobs alone and need no lock; the Shared record holds
 * what both sides use. Creation has to finish before the first question, since it installs the
 * context and the stop flag that stop() sets.
 */
#include "engine/validator/validator.h"

#include <cmath>
#include <future>
#include <limits>

#include "js/context/vemla_context.h"
#include "stream/diagnostics.h"

namespace zwidget_engine {

using zwidget_js::ScriptOutcome;
using zwidget_js::VemlaContext;

// Each function looks __zwValidator up when called, so a missing member fails that one call and
// not the evaluation of the glue. nodeCount passes its value on unchanged, because node_count()
// wants a number and not a text.
const std::string_view kValidatorGlue =
    "globalThis.__v_processOps = (j) => __zwValidator.processOps(j);"
    "globalThis.__v_validateQuery = (j) => __zwValidator.validateQuery(j);"
    "globalThis.__v_validateListen = (j) => __zwValidator.validateListen(j);"
    "globalThis.__v_validatePreventDefault = (j) => __zwValidator.validatePreventDefault(j);"
    "globalThis.__v_validateAnim = (j) => __zwValidator.validateAnim(j);"
    "globalThis.__v_setTheme = (t) => __zwValidator.setTheme(t);"
    "globalThis.__v_rewriteMediaQuery = (q) => __zwValidator.rewriteMediaQuery(q);"
    "globalThis.__v_nodeCount = () => __zwValidator.nodeCount();"
    "globalThis.__v_markLoaded = () => { __zwValidator.markLoaded(); return ''; };"
    "globalThis.__v_create = (t) => { __zwValidator.create(t); return ''; };"
    "globalThis.__v_setPolicy = (p) => __zwValidator.setPolicy ? __zwValidator.setPolicy(p) : '';";

namespace {

constexpr std::string_view kThreadName = "widget.validator";
constexpr double kMinBootSeconds = 5;

// The validator thread's state.
struct ValidatorState final : zwidget_js::ThreadState {
  std::unique_ptr<VemlaContext> context;
  ValidatorCpuSink cpu_sink;
};

std::string default_if_empty(std::string text, std::string_view fallback) {
  return text.empty() ? std::string(fallback) : text;
}

}  // namespace

// What the owner's threads share with the validator thread.
struct TrustedValidator::Shared {
  // Guards stop_reason, which __diag writes on the validator thread and stopped() reads from
  // another.
  std::mutex mutex;
  std::string stop_reason;  // set once by the first "limit" report
  std::shared_ptr<ValidatorDiag> diag;
  std::shared_ptr<zwidget::EnginePlatform> platform;
  // Set by stop and drop, read at every interrupt poll of the validator's context.
  std::shared_ptr<std::atomic<bool>> stop_flag;
};

int32_t saturating_i32(double x) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for a value that
  // does not fit an int32_t.
  if (std::isnan(x)) return 0;
  if (x <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (x >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(x);
}

TrustedValidator::TrustedValidator(std::unique_ptr<zwidget_js::JsThread> thread, std::shared_ptr<Shared> shared)
    : thread_(std::move(thread)), shared_(std::move(shared)) {}

zw::Result<std::unique_ptr<TrustedValidator>, std::string> TrustedValidator::create(
    std::string theme, std::shared_ptr<const zw::SandboxResources> resources, std::shared_ptr<ValidatorDiag> diag,
    std::shared_ptr<zwidget::EnginePlatform> platform, std::optional<double> cpu_limit_ms) {
  // 1. The thread.
  auto thread = zwidget_js::JsThread::spawn(std::string(kThreadName), [](const zwidget_js::ThreadRef&) {
    return std::unique_ptr<zwidget_js::ThreadState>(new ValidatorState());
  });
  if (!thread) return zw::Err(thread.error());
  // 2. The shared record, with an empty stop reason.
  auto shared = std::make_shared<Shared>();
  shared->diag = std::move(diag);
  shared->platform = std::move(platform);
  // A flag of its own keeps the pointer valid until the initialisation job replaces it with the
  // context's.
  shared->stop_flag = std::make_shared<std::atomic<bool>>(false);
  // A limit of 500 ms gives max(0.5, 5) = 5 seconds, 8000 ms gives 8, and no limit counts as 0 and
  // gives 5.
  const double boot_seconds = std::max(cpu_limit_ms.value_or(0) / 1000, kMinBootSeconds);
  // 3. The initialisation job, waited for without a time-out.
  std::promise<std::string> reply;
  std::future<std::string> answer = reply.get_future();
  auto init = [shared, theme = std::move(theme), resources = std::move(resources), boot_seconds,
               reply = std::move(reply)](zwidget_js::ThreadState& s) mutable {
    auto& state = static_cast<ValidatorState&>(s);
    // Sends the job's one reply, "success" included; each path calls it once and ends, as a
    // promise accepts a single value.
    auto failed = [&](std::string text) { reply.set_value(std::move(text)); };
    // 1. The context.
    auto made = VemlaContext::create(zwidget_js::kValidatorMemoryLimit, zwidget_js::kScriptStackSize, shared->platform);
    if (!made) return failed(made.error().message);
    std::unique_ptr<VemlaContext> context = std::move(*made);
    // Stop and drop reach a running call through the context's stop flag.
    shared->stop_flag = context->stop_handle();
    // 2. __diag.
    std::weak_ptr<Shared> weak = shared;
    auto registered = context->register_function("__diag", [weak](const std::vector<std::string>& a) {
      std::shared_ptr<Shared> sh = weak.lock();
      if (!sh) return zwidget_js::HostReply::undefined();
      const std::string kind = a.size() > 0 ? a[0] : "";
      const std::string message = a.size() > 1 ? a[1] : "";
      if (kind == "limit") {
        // The lock ends with this block, so the sink below runs without it and may call stopped().
        std::lock_guard lock(sh->mutex);
        // The first reason wins: "first" followed by "second" leaves "first".
        if (sh->stop_reason.empty()) sh->stop_reason = message;
      }
      if (sh->diag && *sh->diag) (*sh->diag)(kind, message);
      return zwidget_js::HostReply::undefined();
    });
    if (!registered) return failed(registered.error().message);
    // 3. A bundle whose stamp does not fit is never evaluated.
    if (std::optional<std::string> refusal = zw::BundleStamp::refusal_of(*resources)) {
      if (shared->diag && *shared->diag)
        (*shared->diag)(zwidget_stream::diagnostics::kBundleMismatch, *refusal);
      // The context is kept without bundle or glue and creation still succeeds, so later calls
      // find no __v_ function, fail, and fall back to their defaults.
      state.context = std::move(context);
      return failed("success");
    }
    // 4. The bundle, under the boot deadline.
    auto deadlines = context->deadlines();
    deadlines->interrupted = false;
    deadlines->cpu_deadline = std::numeric_limits<double>::infinity();
    deadlines->deadline = shared->platform->steady_seconds() + boot_seconds;
    auto evaluated = context->evaluate_bundle(resources->validator, "validator-bundle.js");
    // Lifted before the glue and __v_create, so neither they nor later calls inherit the boot
    // deadline.
    deadlines->deadline = std::numeric_limits<double>::infinity();
    if (!evaluated) return failed(evaluated.error().message);
    // 5. The glue.
    ScriptOutcome glue = context->evaluate(kValidatorGlue, false);
    if (!glue.ok()) return failed(glue.failure.message);
    // 6. __v_create(theme).
    ScriptOutcome created = context->call("__v_create", {theme});
    if (!created.ok()) return failed(created.failure.message);
    // 7. Ready.
    state.context = std::move(context);
    failed("success");
  };
  std::unique_ptr<zwidget_js::JsThread> t = std::move(*thread);
  // 4. The reply.
  std::string text;
  if (!t->post(std::move(init))) {
    text = "JSThread widget.validator: stopped";
  } else {
    try {
      // If the job is destroyed without running, its promise breaks and get() throws future_error
      // instead of blocking forever.
      text = answer.get();
    } catch (const std::future_error&) {
      text = "JSThread widget.validator: stopped";
    }
  }
  if (text != "success") {
    t->quit();
    return zw::Err(std::move(text));
  }
  return std::unique_ptr<TrustedValidator>(new TrustedValidator(std::move(t), std::move(shared)));
}

TrustedValidator::~TrustedValidator() {
  // 1. A running call stops at its next poll; the context is dropped on its own thread.
  stop();
  // Waiting for this job keeps quit() from coming before the context is gone; a broken promise
  // only ends the wait.
  std::promise<void> done;
  std::future<void> dropped = done.get_future();
  if (thread_->post([done = std::move(done)](zwidget_js::ThreadState& s) mutable {
        static_cast<ValidatorState&>(s).context.reset();
        done.set_value();
      })) {
    try {
      dropped.get();
    } catch (const std::future_error&) {
    }
  }
  // 2. The thread ends.
  thread_->quit();
}

// Sets an atomic instead of posting a job, which would queue behind the very call it is to stop.
// The flag is not cleared again, so later calls are stopped too.
void TrustedValidator::stop() { shared_->stop_flag->store(true); }

// The round trip behind the text-valued operations. A failed script call, a result that is not
// text, a null context and a stopped thread all come back as an empty string, which most callers
// turn into a default. Only the script failure is also reported, as "validator-error".
std::string TrustedValidator::call(std::string_view function, std::optional<std::string> argument, bool timed) {
  std::promise<std::string> reply;
  std::future<std::string> answer = reply.get_future();
  auto job = [shared = shared_, name = std::string(function), argument = std::move(argument), timed,
              reply = std::move(reply)](zwidget_js::ThreadState& s) mutable {
    auto& state = static_cast<ValidatorState&>(s);
    const bool measured = timed && state.cpu_sink;
    const double before = measured ? shared->platform->thread_cpu_seconds() : 0;
    std::string result;
    if (state.context) {
      std::vector<std::string> arguments;
      if (argument) arguments.push_back(std::move(*argument));
      ScriptOutcome out = state.context->call(name, arguments);
      if (!out.ok()) {
        if (shared->diag && *shared->diag) (*shared->diag)("validator-error", name + ": " + out.failure.message);
      } else if (out.kind == ScriptOutcome::Kind::Text && out.text) {
        result = std::move(*out.text);
      }
    }
    // Charged before the reply, so the sink has run by the time the caller continues; failed calls
    // are charged too. A difference of 0.001 s is passed on as 1 ms.
    if (measured) state.cpu_sink((shared->platform->thread_cpu_seconds() - before) * 1000.0);
    reply.set_value(std::move(result));
  };
  if (!thread_->post(std::move(job))) return {};
  try {
    return answer.get();
  } catch (const std::future_error&) {
    return {};
  }
}

// The false leaves this call out of the CPU charge, and its answer is ignored.
void TrustedValidator::set_policy(std::string_view policy) { call("__v_setPolicy", std::string(policy), false); }
void TrustedValidator::mark_loaded() { call("__v_markLoaded", std::nullopt, false); }
std::string TrustedValidator::set_theme(std::string_view theme) {
  return default_if_empty(call("__v_setTheme", std::string(theme), false), "[]");
}
// An empty answer becomes "[]", so a failure reads as an empty list.
std::string TrustedValidator::process_ops(std::string_view ops) {
  return default_if_empty(call("__v_processOps", std::string(ops), true), "[]");
}
std::string TrustedValidator::validate_anim(std::string_view request) {
  return default_if_empty(call("__v_validateAnim", std::string(request), true), "[]");
}
std::string TrustedValidator::validate_listen(std::string_view registration) {
  return default_if_empty(call("__v_validateListen", std::string(registration), true), "[]");
}
std::string TrustedValidator::validate_prevent_default(std::string_view request) {
  return default_if_empty(call("__v_validatePreventDefault", std::string(request), true), "[]");
}
// nullopt stands for no answer; an empty text from the bundle counts as that too.
std::optional<std::string> TrustedValidator::validate_query(std::string_view query) {
  std::string answer = call("__v_validateQuery", std::string(query), true);
  if (answer.empty()) return std::nullopt;
  return answer;
}
std::string TrustedValidator::rewrite_media_query(std::string_view query) {
  return call("__v_rewriteMediaQuery", std::string(query), true);
}

// Has a job of its own because call() keeps texts only. A failed call or a result that is not a
// number, such as the text '12', gives 0, and a failure is not reported to the diagnostics sink.
int32_t TrustedValidator::node_count() {
  std::promise<int32_t> reply;
  std::future<int32_t> answer = reply.get_future();
  auto job = [reply = std::move(reply)](zwidget_js::ThreadState& s) mutable {
    auto& state = static_cast<ValidatorState&>(s);
    int32_t count = 0;
    if (state.context) {
      ScriptOutcome out = state.context->call("__v_nodeCount", {});
      if (out.kind == ScriptOutcome::Kind::Number) count = saturating_i32(out.number);
    }
    reply.set_value(count);
  };
  if (!thread_->post(std::move(job))) return 0;
  try {
    return answer.get();
  } catch (const std::future_error&) {
    return 0;
  }
}

// Answers from the shared record without a job, so it does not wait for a running call.
std::string TrustedValidator::stopped() {
  std::lock_guard lock(shared_->mutex);
  return shared_->stop_reason;
}

// Waits until the job has stored the sink, so a timed call made after this returns is measured. An
// empty function turns measuring off.
void TrustedValidator::set_cpu_sink(ValidatorCpuSink sink) {
  std::promise<void> installed;
  std::future<void> ack = installed.get_future();
  auto job = [sink = std::move(sink), installed = std::move(installed)](zwidget_js::ThreadState& s) mutable {
    static_cast<ValidatorState&>(s).cpu_sink = std::move(sink);
    installed.set_value();
  };
  if (!thread_->post(std::move(job))) return;
  try {
    ack.get();
  } catch (const std::future_error&) {
  }
}

}  // namespace zwidget_engine
