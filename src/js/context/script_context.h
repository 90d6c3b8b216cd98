#pragma once
// The script context a widget engine runs its script in, as an interface: evaluation of
// scripts, modules and trusted bundles, calls of a captured global function with text
// arguments, host functions that take texts and answer a HostReply, the promise-job pump, and
// the deadline record through which the owner stops running script.
//
// A context is created, used and dropped on one thread (its script thread). Every failure of
// an evaluation or call is a ScriptOutcome of kind Failed whose ScriptFailure says whether the
// script could have caught it: uncaught exceptions and refused calls are not fatal; interrupts,
// memory exhaustion, host-function failures and engine faults are, and their messages begin
// with "InternalError: ".

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/source_map.h"
#include "js/engine_platform.h"

namespace zwidget_js {

struct ScriptFailure {
  ScriptFailure() = default;
  ScriptFailure(std::string text, bool is_fatal) : message(std::move(text)), fatal(is_fatal) {}

  std::string message;
  bool fatal = false;
  // Where the failure is in a source the context evaluated (a syntax error, the statement an
  // uncaught throw left from), and the number of that evaluation (ScriptOutcome::evaluation);
  // no position when unknown; evaluation 0 from a context that does not number them (the
  // position is then in the failing evaluate call's own source).
  std::optional<zw::LineColumn> position;
  uint32_t evaluation = 0;
};

// The result of every evaluation and call: a text (none when the value was not a string), a
// number, or a failure.
struct ScriptOutcome {
  enum class Kind { Text, Number, Failed };
  Kind kind = Kind::Text;
  std::optional<std::string> text;
  double number = 0;
  ScriptFailure failure;
  // The number an evaluate call took (the context numbers them from 1; 0 for other calls and
  // contexts that do not number them), which later failures' positions name.
  uint32_t evaluation = 0;

  static ScriptOutcome of_text(std::optional<std::string> t) {
    ScriptOutcome o;
    o.text = std::move(t);
    return o;
  }
  static ScriptOutcome of_number(double x) {
    ScriptOutcome o;
    o.kind = Kind::Number;
    o.number = x;
    return o;
  }
  static ScriptOutcome failed(std::string message, bool fatal) {
    ScriptOutcome o;
    o.kind = Kind::Failed;
    o.failure = ScriptFailure(std::move(message), fatal);
    return o;
  }
  bool ok() const { return kind != Kind::Failed; }
};

// The promises rejected with no handler that have gained none by the time the owner asks (the
// end of a run of the job queue), oldest first: each failure's message is its reason's text and
// its position where the rejection came from. At most `limit` wait for a handler at once; the
// rejections past them are only counted in `untracked`. A fatal failure (the script stopped
// while a reason's text was read) ends the list.
struct UnhandledRejections {
  std::vector<ScriptFailure> failures;
  uint64_t untracked = 0;
  uint64_t limit = 0;
};

// The deadlines of the running task, shared by the context (which polls them at every interrupt
// check) and its owner (which arms them). Used only on the context's thread.
//
// At every interrupt poll the context stops the script when the steady clock is past
// `deadline`, or, unless `cpu_deadline` is +inf, the thread's CPU clock is past `cpu_deadline`;
// it then sets `interrupted`. A `cpu_deadline` of -inf stops the script at its next poll.
struct Deadlines {
  double deadline = std::numeric_limits<double>::infinity();      // steady-clock seconds
  double cpu_deadline = std::numeric_limits<double>::infinity();  // thread-CPU seconds
  bool interrupted = false;
};

// What a host function answers.
struct HostReply {
  enum class Kind { Undefined, Null, Text, Number, Bytes, Throw, Failed };
  Kind kind = Kind::Undefined;
  std::string bytes;  // Text, Bytes, Throw; Failed: the failure text (empty with `out_of_memory`)
  double number = 0;
  bool out_of_memory = false;  // Failed without a text

  static HostReply undefined() { return {}; }
  static HostReply null() { return {Kind::Null, {}, 0, false}; }
  static HostReply text(std::string t) { return {Kind::Text, std::move(t), 0, false}; }
  static HostReply of_number(double x) { return {Kind::Number, {}, x, false}; }
  static HostReply of_bytes(std::string b) { return {Kind::Bytes, std::move(b), 0, false}; }
  // The call throws a RangeError with this message.
  static HostReply throw_range_error(std::string m) { return {Kind::Throw, std::move(m), 0, false}; }
  // The host function failed; the running script stops at its next interrupt poll.
  static HostReply failed(std::string m) { return {Kind::Failed, std::move(m), 0, false}; }
  static HostReply failed_out_of_memory() { return {Kind::Failed, {}, 0, true}; }
};

// A host function: receives the call's arguments as texts (at most 8; strings cut at their
// first NUL, numbers as integer digits or %g text, everything else empty) and answers one reply.
// It runs on the context's thread inside a script call and must not call back into the context.
using HostFunction = std::function<HostReply(const std::vector<std::string>& arguments)>;

class ScriptContext {
 public:
  // At most this many arguments go to a call.
  static constexpr size_t kMaxCallArguments = 64;

  virtual ~ScriptContext() = default;

  // Evaluates source (made valid UTF-8 first) as a classic script or a module.
  virtual ScriptOutcome evaluate(std::string_view source, bool module) = 0;
  // Evaluates a trusted bundle under its name; true when a cached compiled copy ran. The
  // bundle's value is dropped. Its functions are the host's own code: an error they throw is
  // placed at the call from the widget's script that led into them, as a native function's.
  virtual zw::Result<bool, ScriptFailure> evaluate_bundle(std::string_view source,
                                                          std::string_view name) = 0;
  // Calls the global function captured under `name` with byte-string arguments (more than 64
  // fail, not fatal, without running anything).
  virtual ScriptOutcome call(std::string_view name, const std::vector<std::string>& arguments) = 0;
  // Captures the global function `name` for later calls; false when there is none.
  virtual bool capture_global_function(std::string_view name) = 0;
  // Registers a global host function of two parameters. The name must be an identifier of at
  // most 64 characters.
  virtual zw::Result<void, ScriptFailure> register_function(std::string_view name,
                                                            HostFunction function) = 0;
  // Bytes of memory the context uses.
  virtual uint64_t memory_used() = 0;
  virtual bool has_pending_job() = 0;
  // Runs the oldest pending promise job; none when there was none.
  virtual std::optional<ScriptOutcome> run_pending_job() = 0;
  // Takes the rejections no handler took so far.
  virtual UnhandledRejections take_unhandled_rejections() = 0;
  // The context's deadline record.
  virtual std::shared_ptr<Deadlines> deadlines() = 0;
};

// Creates a context with a heap limit in bytes (0 = none) and a native stack size in bytes, on
// the calling thread, which becomes the context's thread.
using ContextFactory = std::function<zw::Result<std::unique_ptr<ScriptContext>, ScriptFailure>(
    uint64_t memory_limit, size_t stack_size, std::shared_ptr<zwidget::EnginePlatform> platform)>;

// The factory engines use when their creator names none. Until a script engine registers one,
// it fails with kNoScriptEngine.
ContextFactory default_context_factory();
// Installs the process-wide default factory (once, before the first engine starts).
void set_default_context_factory(ContextFactory factory);
// Whether a script engine has installed the default factory.
bool has_default_context_factory();
inline constexpr std::string_view kNoScriptEngine = "this build has no script engine";

// The bytes made valid UTF-8: every byte that does not start a complete, valid sequence becomes
// its own U+FFFD.
std::string repaired_utf8(std::string_view bytes);

}  // namespace zwidget_js
