#pragma once
// Agent: one instance of the script engine. Every engine operation takes it; it owns the heap,
// the execution-context stack, the limit state that keeps a hostile widget inside its memory,
// work and depth bounds, and the host's hooks. GcAgent owns an Agent with the table of realms
// the host keeps rooted across calls; it is the only engine object a host creates and holds.
//
// The fields every poll touches (both countdowns, the termination state, the native stack base
// and limit) sit together at the front, so a poll is one decrement and compare on one cache
// line; the host call, the usage estimate and error building are out of line (limits.cpp).
//
// Broken engine invariants here (a missing running context, a bad realm root) are engine faults
// (engine_fault.h): they end the widget's engine, never the helper process.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/result.h"
#include "base/stack_budget.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/typed_array/view_cache.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/argument_limit.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_records.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/execution_context.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/host_hooks.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/js_error.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla {

// Why the running script is being stopped; sticky until the host enters the engine again.
enum class TerminationReason : uint8_t { Interrupted = 0, OutOfMemory = 1, None = 2 };

struct AgentOptions {
  bool disable_gc = false;
  bool print_internals = false;
};

class Agent {
 public:
  static constexpr uint32_t kPollInterval = 0x800;
  static constexpr uint64_t kInitialCollectionBudget = 0x200000;
  static constexpr uint64_t kMaxAllocation = 0x80000000ull;
  // The string length cap in UTF-16 units (2^30): no string reaches it. An agent may hold a lower
  // cap (set_max_string_length), never under kMinStringLengthCap: joins of up to kConcatSkipBytes
  // skip the length test.
  static constexpr uint64_t kMaxStringLength = 0x40000000ull;
  static constexpr uint64_t kMinStringLengthCap = 0x10000;
  static constexpr uint64_t kConcatSkipBytes = 4096;
  static constexpr size_t kMaxExecutionContexts = 3500;

  Agent(AgentOptions options, HostHooks& hooks);
  Agent(const Agent&) = delete;
  Agent& operator=(const Agent&) = delete;
  ~Agent();

  // --- Poll state (hot) ------------------------------------------------------------------
  uint32_t poll_countdown = kPollInterval;
  uint32_t interpreter_countdown = kPollInterval;
  TerminationReason termination = TerminationReason::None;
  zw::StackBudget stack;  // no base yet: only the thread's stack end bounds the stack
  // Typed array element access: the last full looks at four views, and whether `length` reads
  // the realm's own getter (view_cache.h).
  typed_array::ViewCache view_cache;
  typed_array::LengthMemo length_memo;

  // Charges `units` of work; polls the host when the countdown runs out. One decrement and
  // compare on the fast path.
  JsResult<void> charge(uint32_t units = 1) {
    if (__builtin_expect(poll_countdown > units, 1)) {
      poll_countdown -= units;
      return zw::Ok();
    }
    poll_countdown = 1;
    return poll_interrupt_now();
  }

  // --- Limits (limits.cpp) ---------------------------------------------------------------
  void set_heap_limit(std::optional<uint64_t> limit);
  uint64_t heap_size();
  // The memory the agent holds at this moment, for reports: the host's count with the element
  // storage held now, when the host keeps a count (the heap size adds the storage held at the
  // last measurement); else the heap size.
  uint64_t memory_in_use();
  JsResult<void> check_allocation(uint64_t bytes);
  JsResult<void> check_heap_limit(uint64_t bytes);
  bool should_terminate();
  // Whether a collection running inside script is to give up its cycle: the script is stopping
  // already, or the host asks to stop it now (which stops it, as a poll would). A collection
  // outside script (the host's own, between runs) always runs to its end.
  bool collection_should_stop();
  JsResult<void> poll_interrupt_now();
  JsError termination_error() const;
  JsError throw_out_of_memory(std::string_view message);
  // This agent's string length cap: kMaxStringLength unless lowered. Only the paths that build
  // long strings read it.
  uint64_t max_string_length() const { return max_string_length_; }
  // Sets the cap, clamped to [kMinStringLengthCap, kMaxStringLength]: a lower cap reaches the
  // refusals of the length checks with small strings.
  void set_max_string_length(uint64_t units);
  JsResult<void> check_string_length(uint64_t length);
  JsResult<void> check_string_size(uint64_t utf16_length, uint64_t byte_size);
  // The join test for two strings of the given WTF-8 byte lengths; `join_bytes` is what the join
  // itself will allocate when that differs from their sum (a growable buffer's growth).
  JsResult<void> check_concat_pair(uint64_t left_bytes, uint64_t right_bytes,
                                          std::optional<uint64_t> join_bytes = std::nullopt);
  JsResult<void> check_concat_lengths(std::span<const uint64_t> byte_lengths);
  JsResult<void> check_call_depth();
  // The native stack part of the call-depth check alone: the stack pointer against the budget's
  // floor (the allowance below the host's entry, never past the thread's stack end).
  JsResult<void> check_native_stack() {
    if (__builtin_expect(stack.exhausted(), 0)) return zw::Err(throw_stack_overflow());
    return zw::Ok();
  }
  JsError throw_stack_overflow() const;
  void recount_heap_size();
  // The bytes the environment records and their binding tables hold, as the recount counts them.
  uint64_t environment_bytes() const;
  // Whether the collection budget is spent: the interpreter's collection point collects.
  bool collection_due() const {
    const uint64_t blocks = data_block_bytes > 0 ? static_cast<uint64_t>(data_block_bytes) : 0;
    return heap_.heap_bytes() + environments_.bytes_since_collection() + blocks + text_bytes_since_measure() >=
           collection_budget;
  }
  // The bytes of string texts made since the last measurement: flat strings' bytes and the
  // shared buffers of joined strings (their records alone are in the heap's byte count). A loop
  // that drops a new long string every turn is collected by these, and its garbage counts
  // towards the heap limit until it is.
  uint64_t text_bytes_since_measure() const {
    const uint64_t flat = heap_.string_bytes() - string_bytes_at_measure;
    const uint64_t joined = heap_.text_budget().bytes_since_collection;
    return flat + joined < flat ? UINT64_MAX : flat + joined;
  }

  // Host entry: what the embedding does before it runs script.
  void enter_from_host(uintptr_t native_stack_base);

  // --- Execution contexts ----------------------------------------------------------------
  // The interpreter's plain call frames do not push their callee's context at the call: the
  // innermost one's context is `deferred_top`, the outer ones' wait in their frame records, and
  // `deferred_contexts` counts them (always the innermost contexts). The cheap questions (realm,
  // strictness, environments, running function) read deferred_top; anything that needs the
  // contexts themselves (the stack, the running context, a push or pop) settles them first:
  // they are pushed in order, as the calls would have pushed them. The depth limit counts them.
  uint32_t deferred_contexts = 0;
  DeferredContext deferred_top;
  // Pushes the deferred contexts (installed by the interpreter, whose frames hold them).
  void (*settle_deferred_contexts)(Agent&) = nullptr;
  void settle_contexts() const {
    if (__builtin_expect(deferred_contexts != 0, 0)) settle_deferred_contexts(const_cast<Agent&>(*this));
  }
  // How many contexts run, the deferred ones included (what the 3500 limit counts).
  size_t context_depth() const { return execution_context_stack_.size() + deferred_contexts; }
  // The stack as it is, without settling: for the interpreter's frame push and pop only.
  std::vector<ExecutionContext>& unsettled_context_stack() { return execution_context_stack_; }

  void push_execution_context(ExecutionContext ctx) {
    settle_contexts();
    heap_.grow([&] { execution_context_stack_.push_back(ctx); });
  }
  ExecutionContext pop_execution_context();
  // Pops the running context and returns its realm (right after a realm was made).
  Realm get_created_realm_root();
  Realm current_realm() const {
    if (deferred_contexts != 0) return Realm::from_id(deferred_top.realm);
    return running_execution_context().realm;
  }
  // The running execution context; an empty stack is a broken engine invariant.
  const ExecutionContext& running_execution_context() const {
    settle_contexts();
    if (__builtin_expect(execution_context_stack_.empty(), 0)) panic_corrupted_agent();
    return execution_context_stack_.back();
  }
  ExecutionContext& running_execution_context() {
    settle_contexts();
    if (__builtin_expect(execution_context_stack_.empty(), 0)) panic_corrupted_agent();
    return execution_context_stack_.back();
  }
  // The code evaluation state of the running context; a context without code is a broken engine
  // invariant here (callers are running ECMAScript code).
  ECMAScriptCodeEvaluationState& running_code_state();
  Environment current_lexical_environment() {
    if (deferred_contexts != 0) return deferred_top.environment;
    return running_code_state().lexical_environment;
  }
  Environment current_variable_environment() {
    if (deferred_contexts != 0) return deferred_top.environment;
    return running_code_state().variable_environment;
  }
  PrivateEnvironment current_private_environment() {
    if (deferred_contexts != 0) return PrivateEnvironment::from_id(deferred_top.private_environment);
    return running_code_state().private_environment;
  }
  // The running context's LexicalEnvironment and VariableEnvironment, none for a context that runs
  // no code.
  Environment running_lexical_environment_or_none() const {
    if (deferred_contexts != 0) return deferred_top.environment;
    const ExecutionContext& c = running_execution_context();
    return c.ecmascript_code ? c.ecmascript_code->lexical_environment : Environment();
  }
  Environment running_variable_environment_or_none() const {
    if (deferred_contexts != 0) return deferred_top.environment;
    const ExecutionContext& c = running_execution_context();
    return c.ecmascript_code ? c.ecmascript_code->variable_environment : Environment();
  }
  void set_current_lexical_environment(Environment env) { running_code_state().lexical_environment = env; }
  void set_current_variable_environment(Environment env) { running_code_state().variable_environment = env; }
  void set_current_private_environment(PrivateEnvironment env) { running_code_state().private_environment = env; }
  // The strictness of the running code; a realm-only context runs no code and is sloppy.
  bool is_strict_mode() const {
    if (deferred_contexts != 0) return deferred_top.strict;
    const ExecutionContext& c = running_execution_context();
    return c.ecmascript_code && c.ecmascript_code->is_strict_mode;
  }
  // The running function object (the zero word for none).
  Value active_function_object() const {
    if (deferred_contexts != 0) return deferred_top.function;
    return running_execution_context().function;
  }
  // The ScriptOrModule of the innermost context that has one (GetActiveScriptOrModule).
  ScriptOrModule get_active_script_or_module() const;
  // Every context's handles, for the collector.
  std::vector<ExecutionContext>& execution_context_stack_mut() {
    settle_contexts();
    return execution_context_stack_;
  }
  // The one stop for an operation that needs the running context when there is none.
  [[noreturn]] static void panic_corrupted_agent();
  const std::vector<ExecutionContext>& execution_context_stack() const {
    settle_contexts();
    return execution_context_stack_;
  }

  // --- Errors ----------------------------------------------------------------------------
  // An engine error whose message is a static text. The message string is inline when the text
  // fits a short string, else the heap string the interning table already holds for the text,
  // else a new heap string record over the static text (not copied).
  JsError create_exception_with_static_message(ErrorKind kind, std::string_view text);
  JsError throw_exception_with_static_message(ErrorKind kind, std::string_view text) {
    return create_exception_with_static_message(kind, text);
  }
  // An engine error whose message is a built text (a new heap string holding it).
  JsError throw_exception(ErrorKind kind, std::string text);
  // An engine error whose message is a script string value.
  JsError throw_exception_with_message(ErrorKind kind, Value message);
  // The message text of an engine error (its script string, else its static text).
  std::string error_message(const JsError& e) const;
  // The shared cold error paths of the abstract operations and built-ins.
  JsError throw_index_out_of_range() { return create_exception_with_static_message(ErrorKind::RangeError, "Index is out of range"); }
  JsError throw_not_a_function() { return create_exception_with_static_message(ErrorKind::TypeError, "not a function"); }
  JsError throw_too_many_arguments() {
    return create_exception_with_static_message(ErrorKind::RangeError, kTooManyArgumentsText);
  }
  JsError throw_constructor_not_object() {
    return create_exception_with_static_message(ErrorKind::TypeError, "constructor property value is not an object");
  }
  JsError throw_species_not_constructor() {
    return create_exception_with_static_message(ErrorKind::TypeError, "species constructor is not a constructor");
  }
  // A failed memory reservation: the size computation overflowed, or the allocator failed.
  using AllocationFailureReason = vemla::AllocationFailureReason;
  JsError throw_allocation_exception(AllocationFailureReason reason);
  // Storage the heap could not obtain: with out-of-memory made fatal under a heap limit the
  // script ends ("Script terminated: out of memory"), else the RangeError for its reason.
  JsError throw_allocation_exception(AllocationFailure failure);

  // --- Collection ------------------------------------------------------------------------
  // A full collection from inside the engine; every realm is a root. Ignores disable_gc. Inside
  // script a stop request gives the cycle up while it marks (nothing moved, nothing recounted);
  // the script then stops at its next poll. False when the cycle was given up.
  bool gc(GcScope& gc, std::span<Realm> realms);
  // Hands the host a cleanup job for `registry` (whose job-pending flag the caller has set).
  void enqueue_finalization_cleanup_job(FinalizationRegistry registry);
  // Private-name identities; running out is the out-of-memory outcome.
  JsResult<uint32_t> next_private_name();

  Heap& heap() { return heap_; }
  Environments& environments() { return environments_; }
  const Environments& environments() const { return environments_; }
  const Heap& heap() const { return heap_; }
  HostHooks& host_hooks() { return *host_hooks_; }
  void* get_host_data() { return host_hooks_->host_data(); }
  // The per-kind work of Job::run, installed by the promise and finalization-registry layers.
  JobHandlers job_handlers;
  const AgentOptions& options() const { return options_; }

  // --- Limit state -----------------------------------------------------------------------
  std::optional<uint64_t> heap_limit;
  std::optional<uint64_t> memory_ratio;
  uint64_t measured_usage = 0;
  uint64_t string_bytes_at_measure = 0;  // the heap's running count of flat string bytes then
  uint64_t collection_budget = kInitialCollectionBudget;
  uint64_t collection_allowance = kInitialCollectionBudget;  // 2..4 MiB floor, or half the live bytes
  // Array-buffer data made since the last measurement, less what shrinking and detaching gave
  // back (signed: a buffer made before the measurement may shrink after it).
  int64_t data_block_bytes = 0;
  uint64_t external_bytes = 0;     // shared accounting record's byte counter
  // Element storage held at the last measurement: slot room lives in the C allocator's blocks and
  // page mappings, which a host's count of its own allocator does not see, so it is added to it.
  uint64_t element_bytes = 0;
  bool out_of_memory_fatal = false;
  bool entered_over_limit = false;
  bool kept_alive = false;
  // The interpreter's cache of the global environment's bindings; cleared when a global record
  // gains a declarative binding.
  bool global_binding_cache_valid = false;
  // Symbol.for's registry.
  GlobalSymbolRegistry global_symbol_registry;
  uint32_t private_name_counter = 0;
  uint32_t async_evaluation_counter = 0;
  // Math.random's xorshift128+ words: drawn once per agent from the process's keyed hash of a
  // count of created agents, the first word odd; only Math.random advances them.
  uint64_t math_random_state[2] = {1, 0};

 private:
  // After a collection: a cleanup job for each registry with waiting held values and none pending.
  void queue_finalization_cleanup_jobs();
  friend class GcAgent;
  HostHooks* host_hooks_;
  AgentOptions options_;
  uint64_t max_string_length_ = kMaxStringLength;
  Heap heap_;
  std::vector<ExecutionContext> execution_context_stack_;
  Environments environments_{heap_, execution_context_stack_, global_symbol_registry};
  void set_out_of_memory_termination();
  uint64_t budget_with_limit(uint64_t budget) const;
};

// The root of a realm the host keeps across calls: a slot index of the GcAgent's table.
using RealmRoot = uint8_t;

class GcAgent {
 public:
  static constexpr size_t kMaxRealmRoots = 256;

  GcAgent(AgentOptions options, HostHooks& hooks) : agent_(options, hooks) {
    realm_roots_.reserve(1);
    // Collections from inside the engine keep the rooted realms too.
    agent_.heap_.set_host_realm_roots(&realm_roots_);
  }

  Agent& agent() { return agent_; }
  // Roots `realm` in the first empty slot (appending one when none is empty). At most 256 realms
  // are rooted at once: the 257th is refused with the RangeError "Only up to 256 simultaneous
  // Realms are supported", an engine error without an Error object, which the host throws in
  // its own running realm (a test host's createRealm). Rooting while contexts are on the stack
  // breaks the host protocol: an engine fault.
  JsResult<RealmRoot> root_realm(Realm realm);
  // Whether root_realm would find a slot.
  bool has_free_realm_root() const;
  // root_realm's refusal of the 257th root.
  static JsError realm_limit_error() {
    return JsError::engine(ErrorKind::RangeError, "Only up to 256 simultaneous Realms are supported");
  }
  void remove_realm(RealmRoot root);
  Realm get_realm_by_root(RealmRoot root) const;
  size_t realm_root_slots() const { return realm_roots_.size(); }
  void set_heap_limit(std::optional<uint64_t> limit) { agent_.set_heap_limit(limit); }
  void set_max_string_length(uint64_t units) { agent_.set_max_string_length(units); }
  uint64_t heap_size() { return agent_.heap_size(); }
  uint64_t memory_in_use() { return agent_.memory_in_use(); }
  // A full collection whose realm roots are exactly the rooted realms; nothing with disable_gc.
  void gc();

 private:
  Agent agent_;
  std::vector<Realm> realm_roots_;  // empty handle = empty slot
};

}  // namespace vemla
