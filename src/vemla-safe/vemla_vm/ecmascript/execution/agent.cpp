// The agent's lifecycle, execution contexts, realm roots and collection entry points.

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"

#include <atomic>

#include "vemla-safe/vemla_vm/hashing/hashing.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla {

namespace {

// The heap's out-of-memory handler: growth the allocator refused, also inside a collection,
// ends the widget's engine with its memory reason instead of the process.
[[noreturn]] void heap_out_of_memory(void*) { engine_fault("out of memory"); }

bool collection_stop_probe(void* agent) { return static_cast<Agent*>(agent)->collection_should_stop(); }

// Fresh Math.random words for a new agent: the process key's hash of (agents made so far, word
// index), so two agents of one process never start alike and no run repeats another.
void seed_math_random(uint64_t (&state)[2]) {
  static std::atomic<uint64_t> agents_made{0};
  const uint64_t n = agents_made.fetch_add(1, std::memory_order_relaxed);
  for (uint64_t i = 0; i < 2; ++i) {
    hashing::SipHasher13 h(hashing::process_random_state());
    h.write_u64(n);
    h.write_u64(i);
    state[i] = h.finish();
  }
  state[0] |= 1;
}

}  // namespace

Agent::Agent(AgentOptions options, HostHooks& hooks) : host_hooks_(&hooks), options_(options) {
  heap_.set_out_of_memory_handler(&heap_out_of_memory, this);
  heap_.set_collection_stop_probe(&collection_stop_probe, this);
  heap_.set_external_records(&environments_);
  heap_.roots().scoped.reserve(64);
  heap_.roots().collections.reserve(32);
  collection_allowance = std::max<uint64_t>(kInitialCollectionBudget, heap_.gc_threshold());
  seed_math_random(math_random_state);
}

Agent::~Agent() {
  // Queued jobs hold roots in this agent's heap; the host's hooks outlive the agent.
  host_hooks_->drop_queued_jobs();
}

void Agent::enter_from_host(uintptr_t native_stack_base) {
  if (!execution_context_stack_.empty() || deferred_contexts != 0) {
    engine_fault("host entry or realm rooting: the execution-context stack is not empty");
  }
  stack.set_base(native_stack_base);
  termination = TerminationReason::None;
  poll_countdown = kPollInterval;
  interpreter_countdown = kPollInterval;
  entered_over_limit = heap_limit && measured_usage > *heap_limit;
}

ExecutionContext Agent::pop_execution_context() {
  settle_contexts();
  if (execution_context_stack_.empty()) engine_fault("pop_execution_context: the execution-context stack is empty");
  ExecutionContext c = execution_context_stack_.back();
  execution_context_stack_.pop_back();
  return c;
}

Realm Agent::get_created_realm_root() { return pop_execution_context().realm; }

void Agent::panic_corrupted_agent() { engine_fault("Agent is corrupted"); }

ECMAScriptCodeEvaluationState& Agent::running_code_state() {
  ExecutionContext& c = running_execution_context();
  if (!c.ecmascript_code) engine_fault("the running execution context runs no ECMAScript code");
  return *c.ecmascript_code;
}

ScriptOrModule Agent::get_active_script_or_module() const {
  // 1. If the execution context stack is empty, return null.
  // 2. Let ec be the topmost execution context on the stack whose ScriptOrModule is not null.
  settle_contexts();
  for (auto it = execution_context_stack_.rbegin(); it != execution_context_stack_.rend(); ++it) {
    if (it->script_or_module) return it->script_or_module;
  }
  // 3. If no such execution context exists, return null.
  return {};
}

bool Agent::gc(GcScope& gc, std::span<Realm> realms) {
  // Held values of dead targets wait for cleanup only where the host runs cleanup jobs.
  heap_.kinds().finalization_cleanup_runs = host_hooks().runs_finalization_cleanup_jobs();
  // An abandoned cycle changed no record and no count: the meter keeps its last reading.
  if (!heap_gc(heap_, gc, realms)) return false;
  recount_heap_size();
  queue_finalization_cleanup_jobs();
  return true;
}

void Agent::queue_finalization_cleanup_jobs() {
  if (!heap_.kinds().finalization_cleanup_runs) return;
  // 1. In index order, each registry with waiting held values and no job pending gets its flag
  //    set and is noted.
  std::vector<uint32_t> noted;
  FinalizationRegistryColumns& f = heap_.kinds().finalization_registries;
  for (size_t i = 0; i < f.size(); ++i) {
    CleanupRecord& c = f.cleanup[i];
    if (c.waiting.empty() || c.job_pending) continue;
    c.job_pending = true;
    heap_.grow([&] { noted.push_back(static_cast<uint32_t>(i + 1)); });
  }
  // 2. Then, in the same order, each noted registry's job goes to the host.
  for (uint32_t id : noted) enqueue_finalization_cleanup_job(FinalizationRegistry::from_id(id));
}

void Agent::enqueue_finalization_cleanup_job(FinalizationRegistry registry) {
  const Realm realm = Realm::from_id(heap_.kinds().finalization_registries.cleanup[registry.id() - 1].realm);
  const Value payload[] = {Value::heap(ValueTag::FinalizationRegistry, registry.id())};
  host_hooks().enqueue_finalization_registry_cleanup_job(*this, Job(heap_, realm, JobKind::FinalizationCleanup, payload));
}

JsResult<uint32_t> Agent::next_private_name() {
  // A widget can evaluate class bodies in a loop until the identities run out: that is its memory
  // running out, not the engine breaking.
  if (private_name_counter == UINT32_MAX) return zw::Err(throw_out_of_memory("Out of memory: private names exhausted"));
  return private_name_counter++;
}

namespace {
Value string_value(Heap& heap, std::string_view text, bool is_static) {
  if (std::optional<Value> small = Value::try_from_str(text)) return *small;
  HeapString h = is_static ? heap.alloc_static(text) : heap.alloc_str(text);
  return Value::heap(ValueTag::String, h.id());
}

// The thrown value of an engine error: a new Error record of the kind holding the message, with
// no cause and no backing object (its prototype is the running realm's for the kind, found when
// script first looks).
Value new_error_object(Heap& heap, ErrorKind kind, Value message) {
  ErrorRecord r;
  r.message = message;
  r.kind = static_cast<uint8_t>(kind);
  return Value::heap(ValueTag::Error, records::create_error(heap, r).id());
}
}  // namespace

JsError Agent::create_exception_with_static_message(ErrorKind kind, std::string_view text) {
  JsError e = JsError::engine(kind, text);
  e.message_string = string_value(heap_, text, true);
  e.value = new_error_object(heap_, kind, e.message_string);
  return e;
}

JsError Agent::throw_exception(ErrorKind kind, std::string text) {
  JsError e = JsError::engine(kind, {});
  e.message_string = string_value(heap_, text, false);
  e.value = new_error_object(heap_, kind, e.message_string);
  return e;
}

JsError Agent::throw_exception_with_message(ErrorKind kind, Value message) {
  JsError e = JsError::engine(kind, {});
  e.message_string = message;
  e.value = new_error_object(heap_, kind, message);
  return e;
}

std::string Agent::error_message(const JsError& e) const {
  if (e.message_string.is_some()) return std::string(heap_.string_bytes(e.message_string));
  return std::string(e.message);
}

JsError Agent::throw_allocation_exception(AllocationFailureReason reason) {
  return create_exception_with_static_message(
      ErrorKind::RangeError,
      reason == AllocationFailureReason::CapacityOverflow
          ? "memory allocation failed because the computed capacity exceeded the collection's maximum"
          : "memory allocation failed because the memory allocator returned an error");
}

JsError Agent::throw_allocation_exception(AllocationFailure failure) {
  if (out_of_memory_fatal && heap_limit) {
    set_out_of_memory_termination();
    return termination_error();
  }
  return throw_allocation_exception(failure.reason);
}

JsResult<RealmRoot> GcAgent::root_realm(Realm realm) {
  if (!agent_.execution_context_stack_.empty()) {
    engine_fault("host entry or realm rooting: the execution-context stack is not empty");
  }
  size_t slot = 0;
  while (slot < realm_roots_.size() && realm_roots_[slot]) ++slot;
  if (slot >= kMaxRealmRoots) return zw::Err(realm_limit_error());
  if (slot == realm_roots_.size()) agent_.heap_.grow([&] { realm_roots_.push_back(realm); });
  else realm_roots_[slot] = realm;
  return static_cast<RealmRoot>(slot);
}

bool GcAgent::has_free_realm_root() const {
  if (realm_roots_.size() < kMaxRealmRoots) return true;
  for (Realm r : realm_roots_) {
    if (!r) return true;
  }
  return false;
}

void GcAgent::remove_realm(RealmRoot root) {
  if (root >= realm_roots_.size() || !realm_roots_[root]) engine_fault("Cannot remove a non-existing Realm");
  realm_roots_[root] = Realm{};
  while (!realm_roots_.empty() && !realm_roots_.back()) realm_roots_.pop_back();
}

Realm GcAgent::get_realm_by_root(RealmRoot root) const {
  if (root >= realm_roots_.size() || !realm_roots_[root]) engine_fault("Couldn't find Realm by RealmRoot");
  return realm_roots_[root];
}

void GcAgent::gc() {
  if (agent_.options().disable_gc) return;
  // Empty slots stay empty through the collection (the collector keeps 0 as none).
  GcScope scope = agent_.heap_.gc_scope();
  agent_.gc(scope, realm_roots_);
}

}  // namespace vemla
