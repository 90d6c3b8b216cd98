/*
 * Runs scripts in one embedded engine and turns its results into script outcomes. A typical call
 * enters the context's memory account, runs the engine, leaves the account and passes the result
 * to finish. While script runs, the engine calls back into the host object, which runs registered
 * closures under the process account and answers interrupt polls. Both sides share the deadline
 * record, the stop flag and the host-call state: the host records a failure there, the next poll
 * stops the script, and finish reports and clears it. Compiled bundles live in a cache shared by
 * the whole process.
 */
#include "js/context/vemla_context.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>

#include "base/utf8.h"
#include "json/print.h"

namespace zwidget_js {

using vemla_embed::EmbedValue;
using vemla_embed::Error;
using vemla_embed::HostArg;
using vemla_embed::HostValue;

namespace {

constexpr std::string_view kCannotCreate = "the Vemla engine could not be created";
constexpr std::string_view kNoOomMode = "the Vemla engine did not take its out-of-memory mode";
constexpr size_t kMaxBundleSources = 4;

// The limit counts bytes: 64 pass and 65 do not. A digit is refused in first place, so "1a" fails
// while "_ok$" passes, and a byte of a non-ASCII character fails every range.
bool is_host_identifier(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  if (name[0] >= '0' && name[0] <= '9') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
    if (!ok) return false;
  }
  return true;
}

bool is_utf8(std::string_view bytes) { return zw::is_utf8(bytes); }

// The process-wide cache of bundles: per name at most four sources, each with its compiled
// script or none when it could not be compiled.
struct BundleEntry {
  std::string source;
  std::shared_ptr<const vemla_embed::CompiledScript> compiled;
};
struct BundleCache {
  std::mutex mutex;
  std::map<std::string, std::vector<BundleEntry>, std::less<>> entries;
};
BundleCache& bundle_cache() {
  // Allocated once and not freed, so no destructor at process exit can pull the cache from under
  // code that still uses it.
  static auto* cache = new BundleCache();
  return *cache;
}

}  // namespace

std::string error_message(const Error& error) {
  switch (error.kind()) {
    case Error::Kind::Interrupted:
    case Error::Kind::OutOfMemory:
      return error.display();
    default:
      return error.text();
  }
}

std::string host_argument_text(const HostArg& argument) {
  switch (argument.kind) {
    case HostArg::Kind::Text: {
      const size_t nul = argument.bytes.find('\0');
      return nul == std::string::npos ? argument.bytes : argument.bytes.substr(0, nul);
    }
    case HostArg::Kind::Number: {
      const double x = argument.number;
      // NaN has to be handled before the comparisons below, all of which are false for it. The
      // sign bit is the one way to tell the two spellings apart.
      if (std::isnan(x)) return std::signbit(x) ? "-nan" : "nan";
      if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
      // Below 1e15 a whole double fits int64_t exactly, so the cast loses nothing: 3.0 gives "3".
      // 2.5 fails the trunc test and 1e15 the range test, and both go to format_g.
      if (x == std::trunc(x) && std::fabs(x) < 1e15) {
        if (x == 0) return "0";
        return std::to_string(static_cast<int64_t>(x));
      }
      return zwidget_json::format_g(x, 17);
    }
    case HostArg::Kind::Undefined:
    case HostArg::Kind::Bytes:
      break;
  }
  return {};
}

// --- VemlaHost --------------------------------------------------------------------------------

HostValue VemlaHost::call(uint32_t host_index, std::vector<HostArg> arguments) {
  // 1. The whole call runs under the process account.
  zw::vemla_meter::Entered process = zw::vemla_meter::enter_process();
  HostCalls& calls = *calls_;
  // 2. An earlier failure: nothing runs.
  if (calls.host_failure != HostFailure::None) return HostValue::undefined();
  // 3. The closure.
  if (host_index >= calls.host_functions.size()) return HostValue::undefined();
  // 4. The arguments as texts.
  std::vector<std::string> texts;
  texts.reserve(arguments.size());
  for (const HostArg& a : arguments) {
    // The whole text is measured, before host_argument_text cuts it at a NUL. With a limit of
    // 1000, 1000 bytes pass and 1001 fail; a limit of 0 turns the check off.
    if (a.kind == HostArg::Kind::Text && limit_ != 0 && a.bytes.size() > limit_) {
      // The undefined returned here is just a placeholder for the engine. The recorded failure
      // makes later host calls return at once, makes should_interrupt answer true, and becomes the
      // outcome in finish.
      calls.host_failure = HostFailure::OutOfMemory;
      return HostValue::undefined();
    }
    texts.push_back(host_argument_text(a));
  }
  // The texts now hold all the closure needs, so the engine's argument copies are released before
  // it runs.
  arguments.clear();
  // 5. The call; a copy keeps the closure alive should it register another.
  HostFunction function = calls.host_functions[host_index];
  HostReply reply = function(texts);
  // 6. Failures and replies over the size limit.
  if (reply.kind == HostReply::Kind::Failed) {
    if (reply.out_of_memory) {
      calls.host_failure = HostFailure::OutOfMemory;
    } else {
      calls.host_failure = HostFailure::Failed;
      // finish puts "InternalError: " in front, so a reply of "boom" ends as "InternalError: host
      // function failed: boom".
      calls.failure_message = "host function failed: " + reply.bytes;
    }
    return HostValue::undefined();
  }
  // A failed reply has already returned, and the remaining kinds carry no bytes, so these three
  // are the ones to measure.
  const bool carries_bytes = reply.kind == HostReply::Kind::Text || reply.kind == HostReply::Kind::Bytes ||
                             reply.kind == HostReply::Kind::Throw;
  if (carries_bytes && limit_ != 0 && reply.bytes.size() > limit_) {
    calls.host_failure = HostFailure::OutOfMemory;
    return HostValue::undefined();
  }
  // 7. The reply for the engine.
  switch (reply.kind) {
    case HostReply::Kind::Undefined:
    case HostReply::Kind::Failed:
      return HostValue::undefined();
    case HostReply::Kind::Null:
      return HostValue::null();
    case HostReply::Kind::Text:
      if (is_utf8(reply.bytes)) return HostValue::text(std::move(reply.bytes));
      return HostValue::raw_text(std::move(reply.bytes));
    case HostReply::Kind::Number:
      return HostValue::of_number(reply.number);
    case HostReply::Kind::Bytes:
      return HostValue::of_bytes(std::move(reply.bytes));
    case HostReply::Kind::Throw:
      // A throw is an ordinary script exception: no host failure is recorded, so the script may
      // catch it and go on. Its message is made valid UTF-8 first.
      return HostValue::throw_range_error(zw::replace_ill_formed_utf8_bytes(reply.bytes));
  }
  return HostValue::undefined();
}

bool VemlaHost::should_interrupt() {
  // 1. The check runs under the process account.
  zw::vemla_meter::Entered process = zw::vemla_meter::enter_process();
  // 2. A recorded host failure stops the script.
  if (calls_->host_failure != HostFailure::None) return true;
  Deadlines& d = *deadlines_;
  // Relaxed order is enough because the flag publishes no other data. Nothing here clears it, so
  // once set it stops later scripts too.
  if (stop_->load(std::memory_order_relaxed)) {
    d.interrupted = true;
    return true;
  }
  // 3. The wall deadline.
  if (platform_->steady_seconds() > d.deadline) {
    d.interrupted = true;
    return true;
  }
  // 4-5. The CPU deadline, read only when one is set.
  if (d.cpu_deadline == std::numeric_limits<double>::infinity()) return false;
  // Minus infinity is tested first, so a forced stop does not depend on a clock reading.
  if (d.cpu_deadline == -std::numeric_limits<double>::infinity() || platform_->thread_cpu_seconds() > d.cpu_deadline) {
    d.interrupted = true;
    return true;
  }
  return false;
}

int32_t VemlaHost::local_time_zone_offset(int64_t epoch_seconds) {
  return zone_offsets_.offset_at(epoch_seconds, [this](int64_t seconds) {
    // The process account is entered just around the platform query, so whatever the platform
    // allocates for its own use is not charged to this context.
    zw::vemla_meter::Entered process = zw::vemla_meter::enter_process();
    return platform_->time_zone_offset(seconds);
  });
}

std::optional<uint64_t> VemlaHost::allocated_bytes() {
  // Slot 0 means the account got no slot in the meter and so has no figure of its own. A zero
  // reading is likewise reported as no figure, not as zero bytes used.
  if (account_->slot() == 0) return std::nullopt;
  const std::optional<uint64_t> bytes = account_->bytes();
  if (!bytes || *bytes == 0) return std::nullopt;
  return bytes;
}

void VemlaHost::for_the_process(const std::function<void()>& work) {
  zw::vemla_meter::Entered process = zw::vemla_meter::enter_process();
  work();
}

// --- VemlaContext -----------------------------------------------------------------------------

zw::Result<std::unique_ptr<VemlaContext>, ScriptFailure> VemlaContext::create(
    uint64_t memory_limit, size_t stack_size, std::shared_ptr<zwidget::EnginePlatform> platform) {
  // The constructor is private, so std::make_unique cannot reach it.
  std::unique_ptr<VemlaContext> context(new VemlaContext());
  // 1. The deadline record and the host-call state.
  context->deadlines_ = std::make_shared<Deadlines>();
  context->calls_ = std::make_shared<HostCalls>();
  // The realm image every engine copies belongs to the process, not to the first context.
  static const bool prepared = [] {
    // The initializer of a function-local static runs once, even when several threads create
    // contexts together. Entering the process account keeps the shared image off any single
    // context's bill.
    zw::vemla_meter::Entered process = zw::vemla_meter::enter_process();
    vemla_embed::Engine::prepare_shared_data();
    return true;
  }();
  (void)prepared;
  // 2. An account of its own.
  context->account_ = std::make_shared<const zw::vemla_meter::Account>();
  context->limit_ = memory_limit;
  // 3-4. The engine, created under the account.
  {
    zw::vemla_meter::Entered entered = context->account_->enter();
    // Host and context hold the same deadline, call, account and stop objects, so a deadline
    // changed through the context is seen at the host's next poll.
    auto host = std::make_shared<VemlaHost>(context->deadlines_, context->calls_, context->account_, std::move(platform),
                                            memory_limit, context->stop_);
    // For the 6 MiB stack size this passes 4718592 bytes, which is 4.5 MiB. Dividing before
    // multiplying keeps the product from overflowing.
    auto engine = vemla_embed::Engine::create(memory_limit, stack_size / 4 * 3, std::move(host));
    if (!engine) {
      std::string message = error_message(engine.error());
      return zw::Err(ScriptFailure{message.empty() ? std::string(kCannotCreate) : std::move(message), false});
    }
    context->engine_ = std::move(*engine);
    // 5. Running over the heap limit ends the script.
    if (!context->engine_->set_out_of_memory_fatal(true)) return zw::Err(ScriptFailure{std::string(kNoOomMode), false});
  }
  return context;
}

ScriptOutcome VemlaContext::finish(zw::Result<EmbedValue, Error> result) {
  // 1. A recorded host failure wins over the result.
  const HostFailure failure = calls_->host_failure;
  // Cleared on every path, since a failure left behind would stop the next script at its first
  // poll and make its host calls return undefined.
  calls_->host_failure = HostFailure::None;
  // The engine's own result is dropped here even if it succeeded, because script may have run on
  // with the placeholder undefined.
  if (failure == HostFailure::OutOfMemory) return ScriptOutcome::failed(std::string(vemla_embed::kOutOfMemoryText), true);
  if (failure == HostFailure::Failed) return ScriptOutcome::failed("InternalError: " + calls_->failure_message, true);
  // 2. The result.
  if (!result) {
    const Error& e = result.error();
    // The last argument of failed marks a fatal outcome. Exceptions and calls to something that is
    // not a function leave it false; interruption, out of memory, faults and refusals set it.
    switch (e.kind()) {
      case Error::Kind::Exception: {
        // An exception with no text, as from throw '', still needs a message to show.
        ScriptOutcome out = ScriptOutcome::failed(e.text().empty() ? "unknown error" : e.text(), false);
        out.failure.position = e.position();
        out.failure.evaluation = e.source();
        return out;
      }
      case Error::Kind::NotAFunction:
        return ScriptOutcome::failed(e.display(), false);
      case Error::Kind::Interrupted:
      case Error::Kind::OutOfMemory:
        return ScriptOutcome::failed(e.display(), true);
      case Error::Kind::Fault:
      case Error::Kind::Refused:
        return ScriptOutcome::failed("InternalError: " + e.text(), true);
    }
  }
  EmbedValue& v = *result;
  switch (v.kind) {
    case EmbedValue::Kind::Undefined:
      return ScriptOutcome::of_text(std::nullopt);
    case EmbedValue::Kind::Number:
      return ScriptOutcome::of_number(v.number);
    case EmbedValue::Kind::Text:
      // A text of exactly the limit passes; one byte more is reported as out of memory, with the
      // same wording as the engine's.
      if (limit_ != 0 && v.text.size() > limit_) return ScriptOutcome::failed(std::string(vemla_embed::kOutOfMemoryText), true);
      return ScriptOutcome::of_text(std::move(v.text));
  }
  return ScriptOutcome::of_text(std::nullopt);
}

ScriptOutcome VemlaContext::evaluate(std::string_view source, bool module) {
  // 1. Invalid UTF-8 is repaired byte by byte.
  std::string repaired;
  if (!is_utf8(source)) {
    // The view is pointed at the local string, which therefore has to outlive the engine call
    // below.
    repaired = repaired_utf8(source);
    source = repaired;
  }
  // 2-3. The evaluation under the account, then its outcome.
  zw::Result<EmbedValue, Error> result = [&] {
    // The guard ends with the lambda, so finish builds its strings after the account has been
    // left.
    zw::vemla_meter::Entered entered = account_->enter();
    return engine_->evaluate(source, module);
  }();
  ScriptOutcome out = finish(std::move(result));
  // Set after finish, so failed outcomes carry the count as well.
  out.evaluation = engine_->evaluation_count();
  return out;
}

// Returns true when the bundle ran from its compiled form and false when it ran from source. The
// bundle's own result value is dropped; an error means that it failed while running.
zw::Result<bool, ScriptFailure> VemlaContext::evaluate_bundle(std::string_view source, std::string_view name) {
  std::shared_ptr<const vemla_embed::CompiledScript> compiled;
  {
    // 1-4. The cache's entry for the source, compiled on first sight while there is room.
    BundleCache& cache = bundle_cache();
    // The lock is held through compilation, so two contexts meeting the same new source compile it
    // once. It is released before any script runs, and the shared pointer keeps the compiled form
    // alive.
    std::lock_guard lock(cache.mutex);
    auto it = cache.entries.find(name);
    if (it == cache.entries.end()) it = cache.entries.emplace(std::string(name), std::vector<BundleEntry>{}).first;
    std::vector<BundleEntry>& list = it->second;
    bool found = false;
    for (const BundleEntry& e : list) {
      // The whole text is compared, so a changed source under a known name gets an entry of its
      // own.
      if (e.source == source) {
        compiled = e.compiled;
        found = true;
        break;
      }
    }
    if (!found && list.size() < kMaxBundleSources) {
      if (is_utf8(source)) {
        auto made = vemla_embed::CompiledScript::compile(source);
        if (made) compiled = std::move(*made);
      }
      // A source that did not compile is stored too, with a null pointer, so it is not tried
      // again. It takes one of the name's four places and runs from source each time.
      list.push_back(BundleEntry{std::string(source), compiled});
    }
  }
  // 5. A compiled bundle runs from its compiled form.
  if (compiled) {
    zw::Result<EmbedValue, Error> result = [&] {
      zw::vemla_meter::Entered entered = account_->enter();
      return engine_->evaluate_compiled(*compiled, true);
    }();
    ScriptOutcome out = finish(std::move(result));
    if (!out.ok()) return zw::Err(std::move(out.failure));
    return true;
  }
  // 6. Otherwise from its source (invalid UTF-8 repaired byte by byte).
  std::string repaired;
  if (!is_utf8(source)) {
    repaired = repaired_utf8(source);
    source = repaired;
  }
  zw::Result<EmbedValue, Error> result = [&] {
    zw::vemla_meter::Entered entered = account_->enter();
    return engine_->evaluate_host_code(source);
  }();
  ScriptOutcome out = finish(std::move(result));
  if (!out.ok()) return zw::Err(std::move(out.failure));
  return false;
}

ScriptOutcome VemlaContext::call(std::string_view name, const std::vector<std::string>& arguments) {
  // 1. At most 64 arguments.
  if (arguments.size() > kMaxCallArguments) {
    return ScriptOutcome::failed("more than " + std::to_string(kMaxCallArguments) + " arguments to " + std::string(name),
                                 false);
  }
  // 2-3. The call under the account, then its outcome.
  zw::Result<EmbedValue, Error> result = [&] {
    zw::vemla_meter::Entered entered = account_->enter();
    return engine_->call_with_bytes(name, arguments);
  }();
  return finish(std::move(result));
}

bool VemlaContext::capture_global_function(std::string_view name) {
  zw::Result<bool, Error> captured = [&] {
    zw::vemla_meter::Entered entered = account_->enter();
    return engine_->capture_global_function(name);
  }();
  // The failure is taken and cleared as in finish, but its message is not reported: the caller
  // just sees false.
  const HostFailure failure = calls_->host_failure;
  calls_->host_failure = HostFailure::None;
  return failure == HostFailure::None && captured && *captured;
}

zw::Result<void, ScriptFailure> VemlaContext::register_function(std::string_view name, HostFunction function) {
  // 1. An identifier of 1 to 64 ASCII characters.
  if (!is_host_identifier(name)) return zw::Err(ScriptFailure{std::string(kBadHostName), false});
  // 2. The closure's position is its host index.
  const uint32_t index = static_cast<uint32_t>(calls_->host_functions.size());
  calls_->host_functions.push_back(std::move(function));
  // 3-4. The engine's global, under the account.
  zw::Result<void, Error> registered = [&] {
    zw::vemla_meter::Entered entered = account_->enter();
    return engine_->register_function(name, index, 2, false);
  }();
  if (!registered) {
    return zw::Err(ScriptFailure{"host function " + std::string(name) + ": " + error_message(registered.error()), false});
  }
  return zw::Ok();
}

uint64_t VemlaContext::memory_used() {
  zw::vemla_meter::Entered entered = account_->enter();
  return engine_->memory_used();
}

bool VemlaContext::has_pending_job() {
  zw::vemla_meter::Entered entered = account_->enter();
  return engine_->has_pending_job();
}

std::optional<ScriptOutcome> VemlaContext::run_pending_job() {
  zw::Result<bool, Error> ran = [&] {
    zw::vemla_meter::Entered entered = account_->enter();
    return engine_->run_pending_job();
  }();
  // No job was waiting. Callers can loop until this empty optional, since each job that ran gives
  // an outcome, failed or not.
  if (ran && !*ran) return std::nullopt;
  if (!ran) return finish(zw::Err(ran.error()));
  // The empty value stands for a job that ended normally; passing it through finish still brings
  // out a host failure recorded during the job.
  return finish(EmbedValue{});
}

UnhandledRejections VemlaContext::take_unhandled_rejections() {
  UnhandledRejections out;
  out.limit = vemla_embed::kMaxTrackedRejections;
  auto taken = [&] {
    zw::vemla_meter::Entered entered = account_->enter();
    return engine_->take_unhandled_rejections();
  }();
  if (!taken) {
    // When the engine cannot hand over its list, the reason for that becomes the one entry.
    out.failures.push_back(finish(zw::Err(taken.error())).failure);
    return out;
  }
  out.untracked = taken->untracked;
  for (const Error& e : taken->errors) {
    ScriptFailure f(e.text().empty() ? "unknown error" : e.text(), false);
    f.position = e.position();
    f.evaluation = e.source();
    out.failures.push_back(std::move(f));
  }
  // A host function's failure while a reason's text was read stops the context as anywhere.
  const ScriptOutcome after = finish(EmbedValue{});
  if (!after.ok()) out.failures.push_back(after.failure);
  return out;
}

std::string VemlaContext::debug_text() const {
  // Seventeen significant digits are enough to tell any two doubles apart.
  return "deadline=" + zwidget_json::format_g(deadlines_->deadline, 17) +
         ", cpu_deadline=" + zwidget_json::format_g(deadlines_->cpu_deadline, 17) +
         ", interrupted=" + (deadlines_->interrupted ? "true" : "false");
}

ContextFactory vemla_context_factory() {
  return [](uint64_t memory_limit, size_t stack_size, std::shared_ptr<zwidget::EnginePlatform> platform)
             -> zw::Result<std::unique_ptr<ScriptContext>, ScriptFailure> {
    auto made = VemlaContext::create(memory_limit, stack_size, std::move(platform));
    if (!made) return zw::Err(made.error());
    return std::unique_ptr<ScriptContext>(std::move(*made));
  };
}

BundleCacheCounts bundle_cache_counts() {
  BundleCache& cache = bundle_cache();
  std::lock_guard lock(cache.mutex);
  BundleCacheCounts counts;
  counts.names = cache.entries.size();
  // Entries without a compiled script count too, while sources turned away from a full list do
  // not.
  for (const auto& [name, list] : cache.entries) counts.entries += list.size();
  return counts;
}

}  // namespace zwidget_js
