#pragma once
// SuspendedVm: the interpreter state of code stopped at a suspension point (a yield or an await),
// kept between the suspension and the one resumption that consumes it, and the three ways to
// resume it: with a value, with a return completion and with a thrown error.
//
// A suspension only happens in the frame the Vm was entered with (generators are never called
// inline), so the record never holds inline frames. Each vector is shrunk to max(8, 2n) entries
// when it is saved, so an idle generator keeps little more than its live values; a resumption
// moves the vectors back into a Vm and returns the value stack to the agent's pool when the run
// completes.
//
// Layout: the value stack is kept in place; the four lists a suspension seldom holds (references,
// iterator records, exception handlers, the call's argument list) live in one side record that
// exists only while one of them has entries. An idle generator suspended outside any for-of or
// try pays one pointer for them instead of four vectors (64 bytes instead of 152 for the record).

#include <cstdint>
#include <memory>
#include <vector>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/cold.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace vemla::bytecode {

class SuspendedVm {
 public:
  // The saved lists that are usually empty at a suspension point.
  struct Lists {
    std::vector<Reference> reference_stack;
    std::vector<VmIteratorRecord> iterator_stack;
    std::vector<ExceptionHandler> exception_handler_stack;
    std::vector<Value> arguments;
  };

  // The instruction after the suspension point.
  uint32_t ip = 0;
  Environment this_memo_environment;
  std::vector<Value> stack;
  // None while all four lists are empty.
  std::unique_ptr<Lists> lists;
  Value this_memo;
  // The store whose executable the state belongs to (not a heap record).
  ExecutableStore* store = nullptr;
  // Whether the code stopped at an Await (set by each suspension through take; the inline
  // yields of generator frames leave it clear, as only generators that never await run inline):
  // only a resumption from an Await can be at the Yield of an async generator's yield.
  bool at_await = false;

  // Takes the state of `vm`, stopped at depth 0 with `ip` past the suspension point; the Vm's
  // vectors are left empty. `at_await`: the suspension point is an Await.
  static std::shared_ptr<SuspendedVm> take(Agent& agent, Vm& vm, bool at_await = false);

  // Keeps `s`, emptied by its resumption and held nowhere else, as the agent's spare for the
  // next take (anything else is simply dropped).
  static void recycle(Agent& agent, std::shared_ptr<SuspendedVm> s);

  // The bytes the record and its saved vectors hold (what a suspension charges to the heap).
  uint64_t bytes() const;

  // Resumption with a value: the value is the result of the suspended yield.
  ExecutionResult resume(Agent& agent, GcScope& gc, Executable executable, Value value);
  // Resumption with a value in `vm`, an empty Vm the caller keeps for such runs and registers
  // nowhere: the saved vectors are swapped into it for the run and back when it ends, so the
  // values stay in this record's own storage and nothing is copied. A yield of the run leaves
  // the state in `vm` (suspends_in_place) and this record takes it back; after a return or a
  // throw the record holds what the run left, for the caller to drop. `vm` is empty again after.
  ExecutionResult resume_in_place(Agent& agent, GcScope& gc, Vm& vm, Executable executable, Value value);
  // Resumption with a value at a Yield (an async generator's `yield v` resumed from its await of
  // v): the Yield only hands the result register over, so the state yields `value` again at
  // once, its ip past the Yield, without a run. True when it did; false (nothing changed) when
  // the instruction is another one or the run's entry would poll the work budget or collect.
  bool yield_at_resumption(Agent& agent, Executable executable);
  // Resumption with a return completion: the code after the `Jump` that follows the suspension
  // point is the return path (finally blocks, then the return); when it is a bare `Return` the
  // run completes with `value` without running anything.
  ExecutionResult resume_return(Agent& agent, GcScope& gc, Executable executable, Value value);
  // Resumption with a throw completion: the innermost exception handler of the saved state takes
  // the error and the code runs on from it; without one (or with a termination pending) the run
  // completes with the error at once.
  ExecutionResult resume_throw(Agent& agent, GcScope& gc, Executable executable, JsError error);

  void mark(WorkQueues& q) const;
  void sweep(const CompactionLists& compaction);

 private:
  // Moves the state into `vm` (ip included), emptying this record (its side record stays,
  // empty, for the next suspension).
  void restore_into(Vm& vm, Executable executable);
  // Runs `vm` registered with the agent's interpreter roots, then releases its value stack.
  static ExecutionResult run_registered(Agent& agent, GcScope& gc, Vm& vm);
  // Drops the saved state without running it (its value stack goes back to the pool).
  void release(Agent& agent);
  // Empties every vector and register of the record.
  void clear();
  // Empties every vector and register, keeping the vectors' storage (for the agent's spare).
  void drop_values();
};

namespace suspension {

// The Continuation Yield, YieldValue or Await at depth 0: the yielded or awaited value from
// `result` and the Vm's state saved for a later resumption.
ExecutionResult suspend(Agent& agent, Vm& vm, Continuation c);

}  // namespace suspension

}  // namespace vemla::bytecode
