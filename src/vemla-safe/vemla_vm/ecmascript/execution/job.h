#pragma once
// Job: a queued promise job or finalization-registry cleanup. The promise operations (and the
// collector, for cleanups) make jobs and hand them to the host through its hooks; the host keeps
// them and runs each once, between script evaluations, with Job::run. A job's values stay
// reachable through Global roots until the job takes them, so a job runs exactly once.
//
// What each kind does (resolve a promise, call a thenable's then method, run a reaction, call a
// cleanup callback) belongs to the promise and finalization-registry layers: they install one
// handler per kind in the agent's JobHandlers. Job::run owns what is common to every kind: the
// realm context it runs in, and that a termination overrides whatever the job's work answered.

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/js_error.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla {

class Agent;

// X(Name, value, payload arity, payload description).
#define VEMLA_JOB_KINDS(X)                                                                   \
  X(Resolve, 0, 2, "the promise and the value it is resolved with")                          \
  X(ResolveThenable, 1, 3, "the promise, the thenable and its then method")                  \
  X(Reaction, 2, 2, "the reaction record and the argument")                                  \
  X(FinalizationCleanup, 3, 1, "the finalization registry")                                 \
  X(FirstReaction, 4, 1, "the settled promise whose first reaction (held in place) runs")                \
  X(AwaitValue, 5, 2, "the awaiting body (its await reaction record) and the value it awaited")       \
  X(AsyncGeneratorAwaitValue, 6, 2, "the awaiting async generator and the value it awaited")

enum class JobKind : uint32_t {
#define VEMLA_JOB_KIND_ENUM(name, value, arity, what) name = value,
  VEMLA_JOB_KINDS(VEMLA_JOB_KIND_ENUM)
#undef VEMLA_JOB_KIND_ENUM
};
inline constexpr int kJobKindCount = 7;
// The largest payload of any kind: a job keeps its roots inline, no heap vector per job.
inline constexpr size_t kMaxJobPayload = 3;

constexpr size_t job_payload_arity(JobKind k) {
  switch (k) {
#define VEMLA_JOB_KIND_ARITY(name, value, arity, what) \
  case JobKind::name:                                  \
    return arity;
    VEMLA_JOB_KINDS(VEMLA_JOB_KIND_ARITY)
#undef VEMLA_JOB_KIND_ARITY
  }
  return 0;
}
constexpr const char* job_kind_name(JobKind k) {
  switch (k) {
#define VEMLA_JOB_KIND_NAME(name, value, arity, what) \
  case JobKind::name:                                 \
    return #name;
    VEMLA_JOB_KINDS(VEMLA_JOB_KIND_NAME)
#undef VEMLA_JOB_KIND_NAME
  }
  return "unknown job kind";
}

class Job {
 public:
  // A job of `kind` with its payload values (job_payload_arity(kind) of them), rooted until taken.
  // `realm` is the realm the job runs in, or none for jobs that run in the current realm.
  Job(Heap& heap, std::optional<Realm> realm, JobKind kind, std::span<const Value> payload);
  // A job whose payload roots are made by the caller (record roots among them: a promise
  // reaction), job_payload_arity(kind) of them; the job takes them over.
  Job(Heap& heap, std::optional<Realm> realm, JobKind kind, std::span<Global> payload);
  Job(Job&& other) noexcept
      : heap_(other.heap_), realm_(std::move(other.realm_)), kind_(other.kind_), count_(other.count_), ran_(other.ran_) {
    for (size_t i = 0; i < count_; ++i) new (&payload_[i].root) Global(std::move(other.payload_[i].root));
    other.clear_payload();
  }
  Job& operator=(Job&&) = delete;
  Job(const Job&) = delete;
  // A job dropped without running (a host that discards cleanup jobs) releases its roots.
  ~Job() { release(); }

  JobKind kind() const { return kind_; }
  // The realm, read through its root (a collection may have renumbered it).
  std::optional<Realm> realm() const;
  // Takes payload value i (releasing its root). Taking one twice is a broken engine invariant.
  Value take(Heap& heap, size_t i);
  // Takes payload record i, which must be a root of `tag`.
  uint32_t take_record(Heap& heap, size_t i, RecordRootTag tag);
  // Takes payload root i still held: the caller owns it now and releases it.
  Global take_root(size_t i);
  // Reads payload value i, or record i of `tag` (0 for a root of another tag or one taken),
  // leaving it held.
  Value peek(const Heap& heap, size_t i) const;
  uint32_t peek_record(const Heap& heap, size_t i, RecordRootTag tag) const;
  bool has_run() const { return ran_; }

  // Runs the job: 1. enters the job's realm when it differs from the running one; 2. does the
  // kind's work (errors inside it settle promises or re-queue cleanup, they are not returned);
  // 3. leaves the realm again; 4. answers the termination error when the script is being
  // stopped, else ok. Running a job twice is a broken engine invariant.
  JsResult<void> run(Agent& agent, GcScope& gc);

 private:
  void release();
  // Ends the payload slots (their roots released or moved away before).
  void clear_payload() {
    for (size_t i = 0; i < count_; ++i) payload_[i].root.~Global();
    count_ = 0;
  }
  // One inline payload slot: a Global once constructed, raw storage before.
  union Slot {
    Slot() {}
    ~Slot() {}
    Global root;
  };
  Heap* heap_;
  std::optional<Global> realm_;
  JobKind kind_;
  // Slots [0, count_) hold the payload roots; a taken root stays in place, no longer held.
  Slot payload_[kMaxJobPayload];
  size_t count_ = 0;
  bool ran_ = false;
};

// A first-in first-out queue of jobs in one ring of slots that doubles when full: once it has
// grown to the longest queue seen, queuing and taking a job allocate nothing.
class JobQueue {
 public:
  JobQueue() = default;
  JobQueue(const JobQueue&) = delete;
  JobQueue& operator=(const JobQueue&) = delete;
  ~JobQueue() { clear(); }

  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  void push_back(Job&& job);
  // Takes the oldest job out (the queue must not be empty).
  Job pop_front();
  // The oldest job, left in the queue (the queue must not be empty).
  const Job& front() const;
  // Drops every job (each releases its roots).
  void clear();

 private:
  union Cell {
    Cell() {}
    ~Cell() {}
    Job job;
  };
  Cell& at(size_t i) { return cells_[(head_ + i) & (capacity_ - 1)]; }
  const Cell& at(size_t i) const { return cells_[(head_ + i) & (capacity_ - 1)]; }
  std::unique_ptr<Cell[]> cells_;
  // A power of two (or 0 before the first job).
  size_t capacity_ = 0;
  size_t head_ = 0;
  size_t size_ = 0;
};

// The per-kind work of jobs, installed by the layers that own each kind. A kind without a handler
// has no work yet: running such a job is a broken engine invariant.
struct JobHandlers {
  using Handler = void (*)(Agent& agent, Job& job, GcScope& gc);
  Handler handlers[kJobKindCount] = {};
  Handler& operator[](JobKind k) { return handlers[static_cast<size_t>(k)]; }
  Handler operator[](JobKind k) const { return handlers[static_cast<size_t>(k)]; }
};

// CleanupFinalizationRegistry's order over the `count` held values whose targets died: the last
// value first, then the others from the first on. `call` makes the callback's call for the value
// at one position of the list and answers whether it completed normally; at the first abrupt one
// the loop stops and the positions not yet passed (the failed one excluded) are answered, in
// their list order, for the caller to give back to the registry and re-queue.
template <typename Call>
std::vector<size_t> cleanup_finalization_order(size_t count, Call&& call) {
  if (count == 0) return {};
  std::vector<size_t> order;
  order.reserve(count);
  order.push_back(count - 1);
  for (size_t i = 0; i + 1 < count; ++i) order.push_back(i);
  for (size_t i = 0; i < order.size(); ++i) {
    if (!call(order[i])) return std::vector<size_t>(order.begin() + static_cast<ptrdiff_t>(i) + 1, order.end());
  }
  return {};
}

}  // namespace vemla
