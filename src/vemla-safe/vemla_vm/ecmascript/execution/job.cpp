// Job execution: entering the job's realm, the per-kind work installed by its owning layer, and
// the termination that overrides a job's own outcome.

#include "vemla-safe/vemla_vm/ecmascript/execution/job.h"

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"

namespace vemla {

namespace {
constexpr bool payloads_fit_inline() {
  for (int k = 0; k < kJobKindCount; ++k) {
    if (job_payload_arity(static_cast<JobKind>(k)) > kMaxJobPayload) return false;
  }
  return true;
}
static_assert(payloads_fit_inline(), "a job kind's payload is larger than a job's inline slots");

// The job's realm is rooted like its payload: a collection between enqueue and run may renumber
// realms.
std::optional<Global> realm_root(Heap& heap, std::optional<Realm> realm) {
  if (!realm) return std::nullopt;
  return Global::record(heap, RecordRootTag::Realm, realm->id());
}
}  // namespace

Job::Job(Heap& heap, std::optional<Realm> realm, JobKind kind, std::span<const Value> payload)
    : heap_(&heap), realm_(realm_root(heap, realm)), kind_(kind) {
  if (payload.size() != job_payload_arity(kind)) engine_fault("job payload does not match its kind");
  for (Value v : payload) new (&payload_[count_++].root) Global(heap, v);
}

Job::Job(Heap& heap, std::optional<Realm> realm, JobKind kind, std::span<Global> payload)
    : heap_(&heap), realm_(realm_root(heap, realm)), kind_(kind) {
  if (payload.size() != job_payload_arity(kind)) engine_fault("job payload does not match its kind");
  for (Global& g : payload) new (&payload_[count_++].root) Global(std::move(g));
}

std::optional<Realm> Job::realm() const {
  if (!realm_ || !realm_->is_held()) return std::nullopt;
  return heap_->stamp(Realm::from_id(realm_->get_record(*heap_, RecordRootTag::Realm)));
}

Value Job::take(Heap& heap, size_t i) {
  if (i >= count_ || !payload_[i].root.is_held()) engine_fault("Invalid Global returned different type than expected");
  return payload_[i].root.take(heap);
}

uint32_t Job::take_record(Heap& heap, size_t i, RecordRootTag tag) {
  if (i >= count_ || !payload_[i].root.is_held()) engine_fault("Invalid Global returned different type than expected");
  return payload_[i].root.take_record(heap, tag);
}

Global Job::take_root(size_t i) {
  if (i >= count_ || !payload_[i].root.is_held()) engine_fault("Invalid Global returned different type than expected");
  return std::move(payload_[i].root);
}

Value Job::peek(const Heap& heap, size_t i) const {
  if (i >= count_ || !payload_[i].root.is_held()) engine_fault("Invalid Global returned different type than expected");
  return payload_[i].root.get(heap);
}

uint32_t Job::peek_record(const Heap& heap, size_t i, RecordRootTag tag) const {
  if (i >= count_ || !payload_[i].root.is_held()) return 0;
  const RootRepr repr = payload_[i].root.repr();
  if (!repr.is_slot()) return 0;
  const std::vector<HeapRootData>& globals = heap.roots().globals;
  if (repr.slot() >= globals.size()) return 0;
  const HeapRootData& d = globals[repr.slot()];
  return d.tag == static_cast<uint8_t>(tag) ? d.word : 0;
}

void Job::release() {
  for (size_t i = 0; i < count_; ++i) payload_[i].root.release(*heap_);
  clear_payload();
  if (realm_) realm_->release(*heap_);
}

JsResult<void> Job::run(Agent& agent, GcScope& gc) {
  if (ran_) engine_fault("a job ran twice");
  ran_ = true;
  // 0. A stopped script runs no more jobs: a job queued before the stop is dropped unrun, so no
  //    reaction or async continuation runs script code after it.
  if (agent.termination != TerminationReason::None) {
    release();
    return zw::Err(agent.termination_error());
  }
  // 1. If the job has a realm, run it there: push a realm-only context when the running
  //    context's realm differs.
  bool pushed = false;
  if (std::optional<Realm> realm = this->realm()) {
    if (agent.execution_context_stack().empty()) Agent::panic_corrupted_agent();
    if (agent.current_realm() != *realm) {
      agent.push_execution_context(ExecutionContext::realm_only(*realm));
      pushed = true;
    }
  }
  // 2. The kind's work. Its errors settle promises or re-queue cleanups; none is returned.
  JobHandlers::Handler handler = agent.job_handlers[kind_];
  if (!handler) engine_fault("a job kind without a handler ran");
  handler(agent, *this, gc);
  // 3. Leave the job's realm.
  if (pushed) agent.pop_execution_context();
  // Whatever roots the handler left are released with the job.
  release();
  // 4. A script being stopped stops here too, whatever the job's own outcome.
  if (agent.termination != TerminationReason::None) return zw::Err(agent.termination_error());
  return zw::Ok();
}

void JobQueue::push_back(Job&& job) {
  if (size_ == capacity_) {
    const size_t grown = capacity_ == 0 ? 16 : 2 * capacity_;
    std::unique_ptr<Cell[]> cells(new Cell[grown]);
    for (size_t i = 0; i < size_; ++i) {
      Cell& from = at(i);
      new (&cells[i].job) Job(std::move(from.job));
      from.job.~Job();
    }
    cells_ = std::move(cells);
    capacity_ = grown;
    head_ = 0;
  }
  new (&at(size_).job) Job(std::move(job));
  ++size_;
}

Job JobQueue::pop_front() {
  if (size_ == 0) engine_fault("a job taken from an empty queue");
  Cell& front = at(0);
  Job job(std::move(front.job));
  front.job.~Job();
  head_ = (head_ + 1) & (capacity_ - 1);
  --size_;
  return job;
}

const Job& JobQueue::front() const {
  if (size_ == 0) engine_fault("the front of an empty job queue");
  return at(0).job;
}

void JobQueue::clear() {
  while (size_ != 0) {
    Cell& front = at(0);
    front.job.~Job();
    head_ = (head_ + 1) & (capacity_ - 1);
    --size_;
  }
  head_ = 0;
}

JsResult<void> HostHooks::run_queued_jobs(Agent& agent, GcScope& gc) {
  if (in_place_) return zw::Ok();
  const bool outer = draining_;
  const size_t outer_contexts = drain_contexts_;
  draining_ = true;
  drain_contexts_ = agent.execution_context_stack().size();
  ++drain_depth_;
  JsResult<void> r = zw::Ok();
  while (r && !promise_jobs_.empty()) {
    Job job = promise_jobs_.pop_front();
    r = job.run(agent, gc);
  }
  --drain_depth_;
  draining_ = outer;
  drain_contexts_ = outer_contexts;
  return r;
}

}  // namespace vemla
