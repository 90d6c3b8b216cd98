// The suspension points of generator and async code: await, yield and yield*.
//
// Resumption contract with the interpreter: after `Await` the frame goes on with the awaited
// value in the result register (a rejection is thrown at the `Await`). Every `Yield` and
// `YieldValue` is followed by a `Jump`: a normal resumption continues at that `Jump` with the
// sent value, a return resumption right after it (the return path) with the return value, and a
// throw resumption throws at the yield itself, under the handlers active there.
//
// The delegation of yield* is compiled into a loop over the iterator instructions; there is no
// delegation instruction.

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/constructs.h"

namespace vemla::bytecode {

namespace ast = jyr_ast;
using I = Instruction;

namespace {

bool in_async_generator(const CompileContext& c) { return c.generator_kind == 1; }

// YieldExpression : yield* AssignmentExpression (ECMAScript 15.5.5), as one bytecode loop.
Output compile_yield_delegation(CompileContext& c, const ast::YieldExpression& y) {
  const bool async = in_async_generator(c);
  // 1. The iterable's value, and its iterator (GetIterator with the generator's kind).
  if (compile_expression_get_value(c, y.argument)) return Output::throws();
  JumpSlot on_iterator_error = c.push_iterator(async ? I::GetIteratorAsync : I::GetIteratorSync);
  // 2. received = NormalCompletion(undefined).
  c.exe.add_instruction_with_constant(I::StoreConstant, Value::undefined());
  JumpSlot to_next = c.exe.add_instruction_with_jump_slot(I::Jump);
  // LOOP: back from a normal resumption; the yield's handler goes first.
  const uint32_t loop = c.exe.capture_loop_head();
  c.add(I::PopExceptionJumpTarget);
  // NEXT: innerResult = Call(iteratorRecord.[[NextMethod]], iterator, « received.[[Value]] »).
  c.exe.set_jump_target_here(to_next);
  c.add(I::IteratorCallNextMethod);
  // CHECK: an async generator awaits the inner result; done ends the delegation.
  const uint32_t check = c.exe.capture_loop_head();
  if (async) c.add(I::Await);
  JumpSlot done = c.exe.add_instruction_with_jump_slot(I::IteratorComplete);
  // YIELD: the inner result itself (sync) or its value (async) is yielded; a throw resumption
  // lands in the handler below.
  const uint32_t yield_at = c.exe.capture_loop_head();
  if (async) c.add(I::IteratorValue);
  JumpSlot on_throw = c.exe.add_instruction_with_jump_slot(I::PushExceptionJumpTarget);
  c.push_flow(FlowKind::ExceptionTarget);
  c.add(I::Yield);
  c.exe.add_backward_jump(loop);
  // The return path: call the iterator's return method with the value; a done result returns
  // its value, another one is yielded again. A return resumption enters it past the Jump, with
  // the yield's handler still pushed. An async generator first awaits the value
  // (AsyncGeneratorUnwrapYieldResumption: a rejection is a throw resumption, so the handler
  // takes it); then the handler goes, so that an error of the return path is not taken for a
  // throw resumption.
  if (async) c.add(I::Await);
  c.drop_flow(FlowKind::ExceptionTarget);
  c.add(I::PopExceptionJumpTarget);
  JumpSlot no_return = c.exe.add_instruction_with_jump_slot(I::IteratorReturn);
  if (async) c.add(I::Await);
  JumpSlot returned_done = c.exe.add_instruction_with_jump_slot(I::IteratorComplete);
  c.exe.add_backward_jump(yield_at);
  c.exe.set_jump_target_here(no_return);
  c.set_jumps_here({returned_done});
  c.compile_return(true);
  // A throw resumption: the iterator's throw method, whose result goes through the done test.
  c.exe.set_jump_target_here(on_throw);
  JumpSlot no_throw = c.exe.add_instruction_with_jump_slot(I::IteratorThrow);
  c.exe.add_backward_jump(check);
  // No throw method: close the iterator, then a TypeError (the protocol was violated).
  c.exe.set_jump_target_here(no_throw);
  if (async) {
    c.add(I::AsyncIteratorClose);
    c.exe.add_instruction_with_identifier(I::VerifyIsObject, c.string("iterator.return() returned a non-object value"));
    c.add(I::Store);
  } else {
    c.add(I::IteratorClose);
  }
  c.pop_iterator();
  emit_throw_error(c, "iterator does not have a throw method", ThrowErrorKind::TypeError);
  // An exception of the iterator protocol leaves the iterator stack and goes on.
  c.exe.set_jump_target_here(on_iterator_error);
  c.add(I::IteratorPop);
  c.add(I::Throw);
  // DONE: the inner result's value is the value of the yield*.
  c.exe.set_jump_target_here(done);
  c.add(I::PopExceptionJumpTarget);
  c.add(I::IteratorPop);
  return Output::value();
}

}  // namespace

Output compile_await(CompileContext& c, const ast::AwaitExpression& a) {
  Output v = compile_expression(c, a.argument);
  if (v.always_throws() || get_value(c, v)) return Output::throws();
  c.add(I::Await);
  return Output::value(v.constant);
}

Output compile_yield(CompileContext& c, const ast::YieldExpression& y) {
  if (y.delegate) {
    if (!y.argument) engine_fault("yield compiler: a yield* without an operand reached the compiler");
    return compile_yield_delegation(c, y);
  }
  // 1. The operand, or undefined.
  if (y.argument) {
    if (compile_expression_get_value(c, y.argument)) return Output::throws();
  } else {
    c.exe.add_instruction_with_constant(I::StoreConstant, Value::undefined());
  }
  // 2. Async generators await the value and yield it as it is; generators yield an iterator
  // result.
  if (in_async_generator(c)) {
    c.add(I::Await);
    c.add(I::Yield);
  } else {
    c.add(I::YieldValue);
  }
  // 3-5. A normal resumption jumps over the return path.
  JumpSlot resumed = c.exe.add_instruction_with_jump_slot(I::Jump);
  c.compile_return(true);
  c.exe.set_jump_target_here(resumed);
  return Output::value();
}

}  // namespace vemla::bytecode
