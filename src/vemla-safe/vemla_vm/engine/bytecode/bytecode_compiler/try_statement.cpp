// The try statement. A catch clause is an exception jump target. A finally block is compiled
// once per way out of the protected code: on the normal path, as the exception handler that
// runs it and throws again, and once after each break and continue that leaves through it and
// once for all its returns; each copy ends with the jump it stands for (the instruction set has
// no pending completion). Nested finally blocks therefore double the code per level; the
// compile's memory budget (the widget's memory left) ends a runaway nesting on the out-of-memory
// path, and without a memory limit the executable context's size cap makes it its limit error.

#include "vemla-safe/jyr/jyr_syntax/scope_flags.h"
#include "vemla-safe/vemla_vm/ecmascript/syntax_directed_operations/declaration_walks.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/constructs.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/patterns.h"

namespace vemla::bytecode {

namespace ast = jyr_ast;
using I = Instruction;

namespace {

bool has_statements(const ast::BlockStatement* b) { return b && !b->body.empty(); }

StatementOutcome compile_block_of(CompileContext& c, const ast::BlockStatement* b) {
  if (!has_statements(b)) return StatementOutcome::empty();
  return compile_block_body(c, b->body);
}

// Catch : catch ( CatchParameter ) Block, entered with the exception in the result register
// (ECMAScript CatchClauseEvaluation).
void compile_catch_clause(CompileContext& c, const ast::CatchClause& k) {
  // Values pushed inside the protected block are dropped.
  c.truncate_stack();
  const ast::BindingPattern& param = k.param.pattern;
  if (param.tag == ast::kNone) {
    compile_block_of(c, k.body);
    return;
  }
  // A single name that no closure, eval or redeclaration can reach lives in a slot of the value
  // stack for the block, as a block's uncaptured let does: a throw caught in a loop makes no
  // catchEnv record at all.
  if (param.tag == ast::binding::BindingIdentifier) {
    const auto symbol = jyr_syntax::from_cell(param.as<ast::BindingIdentifier>()->symbol_id);
    if (symbol && !c.binding_needs_environment(*symbol)) {
      c.allocate_stack_binding(*symbol, /*value_in_result=*/true);
      compile_block_of(c, k.body);
      c.release_stack_binding();
      return;
    }
  }
  // 1-4. catchEnv with a mutable binding for each bound name of the parameter.
  c.enter_declarative_environment();
  syntax_ops::BoundNameList names;
  syntax_ops::bound_names(param, names);
  for (const ast::BindingIdentifier* id : names)
    c.exe.add_instruction_with_identifier(I::CreateMutableBinding, c.string(id->name.text));
  // 5. BindingInitialization of the parameter with the thrown value.
  bool throws = false;
  if (param.tag == ast::binding::BindingIdentifier) {
    initialize_binding(c, binding_place(c, *param.as<ast::BindingIdentifier>()), false);
  } else {
    throws = compile_binding_pattern(c, param, /*initialize=*/true);
  }
  // 7. The block, unless the binding always throws.
  if (!throws) compile_block_of(c, k.body);
  c.exit_declarative_environment();
}

// The copies of a finally block for the ways out other than the normal path: the exception
// handler `handler` and the recorded breaks, continues and returns of `pending`.
void compile_finally_unwind_copies(CompileContext& c, const ast::BlockStatement* finalizer, JumpSlot handler,
                                   const FlowEntry& pending) {
  // Once the executable has failed (the code cap, most likely, which nested finally blocks reach
  // by doubling), the copies could only multiply work that no one will run.
  if (c.exe.deferred_error() || c.exe.terminated()) return;
  // 1-6. The exception copy: the exception is saved on the value stack around the block, then
  // thrown again.
  c.exe.set_jump_target_here(handler);
  c.truncate_stack();
  c.add(I::Load);
  ++c.exe.stack_depth;
  c.push_flow(FlowKind::SavedCompletion);
  compile_block_of(c, finalizer);
  c.restore_completion_value();
  const bool completes = !c.unreachable();
  if (completes) c.add(I::Throw);
  // One copy for a recorded jump: the handler goes, the block runs with the completion value
  // saved, and the jump goes on from here when the block completes. The save always turns an
  // empty result register into undefined first: even where completion values are ignored (a
  // function body) nothing may have written the register yet, and `Load` needs a value.
  auto copy = [&](auto&& go_on) {
    if (c.exe.deferred_error() || c.exe.terminated()) return;
    c.add(I::PopExceptionJumpTarget);
    c.save_completion_value(/*settled=*/false);
    compile_block_of(c, finalizer);
    c.restore_completion_value();
    if (completes && !c.unreachable()) go_on();
  };
  // 7. Breaks, in the order recorded.
  for (size_t i = 0; i < pending.breaks.size(); ++i) {
    c.exe.set_jump_target_here(pending.breaks[i]);
    copy([&] { c.compile_break(pending.break_labels[i]); });
  }
  // 8. Continues.
  for (size_t i = 0; i < pending.continues.size(); ++i) {
    c.exe.set_jump_target_here(pending.continues[i]);
    copy([&] { c.compile_continue(pending.continue_labels[i]); });
  }
  // 9. All returns share one copy; the value to return is the saved completion value.
  if (!pending.returns.empty()) {
    c.set_jumps_here(pending.returns);
    copy([&] { c.compile_return(false); });
  }
}

}  // namespace

// TryStatement evaluation (ECMAScript 14.15.3).
StatementOutcome compile_try(CompileContext& c, const ast::TryStatement& t) {
  const bool completion = !c.ignore_completion_values;
  // 1. An empty completion until a statement gives a value.
  if (completion) c.add(I::Empty);
  // 2. The finally handler protects everything below.
  std::optional<JumpSlot> finally_handler;
  if (t.finalizer) {
    finally_handler = c.exe.add_instruction_with_jump_slot(I::PushExceptionJumpTarget);
    c.push_flow(FlowKind::Finally);
  }
  bool block_falls_through = false;
  std::optional<JumpSlot> after_catch;
  if (t.handler) {
    // 3. The catch handler around the block.
    JumpSlot catch_handler = c.exe.add_instruction_with_jump_slot(I::PushExceptionJumpTarget);
    c.push_flow(FlowKind::ExceptionTarget);
    StatementOutcome block = compile_block_of(c, t.block);
    c.pop_exception_jump_target();
    if (has_statements(t.block) && (block.is_abrupt() || c.unreachable())) {
      c.exe.set_jump_target_here(catch_handler);
      compile_catch_clause(c, *t.handler);
    } else {
      after_catch = c.exe.add_instruction_with_jump_slot(I::Jump);
      c.exe.set_jump_target_here(catch_handler);
      compile_catch_clause(c, *t.handler);
      block_falls_through = true;
    }
    if (!t.finalizer) {
      if (after_catch) c.exe.set_jump_target_here(*after_catch);
      if (c.unreachable()) return StatementOutcome::with_value();
      if (completion) {
        c.exe.add_instruction_with_constant(I::LoadConstant, Value::undefined());
        c.add(I::UpdateEmpty);
      }
      return StatementOutcome::with_value();
    }
  } else {
    // 4. try ... finally.
    compile_block_of(c, t.block);
  }
  // 5. The finally block.
  FlowEntry pending = c.pop_flow(FlowKind::Finally);
  // The normal-path copy saves like the jump copies: the register may still be empty here.
  constexpr bool settled = false;
  if (block_falls_through) {
    std::optional<JumpSlot> over;
    if (!c.unreachable()) over = c.exe.add_instruction_with_jump_slot(I::Jump);
    compile_finally_unwind_copies(c, t.finalizer, *finally_handler, pending);
    c.exe.set_jump_target_here(*after_catch);
    if (over) c.exe.set_jump_target_here(*over);
    c.add(I::PopExceptionJumpTarget);
    c.save_completion_value(settled);
    compile_block_of(c, t.finalizer);
    c.restore_completion_value();
  } else if (!c.unreachable()) {
    c.add(I::PopExceptionJumpTarget);
    c.save_completion_value(settled);
    compile_block_of(c, t.finalizer);
    c.restore_completion_value();
    if (!c.unreachable()) {
      JumpSlot over = c.exe.add_instruction_with_jump_slot(I::Jump);
      compile_finally_unwind_copies(c, t.finalizer, *finally_handler, pending);
      c.exe.set_jump_target_here(over);
    } else {
      compile_finally_unwind_copies(c, t.finalizer, *finally_handler, pending);
    }
  } else {
    compile_finally_unwind_copies(c, t.finalizer, *finally_handler, pending);
  }
  if (c.unreachable()) return StatementOutcome::with_value();
  // 6. UpdateEmpty(C, undefined).
  if (completion) {
    c.exe.add_instruction_with_constant(I::LoadConstant, Value::undefined());
    c.add(I::UpdateEmpty);
  }
  return StatementOutcome::with_value();
}

}  // namespace vemla::bytecode
