#pragma once
// Operand conversions of the binary operators on interpreter frames: when an operator meets an
// ordinary object operand whose ToPrimitive is OrdinaryToPrimitive (no %Symbol.toPrimitive%
// along its chain, read without running script) and whose "valueOf" is a plain script function
// that runs inline (or is Object.prototype.valueOf, which answers the object itself, and
// "toString" is such a function), that method runs on a PrimitiveOperand frame instead of through
// the native call entry. Its return puts a primitive answer in the operand's place and the
// operator runs again from its start, now with that operand primitive; an object answer from
// valueOf finishes the conversion natively ("toString", as OrdinaryToPrimitive goes on), one
// from toString is OrdinaryToPrimitive's TypeError. Operands are converted in
// the order the operator's algorithm converts them, so every call and throw stays where
// ECMAScript has it. Anything else is left to the operator's generic path.

#include <cstdint>

#include "vemla-safe/vemla_vm/engine/bytecode/instructions/instruction.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace vemla::bytecode::operand_conversions {

// Where an operand of the running instruction lies: the result register, the top of the value
// stack (the right operand then in the result register), or anywhere else (a variable's slot, a
// constant), where a converted value may not be written.
enum class OperandPlace : uint8_t { Result, StackTop, Fixed };

// Enters the first conversion method of the first operand that the operator `code` converts, when that operand
// qualifies: true when the frame runs (the loop continues at valueOf's first instruction; the
// operator at `instruction_ip` runs again after the return), false when the operator takes its
// generic path (nothing changed).
// The lean entry's frame remembers `caller_code` (the running block, or null) for the return.
JsResult<bool> enter_value_of(Agent& agent, Vm& vm, BinaryOperatorCode code, Value left, OperandPlace left_place,
                              Value right, OperandPlace right_place, uint32_t instruction_ip,
                              ExecutableCode* caller_code = nullptr);

// The return of a PrimitiveOperand frame (popped already, its state on top of the value stack):
// the state goes, the primitive takes the operand's place and the answer is what the result
// register holds when the operator runs again; or the error of the conversion's end.
JsResult<Value> complete(Agent& agent, GcScope& gc, Vm& vm, Value returned);

// An unwinding pop of a PrimitiveOperand frame: its state goes.
void drop_state(Vm& vm);

}  // namespace vemla::bytecode::operand_conversions
