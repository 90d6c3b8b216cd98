// Execution limits: the heap limit and collection budget, string caps, interrupt polling with
// sticky termination, and call depth. Every check runs before the allocation or call it guards,
// and none allocates except the error it returns.

#include <algorithm>
#include <utility>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"

namespace vemla {

namespace {

constexpr uint64_t kBudgetFloor = 0x40000;               // 256 KiB
constexpr uint64_t kHostBudgetFloor = 0x4000000;         // 256 KiB of host bytes x 256
constexpr uint64_t kMaxCollectionAllowance = 0x400000;   // 4 MiB
// The ceiling of the share that follows the live heap (half of it): a heap limit bounds the
// budget far below it (a quarter of the headroom); without one it bounds the garbage between two
// collections of a very large heap.
constexpr uint64_t kMaxLiveAllowance = 0x10000000;       // 256 MiB
constexpr uint64_t kScopedRootSlotBytes = 8;
constexpr uint64_t kScopedCollectionSlotBytes = 40;

uint64_t sat_add(uint64_t a, uint64_t b) { return a + b < a ? UINT64_MAX : a + b; }
uint64_t sat_mul(uint64_t a, uint64_t b) { return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b; }

constexpr std::string_view kTerminatedInterrupted = "Script terminated: interrupted";
constexpr std::string_view kTerminatedOutOfMemory = "Script terminated: out of memory";
constexpr std::string_view kOverHeapLimit = "Out of memory: allocation over the heap limit";
constexpr std::string_view kInvalidStringLength = "Invalid string length";

}  // namespace

uint64_t Agent::budget_with_limit(uint64_t budget) const {
  if (!heap_limit) return budget;
  uint64_t headroom = *heap_limit > measured_usage ? *heap_limit - measured_usage : 0;
  uint64_t candidate;
  if (memory_ratio) {
    // Half the headroom in the engine's own bytes, with a floor of 256 KiB of host memory.
    candidate = std::max(sat_mul(headroom, 256) / *memory_ratio / 2, kHostBudgetFloor / *memory_ratio);
  } else {
    candidate = std::max(headroom / 4, kBudgetFloor);
  }
  return std::min(budget, candidate);
}

void Agent::set_heap_limit(std::optional<uint64_t> limit) {
  heap_limit = limit;
  collection_budget = budget_with_limit(collection_allowance);
}

uint64_t Agent::heap_size() {
  if (std::optional<uint64_t> host = host_hooks_->allocated_bytes()) return sat_add(*host, element_bytes);
  uint64_t n = measured_usage;
  n = sat_add(n, heap_.heap_bytes());
  if (data_block_bytes >= 0) {
    n = sat_add(n, static_cast<uint64_t>(data_block_bytes));
  } else {
    const uint64_t back = static_cast<uint64_t>(-(data_block_bytes + 1)) + 1;
    n = n > back ? n - back : 0;
  }
  n = sat_add(n, external_bytes);
  n = sat_add(n, environments_.bytes_since_collection());
  n = sat_add(n, text_bytes_since_measure());
  n = sat_add(n, sat_mul(heap_.roots().scoped.capacity(), kScopedRootSlotBytes));
  n = sat_add(n, sat_mul(heap_.roots().collections.capacity(), kScopedCollectionSlotBytes));
  return n;
}

uint64_t Agent::memory_in_use() {
  if (std::optional<uint64_t> host = host_hooks_->allocated_bytes())
    return sat_add(*host, heap_.elements().held_bytes());
  return heap_size();
}

void Agent::set_out_of_memory_termination() {
  if (termination == TerminationReason::None) termination = TerminationReason::OutOfMemory;
  poll_countdown = 1;
}

JsError Agent::termination_error() const {
  return JsError::engine(ErrorKind::Error, termination == TerminationReason::OutOfMemory ? kTerminatedOutOfMemory
                                                                                        : kTerminatedInterrupted);
}

JsError Agent::throw_out_of_memory(std::string_view message) {
  if (out_of_memory_fatal && heap_limit) {
    set_out_of_memory_termination();
    return termination_error();
  }
  return JsError::engine(ErrorKind::RangeError, message);
}

JsError Agent::throw_stack_overflow() const {
  return JsError::engine(ErrorKind::RangeError, "Maximum call stack size exceeded");
}

JsResult<void> Agent::check_heap_limit(uint64_t n) {
  // 1. No limit, or nothing to allocate.
  if (!heap_limit || n == 0) return zw::Ok();
  const uint64_t limit = *heap_limit;
  // 2. The estimate after the allocation stays within the limit.
  const uint64_t projected = sat_add(heap_size(), n);
  if (projected <= limit) return zw::Ok();
  // 3. Only the garbage since the last measurement pushes it over: collect soon and allow.
  if (sat_add(measured_usage, n) <= limit) {
    collection_budget = 0;
    return zw::Ok();
  }
  // 4. Not far over (at most twice the limit) and already over at entry or fatal: collect soon.
  const bool far_over = limit < (1ull << 63) && projected > 2 * limit;
  if (n <= limit && !far_over && (entered_over_limit || out_of_memory_fatal)) {
    collection_budget = 0;
    return zw::Ok();
  }
  // 5. Out of memory.
  if (out_of_memory_fatal) {
    set_out_of_memory_termination();
    return zw::Err(termination_error());
  }
  return zw::Err(JsError::engine(ErrorKind::RangeError, kOverHeapLimit));
}

JsResult<void> Agent::check_allocation(uint64_t n) {
  if (n > kMaxAllocation) return zw::Err(JsError::engine(ErrorKind::RangeError, "Allocation too large"));
  return check_heap_limit(n);
}

void Agent::set_max_string_length(uint64_t units) {
  max_string_length_ = std::clamp(units, kMinStringLengthCap, kMaxStringLength);
}

JsResult<void> Agent::check_string_length(uint64_t length) {
  if (length >= max_string_length_) return zw::Err(JsError::engine(ErrorKind::RangeError, kInvalidStringLength));
  return check_allocation(length);
}

JsResult<void> Agent::check_string_size(uint64_t utf16_length, uint64_t byte_size) {
  if (utf16_length >= max_string_length_) return zw::Err(JsError::engine(ErrorKind::RangeError, kInvalidStringLength));
  return check_allocation(std::max(utf16_length, byte_size));
}

JsResult<void> Agent::check_concat_pair(uint64_t a, uint64_t b, std::optional<uint64_t> join_bytes) {
  // 1. Joining an empty string makes nothing new.
  if (a == 0 || b == 0) return zw::Ok();
  // 2. Small joins skip the limit test.
  const uint64_t total = sat_add(a, b);
  if (total <= kConcatSkipBytes) return zw::Ok();
  // 3. The string cap.
  if (total > max_string_length_ - 1) return zw::Err(JsError::engine(ErrorKind::RangeError, kInvalidStringLength));
  // 4. Against the limit itself.
  if (!heap_limit) return zw::Ok();
  if (total > *heap_limit) return zw::Err(throw_out_of_memory(kOverHeapLimit));
  // 5-6. What the join will allocate.
  const uint64_t bytes = join_bytes.value_or(total);
  if (bytes <= kConcatSkipBytes) return zw::Ok();
  return check_allocation(bytes);
}

JsResult<void> Agent::check_concat_lengths(std::span<const uint64_t> byte_lengths) {
  if (byte_lengths.size() == 2) return check_concat_pair(byte_lengths[0], byte_lengths[1]);
  uint64_t total = 0;
  for (uint64_t n : byte_lengths) total = sat_add(total, n);
  return check_string_length(total);
}

JsResult<void> Agent::check_call_depth() {
  // 1. More than 3500 contexts already on the stack.
  if (context_depth() > kMaxExecutionContexts) return zw::Err(throw_stack_overflow());
  // 2. The native stack below the host's entry.
  return check_native_stack();
}

bool Agent::should_terminate() {
  // 1. A fresh interval.
  poll_countdown = kPollInterval;
  interpreter_countdown = kPollInterval;
  // 2. Sticky: a stopped script stays stopped.
  if (termination != TerminationReason::None) {
    poll_countdown = 1;
    return true;
  }
  // 3. The host asks to stop.
  if (host_hooks_->check_interrupt()) {
    termination = TerminationReason::Interrupted;
    poll_countdown = 1;
    return true;
  }
  // 4. Within the limit.
  if (!heap_limit) return false;
  const uint64_t limit = *heap_limit;
  const uint64_t size = heap_size();
  if (size <= limit) return false;
  // 5. The measured usage.
  uint64_t usage = measured_usage;
  if (!host_hooks_->allocated_bytes()) {
    usage = sat_add(usage, sat_mul(heap_.roots().scoped.capacity(), kScopedRootSlotBytes));
    usage = sat_add(usage, sat_mul(heap_.roots().collections.capacity(), kScopedCollectionSlotBytes));
  }
  // 6. Far over: more than twice the limit counted. Only a built-in's own loop grows that far
  // past the collection a poll asks for (a script's loops reach a collection point first, and
  // every single allocation checks the limit), and it reaches no collection point before it
  // ends, so the bytes are held for real however many are garbage.
  bool out = limit < (1ull << 63) && size > 2 * limit;
  if (!out && !entered_over_limit) {
    // 7. Over after a measurement, or nothing allocated since: no collection would help.
    const bool nothing_new =
        heap_.heap_bytes() == 0 && data_block_bytes == 0 && external_bytes == 0 && text_bytes_since_measure() == 0;
    out = usage > limit || nothing_new;
  }
  if (!out) {
    // 8. Collect at the next collection point and re-measure.
    collection_budget = 0;
    return false;
  }
  // 9. Out of memory.
  set_out_of_memory_termination();
  return true;
}

bool Agent::collection_should_stop() {
  if (context_depth() == 0) return false;
  if (termination != TerminationReason::None) return true;
  if (!host_hooks_->check_interrupt()) return false;
  // Stopped as a poll stops it: sticky, and the next charge polls.
  termination = TerminationReason::Interrupted;
  poll_countdown = 1;
  return true;
}

JsResult<void> Agent::poll_interrupt_now() {
  if (should_terminate()) return zw::Err(termination_error());
  return zw::Ok();
}

namespace {

uint64_t keyed_collection_bytes(const KindRecords& k) {
  uint64_t sum = 0;
  for (size_t i = 0; i < k.maps.size(); ++i) {
    sum = sat_add(sum, record_charge::kMap + 8 * (k.maps.keys[i].capacity() + k.maps.values[i].capacity()) +
                           72 * uint64_t{k.maps.tables[i].group_count()});
  }
  for (size_t i = 0; i < k.sets.size(); ++i) {
    sum = sat_add(sum, record_charge::kSet + 8 * k.sets.keys[i].capacity() + 72 * uint64_t{k.sets.tables[i].group_count()});
  }
  return sat_add(sum, sat_mul(k.map_iterators.size() + k.set_iterators.size(), record_charge::kMapIterator));
}

// Suspended code (generators, async generators with their queues, pending async function
// bodies) with the interpreter state each keeps, and the promises and reactions they wait on.
uint64_t suspended_code_bytes(const KindRecords& k) {
  auto saved = [](const std::unique_ptr<SuspendedState>& s) -> uint64_t { return s ? s->bytes() : 0; };
  uint64_t sum = 0;
  for (const GeneratorRecord& g : k.generators) sum = sat_add(sum, record_charge::kGenerator + saved(g.suspended));
  for (const AsyncGeneratorRecord& g : k.async_generators) {
    sum = sat_add(sum, record_charge::kAsyncGenerator + saved(g.suspended) + sizeof(AsyncGeneratorRequest) * g.queue.size());
  }
  for (const AwaitReactionRecord& a : k.await_reactions) sum = sat_add(sum, record_charge::kAwaitReaction + saved(a.suspended));
  sum = sat_add(sum, sat_mul(k.promises.promises.capacity(), std::max<uint64_t>(record_charge::kPromise, sizeof(PromiseHeapData))));
  return sat_add(sum, sat_mul(k.promises.reactions.capacity(), std::max<uint64_t>(record_charge::kPromiseReaction, sizeof(SpilledPromiseReaction))));
}

// The records the sums above leave out, at their in-memory size: functions of every kind, arrays,
// errors, dates, proxies, views, iterators and the promise machinery's functions and groups; the
// environments with their binding tables; the global roots; and the jobs waiting in the host's
// queue. Without them a script that keeps closures, environments or queued reactions alive would
// be measured as holding almost nothing after every collection.
// A record vector holds its capacity: growth by doubling keeps up to twice the records' room.
template <typename V>
uint64_t records_of(const V& v) {
  return sat_mul(v.capacity(), sizeof(typename V::value_type));
}

uint64_t binding_bytes(const BindingMap& b) {
  constexpr uint64_t kBlockOverhead = 16;  // the C allocator's header of the columns' block
  uint64_t n = sat_mul(b.block_capacity(), sizeof(uint64_t) + sizeof(Binding));
  if (b.block_capacity() != 0) n = sat_add(n, kBlockOverhead);
  return n;
}

uint64_t environment_record_bytes(const Environments& env) {
  uint64_t sum = 0;
  for (const DeclarativeEnvironmentRecord& d : env.declarative) {
    sum = sat_add(sum, sizeof(DeclarativeEnvironmentRecord) + binding_bytes(d.bindings));
  }
  sum = sat_add(sum, records_of(env.function));
  sum = sat_add(sum, records_of(env.global));
  sum = sat_add(sum, records_of(env.object));
  sum = sat_add(sum, records_of(env.module));
  return sat_add(sum, records_of(env.private_));
}

uint64_t other_record_bytes(const KindRecords& k, const Environments& env, const Heap& heap, uint64_t queued_jobs) {
  uint64_t sum = 0;
  sum = sat_add(sum, sat_mul(k.arrays.size(), sizeof(ElementsVector) + sizeof(uint32_t) + sizeof(void*)));
  sum = sat_add(sum, records_of(k.dates));
  sum = sat_add(sum, records_of(k.errors));
  sum = sat_add(sum, records_of(k.primitive_objects));
  sum = sat_add(sum, records_of(k.proxies));
  sum = sat_add(sum, records_of(k.modules));
  sum = sat_add(sum, records_of(k.weak_sets));
  sum = sat_add(sum, sat_mul(k.finalization_registries.registrations.size(), record_charge::kFinalizationRegistry));
  sum = sat_add(sum, records_of(k.data_views));
  sum = sat_add(sum, records_of(k.typed_arrays));
  sum = sat_add(sum, records_of(k.builtin_functions));
  sum = sat_add(sum, records_of(k.bound_functions));
  sum = sat_add(sum, records_of(k.ecmascript_functions));
  sum = sat_add(sum, records_of(k.builtin_constructors));
  sum = sat_add(sum, records_of(k.array_iterators));
  sum = sat_add(sum, records_of(k.string_iterators));
  sum = sat_add(sum, records_of(k.reg_exp_string_iterators));
  sum = sat_add(sum, records_of(k.promises.resolving_functions));
  sum = sat_add(sum, records_of(k.promises.finally_functions));
  sum = sat_add(sum, records_of(k.promises.groups));
  sum = sat_add(sum, environment_record_bytes(env));
  sum = sat_add(sum, records_of(heap.roots().globals));
  return sat_add(sum, sat_mul(queued_jobs, sizeof(Job)));
}

// RegExps: the record, 2 bytes per unit of UTF-16 cache capacity, and each compiled program once
// however many clones of a literal share it.
uint64_t regexp_bytes(const KindRecords& k) {
  uint64_t sum = sat_mul(k.reg_exps.size(), record_charge::kRegExp);
  std::vector<std::pair<const void*, uint64_t>> programs;  // (program, its size)
  for (const RegExpRecord& r : k.reg_exps) {
    sum = sat_add(sum, sat_mul(r.utf16_units.capacity(), 2));
    if (r.matcher) programs.emplace_back(r.matcher.get(), r.charge);
  }
  std::sort(programs.begin(), programs.end());
  for (size_t i = 0; i < programs.size(); ++i) {
    if (i == 0 || programs[i].first != programs[i - 1].first) sum = sat_add(sum, programs[i].second);
  }
  return sum;
}

// The text bytes of the strings that survived the collection, charged as their creation was (a
// built string's 40, an owned text's length). The heap's own string byte counter only grows: it
// counts every string ever made, so a script that makes and drops text would end up measured over
// its limit with little alive.
uint64_t live_string_bytes(const Heap& heap) {
  uint64_t sum = 0;
  for (size_t i = 0; i < heap.string_count(); ++i) {
    const StringRecord& r = heap.string(HeapString::from_id(static_cast<uint32_t>(i + 1)));
    sum = sat_add(sum, r.form() == StringRecord::Form::Built ? 40 : r.len());
  }
  return sum;
}

}  // namespace

uint64_t Agent::environment_bytes() const { return environment_record_bytes(environments_); }

void Agent::recount_heap_size() {
  // 1. Fresh counters.
  entered_over_limit = false;
  data_block_bytes = 0;
  external_bytes = 0;
  // 2. The bytes the heap's records and texts hold.
  uint64_t sum = 0;
  sum = sat_add(sum, sat_mul(heap_.string_count(), sizeof(StringRecord)));
  sum = sat_add(sum, live_string_bytes(heap_));
  // The shared buffers of joined strings (a joined string's record counts 40 bytes above).
  sum = sat_add(sum, heap_.text_budget().live_bytes);
  string_bytes_at_measure = heap_.string_bytes();
  heap_.text_budget().bytes_since_collection = 0;
  sum = sat_add(sum, sat_mul(heap_.symbol_count(), sizeof(SymbolHeapData)));
  sum = sat_add(sum, sat_mul(heap_.number_count(), sizeof(double)));
  sum = sat_add(sum, sat_mul(heap_.shape_count(), sizeof(ObjectShapeRecord)));
  sum = sat_add(sum, sat_mul(heap_.object_count(), sizeof(ObjectRecord)));
  sum = sat_add(sum, sat_mul(heap_.weak_map_count(), sizeof(WeakMapRecord)));
  sum = sat_add(sum, sat_mul(heap_.weak_ref_count(), sizeof(WeakRefRecord)));
  // ArrayBuffers: 32 bytes a record and the bytes of every present block.
  sum = sat_add(sum, sat_mul(heap_.kinds().array_buffers.size(), record_charge::kArrayBuffer));
  sum = sat_add(sum, heap_.kinds().array_buffer_block_bytes);
  // Maps and Sets: the record, 8 bytes per capacity slot of each entry vector and 72 per index
  // group (what their appends were charged for in between); their iterators' records.
  sum = sat_add(sum, keyed_collection_bytes(heap_.kinds()));
  sum = sat_add(sum, suspended_code_bytes(heap_.kinds()));
  sum = sat_add(sum, regexp_bytes(heap_.kinds()));
  // The key-to-offset tables the collection dropped and lookups rebuild.
  sum = sat_add(sum, heap_.key_index().counted_bytes());
  // Array elements and ordinary objects' property values: the slot room of every element class
  // (a flat class's array, every separately grown vector's reservation). They grow in place
  // between collections, charged only as they grow: without them a collection would measure an
  // array of millions of slots, or a million objects' values, as nothing.
  sum = sat_add(sum, other_record_bytes(heap_.kinds(), environments_, heap_, host_hooks_->queued_job_count()));
  element_bytes = heap_.elements().held_bytes();
  sum = sat_add(sum, element_bytes);
  // 3. The host's count, when it keeps one, and the ratio between the two. The host counts its
  // own allocator; element storage is held outside it (the C allocator's blocks and page
  // mappings), so it is added.
  if (std::optional<uint64_t> host = host_hooks_->allocated_bytes()) {
    measured_usage = sat_add(*host, element_bytes);
    memory_ratio = std::clamp<uint64_t>(sat_mul(measured_usage, 256) / std::max<uint64_t>(sum, 1), 256, 4096);
  } else {
    measured_usage = sum;
    memory_ratio.reset();
  }
  // 4. The collection allowance: a floor that never shrinks and stays between 2 and 4 MiB, raised
  // to half the live bytes (the engine's own count, never above the measured usage). A collection
  // costs time in proportion to the live heap; with a fixed allowance a growing live heap (a long
  // promise chain, a large table) would be marked again every few MiB allocated: quadratic time
  // in its size. The floor is the allowance capped at 4 MiB: a larger one came from a measured
  // usage of over 8 MiB, which had raised the floor to 4 MiB.
  const uint64_t floor = std::max(std::min(collection_allowance, kMaxCollectionAllowance),
                                  std::min(measured_usage / 2, kMaxCollectionAllowance));
  const uint64_t live = std::min(sum, measured_usage);
  collection_allowance = std::max(floor, std::min(live / 2, kMaxLiveAllowance));
  // 5. The next budget.
  collection_budget = budget_with_limit(collection_allowance);
  heap_.set_cycle_bytes(collection_budget);
  // 6. Over the limit after a collection: the script ends at its next poll or collection point.
  if (heap_limit && measured_usage > *heap_limit) set_out_of_memory_termination();
}

}  // namespace vemla
