#pragma once
// vemla_embed::Engine: one script engine (an agent with one realm) driven by an embedder. It
// evaluates scripts, calls global functions by name with byte-string arguments, keeps captured
// functions alive, runs queued promise jobs, binds host functions and reports memory; results
// come back as plain values (text, number or nothing), failures as an Error.
//
// Every operation that runs engine code goes through one run protocol (RunProtocol in
// engine.cpp): the hooks entered, the agent prepared (stack base, no termination, fresh poll
// countdowns, the over-limit flag), a realm context pushed and popped, kept WeakRef targets
// cleared. An engine fault anywhere inside poisons this engine for good: every later operation
// answers Fault with the same text, and the agent and its heap are gone. Nothing else unwinds
// out of an engine operation.
//
// An engine and everything it holds belong to the thread that made it; operations never nest.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/source_map.h"
#include "vemla-safe/vemla_embed/hooks.h"
#include "vemla-safe/vemla_embed/host.h"

namespace vemla::scripts {
class CompiledScript;
}

namespace vemla_embed {

// What a failing engine operation answers. X(Name, display prefix).
#define VEMLA_EMBED_ERROR_KINDS(X) \
  X(Exception)                     \
  X(NotAFunction)                  \
  X(Interrupted)                   \
  X(OutOfMemory)                   \
  X(Fault)                         \
  X(Refused)

class Error {
 public:
  enum class Kind : uint8_t {
#define VEMLA_EMBED_ERROR_ENUM(name) name,
    VEMLA_EMBED_ERROR_KINDS(VEMLA_EMBED_ERROR_ENUM)
#undef VEMLA_EMBED_ERROR_ENUM
  };
  Error() = default;
  static Error exception(std::string text) { return Error(Kind::Exception, std::move(text)); }
  static Error not_a_function(std::string name) { return Error(Kind::NotAFunction, std::move(name)); }
  static Error interrupted() { return Error(Kind::Interrupted, {}); }
  static Error out_of_memory() { return Error(Kind::OutOfMemory, {}); }
  static Error fault(std::string text) { return Error(Kind::Fault, std::move(text)); }
  static Error refused(std::string text) { return Error(Kind::Refused, std::move(text)); }

  Kind kind() const { return kind_; }
  // The carried text (the exception text, the function name, the fault or refusal text).
  const std::string& text() const { return text_; }
  // Where the error is in a source this engine evaluated: a syntax error's place, or the
  // statement an uncaught throw left from; nothing when unknown. `source()` is that evaluation's
  // number (the engine numbers its evaluate calls from 1, see Engine::evaluation_count).
  const std::optional<zw::LineColumn>& position() const { return position_; }
  uint32_t source() const { return source_; }
  void set_position(zw::LineColumn at, uint32_t source) {
    position_ = at;
    source_ = source;
  }
  // The raw place of an uncaught throw (a source code record id and a byte offset), which the
  // engine's run turns into the position before it answers.
  struct ThrownAt {
    uint32_t source_code = 0;
    uint32_t offset = 0;
  };
  const std::optional<ThrownAt>& thrown_at() const { return thrown_at_; }
  void set_thrown_at(std::optional<ThrownAt> at) { thrown_at_ = at; }
  // The display text: "name is not a function", "InternalError: interrupted",
  // "InternalError: out of memory", "engine fault: text", or the carried text.
  std::string display() const;

 private:
  Error(Kind k, std::string t) : kind_(k), text_(std::move(t)) {}
  Kind kind_ = Kind::Exception;
  std::string text_;
  std::optional<zw::LineColumn> position_;
  uint32_t source_ = 0;
  std::optional<ThrownAt> thrown_at_;
};

const char* error_kind_name(Error::Kind kind);

inline constexpr std::string_view kInterruptedText = "InternalError: interrupted";
inline constexpr std::string_view kOutOfMemoryText = "InternalError: out of memory";

// The value of an evaluation or call: nothing, a text (the string's stored WTF-8 bytes) or a
// number.
struct EmbedValue {
  enum class Kind : uint8_t { Undefined, Text, Number };
  Kind kind = Kind::Undefined;
  std::string text;
  double number = 0;
};

class Engine;

// A script compiled once and evaluated in any number of engines, on any thread. Read-only.
class CompiledScript {
 public:
  // Parses `source` as a classic script in a throwaway engine and exports it: Exception with the
  // syntax error text when it does not parse, Refused with the engine's refusal text when it
  // holds something a compiled script cannot carry.
  static zw::Result<std::shared_ptr<const CompiledScript>, Error> compile(std::string_view source);
  // Bytes the compiled form holds.
  size_t byte_size() const;

 private:
  explicit CompiledScript(std::shared_ptr<const vemla::scripts::CompiledScript> snapshot)
      : snapshot_(std::move(snapshot)) {}
  friend class Engine;
  std::shared_ptr<const vemla::scripts::CompiledScript> snapshot_;
};

class Engine {
 public:
  // An engine with a heap limit (0: none) and a native stack budget (0: the 1 MiB default),
  // reaching its embedder through `host`. The globals atob and btoa are defined.
  static zw::Result<std::unique_ptr<Engine>, Error> create(uint64_t memory_limit, uint64_t stack_budget,
                                                           std::shared_ptr<Host> host);
  // Makes the process-wide data every engine copies (the realm image) now, so that a host can
  // charge its memory to the process; the first create makes it otherwise.
  static void prepare_shared_data();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Evaluates UTF-8 source as a classic script (a module is refused: modules cannot be loaded
  // here). A script that does not parse answers its SyntaxError with the error's position. Each
  // call takes the next evaluation number (evaluation_count after it), which the positions of
  // later errors in its source name.
  zw::Result<EmbedValue, Error> evaluate(std::string_view source, bool module);
  // The number of evaluate calls made so far: the newest one's evaluation number.
  uint32_t evaluation_count() const { return static_cast<uint32_t>(evaluations_.size()); }
  // Instantiates the compiled script in this engine's realm and evaluates it. As host code, an
  // error its functions throw is placed as a native function's is: at the call from other code
  // that led into them, or nowhere.
  zw::Result<EmbedValue, Error> evaluate_compiled(const CompiledScript& script, bool host_code = false);
  // Evaluates UTF-8 source as a classic script of host code (as evaluate_compiled's).
  zw::Result<EmbedValue, Error> evaluate_host_code(std::string_view source);
  // Calls the captured function `name`, else the global property `name`, with this = undefined
  // and the byte strings as string arguments.
  zw::Result<EmbedValue, Error> call_with_bytes(std::string_view name, const std::vector<std::string>& arguments);
  zw::Result<EmbedValue, Error> call(std::string_view name, const std::vector<std::string>& arguments) {
    return call_with_bytes(name, arguments);
  }
  // Keeps the global function `name` callable by name even after the script deletes or replaces
  // the global; false (nothing captured) when the global is not a function.
  zw::Result<bool, Error> capture_global_function(std::string_view name);
  // Defines the global `name` as a host function calling the host with `host_index`.
  zw::Result<void, Error> register_function(std::string_view name, uint32_t host_index, uint32_t length, bool bytes);

  bool has_pending_job() const;
  // Runs the oldest queued promise job; false when there was none.
  zw::Result<bool, Error> run_pending_job();
  // The promises rejected with no handler that still have none, oldest first, each as the
  // Exception its reason would be if thrown, placed where the rejection came from; `untracked`
  // counts the rejections past kMaxTrackedRejections since the last call that still have no
  // handler, which are not listed. A listed promise counts as handled from then on.
  // The list is emptied. Reading a reason's text may run script: a stop there is the error.
  struct Rejections {
    std::vector<Error> errors;
    uint64_t untracked = 0;
  };
  zw::Result<Rejections, Error> take_unhandled_rejections();

  // The memory in use: the host's count, when it keeps one, with the element storage held
  // outside it; else the agent's heap size. 0 once faulted.
  uint64_t memory_used();
  zw::Result<void, Error> set_memory_limit(uint64_t bytes);
  zw::Result<void, Error> set_out_of_memory_fatal(bool fatal);
  zw::Result<void, Error> collect_garbage();

  bool is_faulted() const { return !state_; }
  // Poisons the engine: the state becomes faulted with `text`, the job queue is emptied and the
  // agent with its heap is dropped. A poisoned engine stays poisoned.
  void poison(std::string text);
  // Runs a panic inside the run protocol (tests of the fault path).
  zw::Result<void, Error> panic_for_tests(const char* message);

  struct State;

 private:
  friend class CompiledScript;
  Engine(std::shared_ptr<HookState> hooks, uint64_t memory_limit, uint64_t stack_budget);
  template <typename Work>
  auto run(Work&& work) -> decltype(work());
  Error fault_error() const { return Error::fault(fault_text_); }

  std::shared_ptr<HookState> hooks_;
  std::unique_ptr<State> state_;  // none once faulted
  std::string fault_text_;
  uint64_t memory_limit_ = 0;
  uint64_t stack_budget_ = 0;
  // The source code record of each evaluate call's source, in order (0: none was made).
  std::vector<uint32_t> evaluations_;
  // An uncaught throw's raw place as the position in an evaluated source (run's last step).
  void place_thrown(Error& error);
};

// "the engine panicked: " + the panic's text ("the engine panicked" without one).
std::string panic_message(const char* what);

}  // namespace vemla_embed
