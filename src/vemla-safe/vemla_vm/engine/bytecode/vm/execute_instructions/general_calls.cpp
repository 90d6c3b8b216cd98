// The general steps of a call instruction: see general_calls.h.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/general_calls.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/bound_function/bound_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/error/error.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/builtin_loops.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/default_constructor.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/direct_builtins.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/expression_bodies.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/generator_frames.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/inline_calls.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"

namespace vemla::bytecode::general_calls {

namespace {

std::string value_text(Agent& agent, Value v, GcScope& gc) {
  return type_conversion::string_repr(agent, v, gc).to_string_lossy(agent.heap());
}

// The end of a call laid out in place for `f`, a callee plain_callee answered as `c`: f's
// expression body answers without a frame (the call's values from `height` on dropped, the
// reference register emptied, the answer in the result register), or f's frame is entered with its
// arguments where they lie from `args_at`.
Step answer_or_enter_plain_callee(Agent& agent, Vm& vm, const inline_calls::PlainCallee& c, Value f,
                                  Value this_argument, uint32_t height, uint32_t args_at, uint32_t next,
                                  ExecutableCode* code_block) {
  if (const Value answer =
          expression_bodies::call_value_on_stack(agent, *c.record, *c.data, this_argument, vm.stack, args_at);
      answer.is_some()) {
    vm.stack.erase(vm.stack.begin() + height, vm.stack.end());
    vm.reference.reset();
    vm.result = answer;
    return {Outcome::Answered};
  }
  return {Outcome::Entered,
          inline_calls::enter_plain_callee(agent, vm, c, f, this_argument, height, args_at, next, code_block), 0};
}

}  // namespace

Step evaluate_call(Agent& agent, GcScope& gc, Vm& vm, CallOperands operands, JsError& error) {
  Heap& heap = agent.heap();
  std::vector<Value>& stack = vm.stack;
  const Instruction op = operands.op;
  const bool spread = operands.spread;
  const size_t args_at = operands.args_at;
  const size_t callee_at = operands.callee_at;
  const size_t height = operands.height;
  const uint32_t next = operands.next;
  size_t count = operands.count;
  bool property_receiver = operands.property_receiver;
  Value this_value = operands.this_value;
  if (operands.inline_calls) {
    // f.call(...) and f.apply(...) are f's own call, laid out in place.
    if (!spread && op != Instruction::EvaluateNew && property_receiver && this_value.is_function() &&
        direct_builtins::is_call_or_apply(heap, stack[callee_at])) {
      if (auto s = direct_builtins::splice_call_or_apply(agent, stack, callee_at, count, this_value)) {
        this_value = s->this_value;
        count = s->count;
      }
    }
    // Reflect.apply(f, thisArgument, list) is f's own call, laid out in place likewise.
    if (!spread && op != Instruction::EvaluateNew && direct_builtins::is_reflect_apply(heap, stack[callee_at])) {
      if (auto s = direct_builtins::splice_reflect_apply(agent, stack, callee_at, count)) {
        this_value = s->this_value;
        count = s->count;
        property_receiver = true;
      }
    }
    // A bound function's call is its innermost target's, laid out in place (the bound this
    // is a receiver as any; a spread call's counter slot stands in the way).
    if (!spread && op != Instruction::EvaluateNew && stack[callee_at].tag() == ValueTag::BoundFunction) {
      if (auto s = bound_function::splice_call(heap, BoundFunction::from_id(stack[callee_at].heap_id()), stack,
                                               callee_at, count)) {
        this_value = s->this_value;
        count = s->count;
        property_receiver = true;
      }
    }
    // A spliced call (f.call, f.apply, a bound function) or a spread call of a plain script
    // function enters its frame at once, as a plain call does, or is answered without it
    // as a plain call may be; the arguments are the stack's top (a spread call's counter
    // slot below them goes with the caller's cut).
    if (op != Instruction::EvaluateNew && stack[callee_at].tag() == ValueTag::ECMAScriptFunction) {
      Value read;
      if (ExecutableCode* const callee_code =
              inline_calls::enter_plain_call(agent, vm, stack[callee_at], this_value, static_cast<uint32_t>(height),
                                             static_cast<uint32_t>(stack.size() - count), static_cast<uint32_t>(count),
                                             next, operands.code_block, &read)) {
        return {Outcome::Entered, callee_code, vm.ip};  // (0, or past a body's first instructions)
      }
      if (__builtin_expect(read.is_some(), 0)) {
        // (Values need no destruction: the cut is the end pointer's move.)
        stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(height), stack.end());
        vm.result = read;
        return {Outcome::Answered};
      }
    }
    if (const uint8_t n = op == Instruction::EvaluateNew || stack[callee_at].tag() != ValueTag::BuiltinFunction
                              ? direct_builtin::kNone
                              : direct_builtins::live_number(heap, stack[callee_at]);
        n != direct_builtin::kNone && (property_receiver || !direct_builtins::needs_receiver(n))) {
      std::optional<Value> v = direct_builtins::call(agent, n, stack[callee_at], this_value,
                                                     std::span<const Value>(stack.data() + args_at, count));
      if (v) {
        stack.resize(height);
        vm.result = *v;
        return {Outcome::Answered};
      }
    }
    if (op == Instruction::EvaluateNew && !spread) {
      if (std::optional<Value> v = direct_builtins::construct(agent, stack[callee_at],
                                                              std::span<const Value>(stack.data() + args_at, count))) {
        stack.resize(height);
        vm.result = *v;
        return {Outcome::Answered};
      }
    }
    // `new` of a default class constructor: the object made at once, the field
    // initialisers of its classes run as construct frames.
    if (op == Instruction::EvaluateNew && stack[callee_at].tag() == ValueTag::BuiltinConstructorFunction) {
      default_constructor::NewEntry entry;
      {
        JsResult<default_constructor::NewEntry> entered =
            default_constructor::enter_new(agent, vm, stack[callee_at], static_cast<uint32_t>(height), next, gc);
        if (!entered) {
          stack.resize(height);
          error = entered.error();
          return {Outcome::Thrown};
        }
        entry = *entered;
      }
      if (entry == default_constructor::NewEntry::Constructed) {
        stack.resize(height);
        return {Outcome::Answered};
      }
      if (entry == default_constructor::NewEntry::EnteredFrame) {
        return {Outcome::Entered, nullptr, 0};
      }
    }
    // The running realm's Array callback loops run their callback calls as inline frames.
    if (op != Instruction::EvaluateNew && !spread && !agent.options().print_internals) {
      if (const builtin_loops::LoopKind loop = builtin_loops::loop_of(agent, stack[callee_at]);
          loop != builtin_loops::LoopKind::None) {
        const builtin_loops::Step s = builtin_loops::enter(
            agent, gc, vm, loop, this_value, static_cast<uint32_t>(height), static_cast<uint32_t>(args_at),
            static_cast<uint32_t>(count), next, operands.code_block, error);
        if (s == builtin_loops::Step::Entered) {
          return {Outcome::Entered, nullptr, 0};
        }
        if (s == builtin_loops::Step::Threw) return {Outcome::Thrown};
        if (s == builtin_loops::Step::Done) return {Outcome::Answered};
      }
    }
    // `new` of a script constructor runs inline as a construct frame.
    if (std::optional<inline_calls::InlineCall> call =
            op == Instruction::EvaluateNew ? inline_calls::prepare_construct(agent, *vm.store, stack[callee_at])
                                           : inline_calls::prepare_call(agent, *vm.store, stack[callee_at])) {
      JsResult<void> pushed =
          inline_calls::push_frame(agent, vm, *call, this_value, static_cast<uint32_t>(height),
                                   static_cast<uint32_t>(args_at), static_cast<uint32_t>(count), next);
      if (!pushed) {
        stack.resize(height);
        error = pushed.error();
        return {Outcome::Thrown};
      }
      // The return comes back to this block without looking it up.
      VmFrame& frame = vm_roots(agent).frames.top();
      frame.code = operands.code_block;
      // (The push may have begun the body past its first instructions.)
      return {Outcome::Entered, vm.executable != frame.executable ? nullptr : operands.code_block, vm.ip};
    }
    // The running realm's %GeneratorPrototype% next, return or throw on a generator resumes
    // it inline.
    std::optional<generator_frames::Resumption> how;
    if (op != Instruction::EvaluateNew && !spread && this_value.tag() == ValueTag::Generator &&
        (how = generator_frames::running_realm_method(agent, stack[callee_at]))) {
      const Value sent = count > 0 ? stack[args_at] : Value::undefined();
      if (generator_frames::resume(agent, vm, this_value, sent, generator_frames::Delivery::IteratorResult,
                                   static_cast<uint32_t>(height), next, *how)) {
        return {Outcome::Entered, nullptr, vm.ip};
      }
    }
  }
  // A generic call: a Vm entered under this one carries this one's remaining budget.
  vm.limit = static_cast<uint64_t>(std::max<int64_t>(operands.lim, 0));
  JsResult<Value> r = Value::undefined();
  if (op != Instruction::EvaluateNew && stack[callee_at].tag() == ValueTag::BuiltinFunction) {
    // A built-in's own entry makes the depth check and scopes the callee's roots.
    r = builtin_function::call_from_script(agent, BuiltinFunction::from_id(stack[callee_at].heap_id()), this_value,
                                           std::span<const Value>(stack.data() + args_at, count), gc);
  } else if (JsResult<void> depth_ok = agent.check_call_depth(); !depth_ok) {
    r = zw::Err(depth_ok.error());
  } else {
    Value callee = stack[callee_at];
    std::span<const Value> args(stack.data() + args_at, count);
    if (op == Instruction::EvaluateNew) {
      if (!operations_on_objects::is_constructor(heap, callee)) {
        r = zw::Err(agent.throw_exception(ErrorKind::TypeError,
                                          "'" + value_text(agent, stack[callee_at], gc) + "' is not a constructor."));
      } else {
        JsResult<Object> o =
            operations_on_objects::construct(agent, *Object::try_from_value(callee), args, std::nullopt, gc);
        r = o ? JsResult<Value>(o->value()) : JsResult<Value>(zw::Err(o.error()));
      }
    } else {
      r = operations_on_objects::call(agent, callee, this_value, args, gc);
    }
  }
  vm.limit = 0;
  stack.resize(height);
  if (!r) {
    error = r.error();
    return {Outcome::Thrown};
  }
  vm.result = *r;
  return {Outcome::Answered};
}

bool is_spliced_call(uint8_t n, Value this_value, const Value* args, uint16_t count) {
  using direct_builtin::DirectBuiltin;
  // (f has no direct row of its own; both rows read their receiver, so it is a property's base.)
  static_assert(direct_builtin::reads_receiver(static_cast<uint8_t>(DirectBuiltin::FunctionPrototypeCall)) &&
                direct_builtin::reads_receiver(static_cast<uint8_t>(DirectBuiltin::FunctionPrototypeApply)));
  if (n == static_cast<uint8_t>(DirectBuiltin::FunctionPrototypeCall) ||
      n == static_cast<uint8_t>(DirectBuiltin::FunctionPrototypeApply)) {
    return this_value.tag() == ValueTag::ECMAScriptFunction;
  }
  return n == static_cast<uint8_t>(DirectBuiltin::ReflectApply) && count >= 3 &&
         args[0].tag() == ValueTag::ECMAScriptFunction;
}

Step enter_spliced_call(Agent& agent, Vm& vm, uint8_t n, Value this_value, uint32_t args_at, uint16_t count,
                        uint32_t height, uint32_t next, ExecutableCode* code_block) {
  using direct_builtin::DirectBuiltin;
  std::vector<Value>& stack = vm.stack;
  if (n == static_cast<uint8_t>(DirectBuiltin::FunctionPrototypeCall) ||
      n == static_cast<uint8_t>(DirectBuiltin::FunctionPrototypeApply)) {
    const inline_calls::PlainCallee c = inline_calls::plain_callee(agent, vm, this_value);
    if (c.record == nullptr) return {Outcome::Declined};
    // call's thisArg slot becomes f's callee slot (f's arguments stay where they lie); apply's
    // list of a plain Array is read inline; splice_call_or_apply takes the rest.
    uint32_t f_args_at = args_at + 1;
    std::optional<Value> this_argument;
    if (n == static_cast<uint8_t>(DirectBuiltin::FunctionPrototypeCall)) {
      this_argument = direct_builtins::call_in_place(agent, stack, args_at - 1, count, this_value);
    } else {
      this_argument = direct_builtins::apply_in_place(agent, stack, args_at - 1, count, this_value);
      f_args_at = args_at;
    }
    if (!this_argument) {
      if (const auto s = direct_builtins::splice_call_or_apply(agent, stack, args_at - 1, count, this_value)) {
        this_argument = s->this_value;
        f_args_at = args_at;
      }
    }
    if (!this_argument) return {Outcome::Declined};
    return answer_or_enter_plain_callee(agent, vm, c, this_value, *this_argument, height, f_args_at, next, code_block);
  }
  // Reflect.apply: laid out in place by splice_reflect_apply, which declines with the stack
  // untouched.
  const Value target = stack[args_at];
  const inline_calls::PlainCallee c = inline_calls::plain_callee(agent, vm, target);
  if (c.record == nullptr) return {Outcome::Declined};
  const auto s = direct_builtins::splice_reflect_apply(agent, stack, args_at - 1, count);
  if (!s) return {Outcome::Declined};
  return answer_or_enter_plain_callee(agent, vm, c, target, s->this_value, height, args_at, next, code_block);
}

Step enter_bound_call(Agent& agent, Vm& vm, Value callee, uint32_t args_at, uint16_t count, uint32_t height,
                      uint32_t next, ExecutableCode* code_block) {
  Heap& heap = agent.heap();
  bound_function::ShortChain chain;
  if (!bound_function::walk_short_chain(heap, BoundFunction::from_id(callee.heap_id()), count, chain) ||
      chain.target.tag() != ValueTag::ECMAScriptFunction) {
    return {Outcome::Declined};
  }
  const inline_calls::PlainCallee c = inline_calls::plain_callee(agent, vm, chain.target);
  if (c.record == nullptr) return {Outcome::Declined};
  bound_function::splice_short_chain(heap, chain, vm.stack, args_at - 1, count);
  return answer_or_enter_plain_callee(agent, vm, c, chain.target, chain.bound_this, height, args_at, next, code_block);
}

}  // namespace vemla::bytecode::general_calls
