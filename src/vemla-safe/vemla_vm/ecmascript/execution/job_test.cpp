#include "vemla-safe/vemla_vm/ecmascript/execution/job.h"

#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/fault_of_for_tests.h"

namespace vemla {
namespace {

using testing_support::fault_of;

Value heap_text(Heap& heap, std::string_view text) { return Value::heap(ValueTag::String, heap.alloc_str(text).id()); }

// What the test handlers saw.
struct Seen {
  std::vector<uint32_t> realms;
  std::vector<std::string> values;
};
Seen* g_seen = nullptr;

void record_resolve(Agent& agent, Job& job, GcScope&) {
  g_seen->realms.push_back(agent.current_realm().id());
  Value a = job.take(agent.heap(), 0);
  Value b = job.take(agent.heap(), 1);
  g_seen->values.push_back(std::string(agent.heap().string_bytes(a)) + "/" + std::string(agent.heap().string_bytes(b)));
}

TEST(Job, RunsInItsRealmAndLeavesTheStackAsItWas) {
  HostHooks hooks;
  GcAgent ga({}, hooks);
  Agent& a = ga.agent();
  Seen seen;
  g_seen = &seen;
  a.job_handlers[JobKind::Resolve] = &record_resolve;
  GcScope gc = a.heap().gc_scope();
  a.push_execution_context(ExecutionContext::realm_only(Realm::from_id(1)));
  const Value payload[] = {Value::integer(1).is_some() ? heap_text(a.heap(), "a promise record") : Value(),
                           Value::try_from_str("v").value()};
  // Another realm: a context is pushed for the job and popped after it.
  Job other(a.heap(), Realm::from_id(2), JobKind::Resolve, payload);
  ASSERT_TRUE(other.run(a, gc));
  // The same realm, and no realm: nothing is pushed.
  Job same(a.heap(), Realm::from_id(1), JobKind::Resolve, payload);
  ASSERT_TRUE(same.run(a, gc));
  Job none(a.heap(), std::nullopt, JobKind::Resolve, payload);
  ASSERT_TRUE(none.run(a, gc));
  EXPECT_EQ(seen.realms, (std::vector<uint32_t>{2, 1, 1}));
  EXPECT_EQ(a.execution_context_stack().size(), 1u);
  EXPECT_EQ(seen.values.front(), "a promise record/v");
  // Running twice, taking a value twice, a realm job without a running context.
  EXPECT_EQ(fault_of([&] { (void)none.run(a, gc); }), "a job ran twice");
  Job again(a.heap(), std::nullopt, JobKind::Resolve, payload);
  (void)again.take(a.heap(), 0);
  EXPECT_EQ(fault_of([&] { (void)again.take(a.heap(), 0); }), "Invalid Global returned different type than expected");
  a.pop_execution_context();
  Job lost(a.heap(), Realm::from_id(1), JobKind::Resolve, payload);
  EXPECT_EQ(fault_of([&] { (void)lost.run(a, gc); }), "Agent is corrupted");
  Job unhandled(a.heap(), std::nullopt, JobKind::Reaction, payload);
  EXPECT_EQ(fault_of([&] { (void)unhandled.run(a, gc); }), "a job kind without a handler ran");
  g_seen = nullptr;
}

int g_cleanups = 0;

TEST(Job, TerminationOverridesASuccessfulJobAndStopsTheRest) {
  HostHooks hooks;
  GcAgent ga({}, hooks);
  Agent& a = ga.agent();
  g_cleanups = 0;
  a.job_handlers[JobKind::FinalizationCleanup] = [](Agent& agent, Job&, GcScope&) {
    // The second job's work stops the script.
    if (++g_cleanups == 2) agent.termination = TerminationReason::Interrupted;
  };
  GcScope gc = a.heap().gc_scope();
  const Value registry[] = {Value::undefined()};
  Job ok(a.heap(), std::nullopt, JobKind::FinalizationCleanup, registry);
  EXPECT_TRUE(ok.run(a, gc));
  Job stopping(a.heap(), std::nullopt, JobKind::FinalizationCleanup, registry);
  JsResult<void> r = stopping.run(a, gc);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, ErrorKind::Error);
  EXPECT_EQ(a.error_message(r.error()), "Script terminated: interrupted");
  // A job queued before the stop does not run after it.
  Job later(a.heap(), std::nullopt, JobKind::FinalizationCleanup, registry);
  r = later.run(a, gc);
  ASSERT_FALSE(r);
  EXPECT_EQ(a.error_message(r.error()), "Script terminated: interrupted");
  EXPECT_EQ(g_cleanups, 2);
}

TEST(Job, PayloadSurvivesCollectionsUntilTakenAndDroppedJobsReleaseRoots) {
  HostHooks hooks;
  GcAgent ga({}, hooks);
  Agent& a = ga.agent();
  Seen seen;
  g_seen = &seen;
  a.job_handlers[JobKind::Resolve] = &record_resolve;
  {
    const Value payload[] = {heap_text(a.heap(), "first long payload"), heap_text(a.heap(), "second long payload")};
    hooks.enqueue_promise_job(a, Job(a.heap(), std::nullopt, JobKind::Resolve, payload));
    // Garbage in between moves the payload strings down.
    (void)heap_text(a.heap(), "garbage that dies at the next collection");
    const Value payload2[] = {heap_text(a.heap(), "third long payload"), Value::try_from_str("x").value()};
    hooks.enqueue_promise_job(a, Job(a.heap(), std::nullopt, JobKind::Resolve, payload2));
  }
  const size_t strings_before = a.heap().string_count();
  ga.gc();
  a.push_execution_context(ExecutionContext::realm_only(Realm::from_id(1)));
  EXPECT_EQ(a.heap().string_count(), strings_before - 1);
  EXPECT_EQ(hooks.queued_job_count(), 2u);
  {
    GcScope gc = a.heap().gc_scope();
    ASSERT_TRUE(hooks.run_queued_jobs(a, gc));
  }
  EXPECT_EQ(seen.values, (std::vector<std::string>{"first long payload/second long payload", "third long payload/x"}));
  a.pop_execution_context();
  // Every root went with its job, also those of a job dropped unrun.
  {
    const Value payload[] = {heap_text(a.heap(), "dropped job payload")};
    hooks.enqueue_finalization_registry_cleanup_job(a, Job(a.heap(), std::nullopt, JobKind::FinalizationCleanup, payload));
  }
  const size_t held = a.heap().string_count();
  ga.gc();
  EXPECT_EQ(a.heap().string_count(), held - 4);
  g_seen = nullptr;
}

// Jobs keep their roots inline: a job made from the caller's roots, moved from the caller into
// the queue and out again, still holds them through a collection; a moved-from job releases
// nothing, a dropped one releases each root once, and a payload of the wrong size is refused.
TEST(Job, InlineRootsSurviveMovesAndCollectionsAndAreReleasedOnce) {
  HostHooks hooks;
  GcAgent ga({}, hooks);
  Agent& a = ga.agent();
  Seen seen;
  g_seen = &seen;
  a.job_handlers[JobKind::Resolve] = &record_resolve;
  {
    Global roots[] = {Global(a.heap(), heap_text(a.heap(), "caller rooted first")),
                      Global(a.heap(), heap_text(a.heap(), "caller rooted second"))};
    Job made(a.heap(), std::nullopt, JobKind::Resolve, roots);
    EXPECT_FALSE(roots[0].is_held());
    Job moved(std::move(made));
    hooks.enqueue_promise_job(a, std::move(moved));
    // Both moved-from jobs end here and must leave the queued job's roots alone.
  }
  (void)heap_text(a.heap(), "garbage that dies at the next collection");
  const size_t strings_before = a.heap().string_count();
  ga.gc();
  EXPECT_EQ(a.heap().string_count(), strings_before - 1);
  a.push_execution_context(ExecutionContext::realm_only(Realm::from_id(1)));
  {
    GcScope gc = a.heap().gc_scope();
    ASSERT_TRUE(hooks.run_queued_jobs(a, gc));
  }
  a.pop_execution_context();
  EXPECT_EQ(seen.values, (std::vector<std::string>{"caller rooted first/caller rooted second"}));
  // A job dropped unrun after a move releases its three roots once.
  {
    const Value payload[] = {heap_text(a.heap(), "dropped one"), heap_text(a.heap(), "dropped two"),
                             heap_text(a.heap(), "dropped three")};
    Job dropped(a.heap(), std::nullopt, JobKind::ResolveThenable, payload);
    Job kept(std::move(dropped));
  }
  const size_t held = a.heap().string_count();
  ga.gc();
  EXPECT_EQ(a.heap().string_count(), held - 5);
  // Payloads that do not match the kind are engine faults, whichever constructor made them.
  const Value one[] = {Value::undefined()};
  EXPECT_EQ(fault_of([&] { Job j(a.heap(), std::nullopt, JobKind::Reaction, one); }), "job payload does not match its kind");
  Global four[] = {Global(a.heap(), Value::undefined()), Global(a.heap(), Value::undefined()),
                   Global(a.heap(), Value::undefined()), Global(a.heap(), Value::undefined())};
  EXPECT_EQ(fault_of([&] { Job j(a.heap(), std::nullopt, JobKind::ResolveThenable, four); }),
            "job payload does not match its kind");
  for (Global& g : four) g.release(a.heap());
  g_seen = nullptr;
}

// The queue's ring: jobs come out in the order they went in when the ring wraps around and when
// it grows while wrapped (each job moved to the new ring with its roots), through collections;
// clearing releases the roots of the jobs left; taking from an empty queue is an engine fault.
TEST(Job, QueueKeepsOrderAcrossWrapAndGrowthAndClearReleasesRoots) {
  HostHooks hooks;
  GcAgent ga({}, hooks);
  Agent& a = ga.agent();
  Heap& heap = a.heap();
  JobQueue q;
  int pushed = 0;
  int popped = 0;
  auto push = [&] {
    const std::string text = "payload number " + std::to_string(pushed++);
    const Value payload[] = {heap_text(heap, text), Value::integer(pushed - 1)};
    q.push_back(Job(heap, std::nullopt, JobKind::Resolve, payload));
  };
  auto pop_and_check = [&] {
    Job j = q.pop_front();
    const Value text = j.take(heap, 0);
    const Value n = j.take(heap, 1);
    EXPECT_EQ(std::string(heap.string_bytes(text)), "payload number " + std::to_string(popped));
    EXPECT_EQ(n, Value::integer(popped));
    ++popped;
  };
  // Fill the first ring (16), take most of it, then wrap and grow past it twice.
  for (int i = 0; i < 10; ++i) push();
  for (int i = 0; i < 7; ++i) pop_and_check();
  for (int i = 0; i < 12; ++i) push();  // wraps: 15 queued in 16 slots
  (void)heap_text(heap, "garbage that dies at the next collection");
  ga.gc();
  for (int i = 0; i < 30; ++i) push();  // grows while wrapped, then again
  ga.gc();
  EXPECT_EQ(q.size(), 45u);
  while (q.size() > 3) pop_and_check();
  EXPECT_EQ(popped, pushed - 3);
  ga.gc();  // the payloads taken out are garbage now
  const size_t held = heap.string_count();
  q.clear();
  EXPECT_TRUE(q.empty());
  ga.gc();
  EXPECT_EQ(heap.string_count(), held - 3);
  EXPECT_EQ(fault_of([&] { (void)q.pop_front(); }), "a job taken from an empty queue");
  // The cleared ring takes jobs again.
  push();
  popped = pushed - 1;
  pop_and_check();
}

TEST(Job, FinalizationCleanupCallsTheLastValueFirstAndGivesBackTheRestOnThrow) {
  std::vector<size_t> calls;
  auto rest = cleanup_finalization_order(4, [&](size_t i) {
    calls.push_back(i);
    return true;
  });
  EXPECT_EQ(calls, (std::vector<size_t>{3, 0, 1, 2}));
  EXPECT_TRUE(rest.empty());
  calls.clear();
  rest = cleanup_finalization_order(4, [&](size_t i) {
    calls.push_back(i);
    return i != 0;
  });
  EXPECT_EQ(calls, (std::vector<size_t>{3, 0}));
  EXPECT_EQ(rest, (std::vector<size_t>{1, 2}));
  EXPECT_TRUE(cleanup_finalization_order(0, [](size_t) { return true; }).empty());
}

TEST(ErrorConstructors, StaticMessagesAreInlineOrTheInternedStringAndBuiltTextsAreNewStrings) {
  HostHooks hooks;
  GcAgent ga({}, hooks);
  Agent& a = ga.agent();
  // Up to 7 bytes: an inline string.
  JsError short_text = a.throw_exception_with_static_message(ErrorKind::TypeError, "7 bytes");
  EXPECT_EQ(short_text.message_string.tag(), ValueTag::SmallString);
  // Longer: the heap string the table already holds for the text, else a new one.
  Value interned = heap_text(a.heap(), "not a function");
  JsError same = a.throw_not_a_function();
  EXPECT_EQ(same.message_string, interned);
  EXPECT_EQ(same.kind, ErrorKind::TypeError);
  JsError fresh = a.throw_index_out_of_range();
  EXPECT_EQ(fresh.message_string.tag(), ValueTag::String);
  EXPECT_EQ(a.error_message(fresh), "Index is out of range");
  EXPECT_EQ(a.throw_index_out_of_range().message_string, fresh.message_string);

  struct Case {
    JsError error;
    ErrorKind kind;
    const char* text;
  };
  const Case cases[] = {
      {a.throw_too_many_arguments(), ErrorKind::RangeError, "Too many arguments in function call (only 65535 allowed)"},
      {a.throw_constructor_not_object(), ErrorKind::TypeError, "constructor property value is not an object"},
      {a.throw_species_not_constructor(), ErrorKind::TypeError, "species constructor is not a constructor"},
      {a.throw_allocation_exception(Agent::AllocationFailureReason::CapacityOverflow), ErrorKind::RangeError,
       "memory allocation failed because the computed capacity exceeded the collection's maximum"},
      {a.throw_allocation_exception(Agent::AllocationFailureReason::AllocatorError), ErrorKind::RangeError,
       "memory allocation failed because the memory allocator returned an error"},
      {a.throw_exception(ErrorKind::ReferenceError, std::string("x") + " is not defined"), ErrorKind::ReferenceError,
       "x is not defined"},
      {a.throw_exception_with_message(ErrorKind::SyntaxError, Value::try_from_str("oops").value()), ErrorKind::SyntaxError,
       "oops"},
      {a.throw_stack_overflow(), ErrorKind::RangeError, "Maximum call stack size exceeded"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error.kind, c.kind) << c.text;
    EXPECT_EQ(a.error_message(c.error), c.text);
    // The thrown value is an Error object of the kind holding the same message string; only
    // the stack overflow, which must not allocate, is made without one.
    if (c.error.is_engine_error()) {
      EXPECT_EQ(std::string(c.text), "Maximum call stack size exceeded");
      continue;
    }
    ASSERT_EQ(c.error.value.tag(), ValueTag::Error) << c.text;
    const ErrorRecord& r = a.heap().kinds().errors.at(c.error.value.heap_id() - 1);
    EXPECT_EQ(r.kind, static_cast<uint8_t>(c.kind)) << c.text;
    EXPECT_EQ(r.message, c.error.message_string) << c.text;
    EXPECT_FALSE(r.cause.is_some()) << c.text;
  }
  // Each call makes its own Error object.
  EXPECT_NE(a.throw_not_a_function().value, a.throw_not_a_function().value);
}

TEST(ErrorConstructors, StorageFailuresAreRangeErrorsOrTheOutOfMemoryTermination) {
  HostHooks hooks;
  GcAgent ga({}, hooks);
  Agent& a = ga.agent();
  JsError overflow = a.throw_allocation_exception(AllocationFailure::capacity_overflow());
  EXPECT_EQ(overflow.kind, ErrorKind::RangeError);
  EXPECT_EQ(a.error_message(overflow),
            "memory allocation failed because the computed capacity exceeded the collection's maximum");
  EXPECT_EQ(a.termination, TerminationReason::None);
  // Where out of memory is fatal (a widget under its heap limit) the script ends, and stays ended.
  a.out_of_memory_fatal = true;
  a.set_heap_limit(uint64_t{64} << 20);
  JsError fatal = a.throw_allocation_exception(AllocationFailure::allocator_error());
  EXPECT_EQ(a.error_message(fatal), "Script terminated: out of memory");
  EXPECT_TRUE(fatal.is_engine_error());
  EXPECT_EQ(a.termination, TerminationReason::OutOfMemory);
  EXPECT_FALSE(a.poll_interrupt_now().ok());
}

}  // namespace
}  // namespace vemla
