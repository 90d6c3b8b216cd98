#pragma once
// What an instruction's general path, compiled apart from the main loop, tells the loop to do
// next. The loop keeps the fast paths of its hottest instructions inline and hands their misses
// here (general_calls.h, general_property_reads.h): a miss pays one direct call, and the loop's
// one function stays small enough for the compilers (its size costs superlinear time under the
// sanitizers).

#include <cstdint>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace vemla::bytecode::general_paths {

// Answered: the loop goes on after the instruction (its answer where the instruction puts it).
// Entered: an inline frame was pushed; the loop runs `code` (null: the Vm's executable's own
// block) from `pc` with the budget left. Thrown: the error the path was handed holds the value.
// Declined: a lean entry that did not apply, with nothing changed; the instruction goes on.
enum class Outcome : uint8_t { Answered, Entered, Thrown, Declined };
struct Step {
  Outcome outcome = Outcome::Answered;
  ExecutableCode* code = nullptr;
  uint32_t pc = 0;
};

// A push onto the Vm's value or reference stack through the heap's out-of-memory path.
inline void push(Heap& heap, Vm& vm, Value v) { heap.grow([&] { vm.stack.push_back(v); }); }
inline void push_reference(Heap& heap, Vm& vm, const Reference& r) { heap.grow([&] { vm.reference_stack.push_back(r); }); }

// The step of an accessor call's entry (accessor_calls.h, proxy_trap_calls.h): an entered frame
// runs from the Vm's ip (0, or past a body's first instructions) in its executable's block; a
// refusal is Declined.
inline Step entered_accessor_frame(const Vm& vm, const JsResult<bool>& entered, JsError& error) {
  if (!entered) {
    error = entered.error();
    return {Outcome::Thrown};
  }
  if (*entered) return {Outcome::Entered, nullptr, vm.ip};
  return {Outcome::Declined};
}

}  // namespace vemla::bytecode::general_paths
