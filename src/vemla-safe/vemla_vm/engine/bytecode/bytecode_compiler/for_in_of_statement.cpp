// for-in, for-of and for await-of (ECMAScript ForIn/OfHeadEvaluation and ForIn/OfBodyEvaluation).
// Iteration runs on the interpreter's iterator stack: the iterator instruction pushes an
// iterator, the step instructions read the top one, `IteratorPop` removes it. The loop frame is
// the one of the other loops (value slot, loop entry, exception guard, continue point), with a
// second guard that pops the iterator and, for for-of, closing of the iterator on break and on
// exceptions.
//
// Shape of `for (const x of xs) body` in a function, `x` in a slot:
//   GetIteratorSync; PushExceptionJumpTarget O; LoadConstant undefined; PushExceptionJumpTarget G
//   HEAD: IteratorStepValue D; Load; body; PopStack; C: Jump HEAD
//   G: UpdateEmpty; IteratorCloseWithError; PopExceptionJumpTarget; O: IteratorPop; Throw
//   D: PopExceptionJumpTarget; Store; PopExceptionJumpTarget; IteratorPop

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/syntax_directed_operations/declaration_walks.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/constructs.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/patterns.h"

namespace vemla::bytecode {

namespace ast = jyr_ast;
namespace ex = jyr_ast::expr;
using I = Instruction;

namespace {

enum class IterationKind : uint8_t { Enumerate, Iterate, AsyncIterate };
enum class LhsKind : uint8_t { Assignment, VarBinding, LexicalBinding };

[[noreturn]] void for_in_of_tree_shape_broken() { engine_fault("for-in/of compiler: a loop head in a shape the parser never makes"); }

uint32_t symbol_of(const ast::BindingIdentifier& id) {
  auto s = jyr_syntax::from_cell(id.symbol_id);
  if (!s) for_in_of_tree_shape_broken();
  return *s;
}

const ast::VariableDeclaration* declaration_of(const ast::ForStatementLeft& left) {
  if (left.tag != ast::target::ForLeftVariableDeclaration) return nullptr;
  return left.as<ast::VariableDeclaration>();
}

// The single declarator of a head declaration.
const ast::VariableDeclarator& single_declarator(const ast::VariableDeclaration& d) {
  if (d.declarations.size() != 1) for_in_of_tree_shape_broken();
  return d.declarations[0];
}

struct Head {
  LhsKind kind = LhsKind::Assignment;
  // Lexical bound names whose bindings live in an environment.
  std::vector<const ast::BindingIdentifier*> uninitialized;
};

// ForIn/OfHeadEvaluation's declarations part.
Head for_in_of_head_declarations(CompileContext& c, const ast::ForStatementLeft& left) {
  Head h;
  const ast::VariableDeclaration* d = declaration_of(left);
  if (!d) return h;
  if (d->kind == ast::VariableDeclarationKind::Var) {
    h.kind = LhsKind::VarBinding;
    return h;
  }
  h.kind = LhsKind::LexicalBinding;
  syntax_ops::BoundNameList names;
  syntax_ops::bound_names(single_declarator(*d).id, names);
  for (const ast::BindingIdentifier* id : names)
    if (c.binding_needs_environment(symbol_of(*id))) h.uninitialized.push_back(id);
  return h;
}

struct HeadResult {
  JumpSlot guard;
  std::optional<JumpSlot> empty_exit;  // for-in over null or undefined
};

// ForIn/OfHeadEvaluation: the expression (in a TDZ environment of the head's names) and the
// iterator; none when the expression always throws.
std::optional<HeadResult> for_in_of_head_evaluation(CompileContext& c, const Head& head,
                                                    const ast::Expression& expression, IterationKind kind) {
  // 1. The head's names exist, uninitialised, while the expression runs.
  if (!head.uninitialized.empty()) {
    c.enter_declarative_environment();
    for (const ast::BindingIdentifier* id : head.uninitialized)
      c.exe.add_instruction_with_identifier(I::CreateMutableBinding, c.string(id->name.text));
  }
  Output value = compile_expression(c, expression);
  bool throws = value.always_throws() || get_value(c, value);
  if (!head.uninitialized.empty()) c.exit_declarative_environment();
  // 2. ReturnIfAbrupt(exprRef's value).
  if (throws) return std::nullopt;
  HeadResult r;
  // 3. for-of: GetIterator.
  if (kind != IterationKind::Enumerate) {
    r.guard = c.push_iterator(kind == IterationKind::AsyncIterate ? I::GetIteratorAsync : I::GetIteratorSync);
    return r;
  }
  // 4. for-in: null and undefined enumerate nothing (a break completion with an empty value).
  const bool nullish_constant = value.constant && (value.constant->is_undefined() || value.constant->is_null());
  if (nullish_constant) {
    c.exe.add_instruction_with_constant(I::StoreConstant, Value::undefined());
    r.empty_exit = c.exe.add_instruction_with_jump_slot(I::Jump);
  } else {
    c.add(I::LoadCopy);
    c.note_stack_value();
    c.add(I::IsNullOrUndefined);
    JumpSlot object = c.exe.add_instruction_with_jump_slot(I::JumpIfNot);
    c.store_stack_value();
    c.exe.add_instruction_with_constant(I::StoreConstant, Value::undefined());
    r.empty_exit = c.exe.add_instruction_with_jump_slot(I::Jump);
    c.exe.set_jump_target_here(object);
    c.note_stack_value();
    c.store_stack_value();
  }
  r.guard = c.push_iterator(I::EnumerateObjectProperties);
  return r;
}

bool is_pattern(const ast::BindingPattern& p) {
  return p.tag == ast::binding::ObjectPattern || p.tag == ast::binding::ArrayPattern;
}

// Binds the iteration value in the result register to the head; true when that always throws.
// `marks`: the iteration's scopes (true an environment, false a slot).
bool bind_iteration_value(CompileContext& c, const ast::ForStatementLeft& left, LhsKind kind,
                          std::vector<bool>& marks) {
  const ast::VariableDeclaration* d = declaration_of(left);
  if (kind == LhsKind::LexicalBinding) {
    const ast::VariableDeclarator& v = single_declarator(*d);
    const bool is_const = d->kind == ast::VariableDeclarationKind::Const;
    const I create = is_const ? I::CreateImmutableBinding : I::CreateMutableBinding;
    if (v.id.tag == ast::binding::BindingIdentifier) {
      const auto& id = *v.id.as<ast::BindingIdentifier>();
      if (c.binding_needs_environment(symbol_of(id))) {
        c.enter_declarative_environment();
        marks.push_back(true);
        Value name = c.string(id.name.text);
        c.exe.add_instruction_with_identifier(create, name);
        c.exe.add_instruction_with_identifier(I::ResolveBinding, name);
        c.add(I::InitializeReferencedBinding);
      } else {
        c.allocate_stack_binding(symbol_of(id), /*value_in_result=*/true);
        marks.push_back(false);
      }
      return false;
    }
    if (v.init) for_in_of_tree_shape_broken();
    syntax_ops::BoundNameList names;
    syntax_ops::bound_names(v.id, names);
    bool entered = false;
    for (const ast::BindingIdentifier* id : names) {
      if (c.binding_needs_environment(symbol_of(*id))) {
        if (!entered) {
          c.enter_declarative_environment();
          marks.push_back(true);
          entered = true;
        }
        c.exe.add_instruction_with_identifier(create, c.string(id->name.text));
      } else {
        c.allocate_stack_binding(symbol_of(*id), /*value_in_result=*/false);
        marks.push_back(false);
      }
    }
    return compile_binding_pattern(c, v.id, /*initialize=*/true);
  }
  if (kind == LhsKind::VarBinding) {
    const ast::VariableDeclarator& v = single_declarator(*d);
    if (is_pattern(v.id)) return compile_binding_pattern(c, v.id, /*initialize=*/false);
    if (v.id.tag != ast::binding::BindingIdentifier) for_in_of_tree_shape_broken();
    return put_value(c, var_assignment_place(c, *v.id.as<ast::BindingIdentifier>()));
  }
  // An assignment target: the reference is evaluated after the value (lhsRef, then PutValue).
  if (left.tag == ast::target::ArrayAssignmentTarget || left.tag == ast::target::ObjectAssignmentTarget)
    return compile_pattern_target(c, left);
  const bool evaluates = left.tag != ast::target::AssignmentTargetIdentifier;
  if (evaluates) {
    c.add(I::Load);
    c.note_stack_value();
  }
  Output place = compile_simple_assignment_target(c, left);
  if (place.always_throws()) {
    if (evaluates) c.forget_stack_value();
    return true;
  }
  if (evaluates) c.store_stack_value();
  return put_value(c, place);
}

// ForIn/OfBodyEvaluation.
StatementOutcome for_in_of_body_evaluation(CompileContext& c, const ast::ForStatementLeft& left,
                                           const ast::Statement& body, IterationKind kind, LhsKind lhs_kind,
                                           LabelList&& labels, JumpSlot iterator_guard) {
  const bool async = kind == IterationKind::AsyncIterate;
  const FlowKind loop_kind = kind == IterationKind::Enumerate ? FlowKind::Loop
                             : kind == IterationKind::Iterate ? FlowKind::IteratorLoop
                                                              : FlowKind::AsyncIteratorLoop;
  // 1. The loop value slot.
  c.exe.add_instruction_with_constant(I::LoadConstant, Value::undefined());
  ++c.exe.stack_depth;
  c.push_flow(FlowKind::LoopValue);
  // 3. The loop entry and its guard (for await: one guard per iteration, below).
  std::optional<JumpSlot> guard;
  if (!async) {
    c.push_flow(loop_kind);
    c.flow.back().labels = labels;
    guard = c.exe.add_instruction_with_jump_slot(I::PushExceptionJumpTarget);
  }
  // 4. The next value, or the done exit.
  const uint32_t head = c.exe.capture_loop_head();
  JumpSlot done;
  if (async) {
    c.add(I::IteratorCallNextMethod);
    c.add(I::Await);
    done = c.exe.add_instruction_with_jump_slot(I::IteratorComplete);
    c.add(I::IteratorValue);
    // 5. The loop's body runs with its labels, its exceptions closing the iterator.
    c.push_flow(loop_kind);
    c.flow.back().labels = std::move(labels);
    guard = c.exe.add_instruction_with_jump_slot(I::PushExceptionJumpTarget);
  } else {
    done = c.exe.add_instruction_with_jump_slot(I::IteratorStepValue);
  }
  // 6-7. The binding, then the body.
  std::vector<bool> marks;
  StatementOutcome out = StatementOutcome::with_value();
  if (bind_iteration_value(c, left, lhs_kind, marks)) {
    out = StatementOutcome::abrupt_by(AbruptKind::Throw);
  } else {
    compile_statement(c, body);
  }
  // 8. This iteration's scopes.
  for (size_t i = marks.size(); i-- > 0;) {
    if (marks[i])
      c.exit_declarative_environment();
    else
      c.release_stack_binding();
  }
  // 9. The continue point and the back edge.
  const uint32_t cont = c.exe.capture_loop_head();
  if (async) c.add(I::PopExceptionJumpTarget);
  if (!c.ignore_completion_values) c.add(I::LoadReplace);
  // The next call of for await sends what the result register holds: the body's value must not
  // reach it (LoadReplace takes it into the loop value; without completion values it is dropped).
  else if (async) c.add(I::Empty);
  c.exe.add_backward_jump(head);
  // 10. The guard: an exception in the body closes the iterator (for-of), pops it, goes on.
  c.exe.set_jump_target_here(*guard);
  c.add(I::UpdateEmpty);
  if (kind == IterationKind::Iterate) {
    c.add(I::IteratorCloseWithError);
  } else if (async) {
    c.add(I::AsyncIteratorCloseWithError);
    c.add(I::PopExceptionJumpTarget);
    c.add(I::Store);
  }
  c.add(I::PopExceptionJumpTarget);
  c.exe.set_jump_target_here(iterator_guard);
  c.add(I::IteratorPop);
  c.add(I::Throw);
  // 11. The loop exit of break.
  if (kind == IterationKind::Enumerate) {
    c.exit_loop(cont);
  } else {
    FlowEntry e = c.pop_flow(loop_kind);
    for (JumpSlot j : e.continues) c.exe.set_jump_target(j, cont);
    if (!e.breaks.empty()) {
      c.set_jumps_here(e.breaks);
      c.emit_entry_exit(loop_kind, true);
    }
  }
  // 12. The loop value leaves the stack.
  c.drop_flow(FlowKind::LoopValue);
  --c.exe.stack_depth;
  // 13-15. The done exit: the loop value is the completion value.
  std::optional<JumpSlot> over;
  if (!c.unreachable()) over = c.exe.add_instruction_with_jump_slot(I::Jump);
  c.exe.set_jump_target_here(done);
  if (!async) c.add(I::PopExceptionJumpTarget);
  c.add(I::Store);
  if (over) c.exe.set_jump_target_here(*over);
  return out;
}

StatementOutcome compile_for_in_of(CompileContext& c, const ast::ForStatementLeft& left,
                                   const ast::Expression& right, const ast::Statement& body, IterationKind kind,
                                   LabelList&& labels) {
  // 1-2. The head's TDZ bindings, then ForIn/OfHeadEvaluation.
  Head head = for_in_of_head_declarations(c, left);
  auto evaluated = for_in_of_head_evaluation(c, head, right, kind);
  if (!evaluated) return StatementOutcome::abrupt_by(AbruptKind::Throw);
  // 3. ForIn/OfBodyEvaluation.
  StatementOutcome out =
      for_in_of_body_evaluation(c, left, body, kind, head.kind, std::move(labels), evaluated->guard);
  // 4. The iterator goes.
  c.pop_iterator();
  // 5. for-in over null or undefined ends here.
  if (evaluated->empty_exit) c.exe.set_jump_target_here(*evaluated->empty_exit);
  return out.is_abrupt() ? StatementOutcome::with_value() : out;
}

}  // namespace

StatementOutcome compile_for_in(CompileContext& c, const ast::ForInStatement& s, LabelList&& labels) {
  return compile_for_in_of(c, s.left, s.right, s.body, IterationKind::Enumerate, std::move(labels));
}

StatementOutcome compile_for_of(CompileContext& c, const ast::ForOfStatement& s, LabelList&& labels) {
  return compile_for_in_of(c, s.left, s.right, s.body, s.await ? IterationKind::AsyncIterate : IterationKind::Iterate,
                           std::move(labels));
}

}  // namespace vemla::bytecode
