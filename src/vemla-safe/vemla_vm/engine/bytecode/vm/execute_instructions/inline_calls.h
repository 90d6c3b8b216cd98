#pragma once
// Inline calls: the preparation that decides whether a call from bytecode runs on an inline
// frame of the same loop, the frame push (environment, execution context and this memo by the
// callee's environment need, its arguments in its first slots or as its argument list) and the
// frame pop. The loop itself switches its cached view of the code (run.cpp).

#include <cstdint>
#include <optional>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_frames.h"

namespace vemla::bytecode::inline_calls {

// What a call needs to run inline, decided once and consumed at once.
struct InlineCall {
  ECMAScriptFunction function;
  // The function's record, read once by the preparation (valid until a function is made).
  const ECMAScriptFunctionRecord* record = nullptr;
  Executable executable;
  FrameKind kind = FrameKind::Call;
  // A construct frame's: the new target (the callee itself) and, for a base kind, the prototype
  // its new object is made on (none: %Object.prototype% of the callee's realm).
  Value new_target;
  std::optional<Object> prototype;
};

// The inline form of a call of `callee`: an ECMAScript function that is no class constructor,
// whose body cannot suspend, compiled into `store`, while at most 3500 contexts run. None: the
// generic path. Inline: every call from bytecode asks it.
inline std::optional<InlineCall> prepare_call(Agent& agent, const ExecutableStore& store, Value callee) {
  if (callee.tag() != ValueTag::ECMAScriptFunction) return std::nullopt;
  if (agent.execution_context_stack().size() > Agent::kMaxExecutionContexts) return std::nullopt;
  const ECMAScriptFunction f = ECMAScriptFunction::from_id(callee.heap_id());
  const ECMAScriptFunctionRecord& r = ecmascript_function::record(agent.heap(), f);
  if (ecmascript_function::is_class_constructor(static_cast<ecmascript_function::ConstructorStatus>(r.constructor_status)))
    return std::nullopt;
  switch (static_cast<FunctionKind>(r.kind)) {
    case FunctionKind::Generator:
    case FunctionKind::Async:
    case FunctionKind::AsyncGenerator:
    case FunctionKind::AsyncArrow: return std::nullopt;  // bodies that can suspend
    default: break;
  }
  const Executable exe = Executable::from_id(r.executable);
  if (!exe || exe.id() > store.size()) return std::nullopt;
  return InlineCall{f, &r, exe, FrameKind::Call, Value(), std::nullopt};
}

// The inline form of `new callee(...args)` where callee is its own new target: an ECMAScript
// function with [[Construct]] (a constructor function or a class constructor) whose body cannot
// suspend. A base kind's prototype is read from callee's "prototype" here, without running
// script (a read that would run script takes the generic path); a derived class constructor runs
// inline only when its body has a function environment (its this binding starts uninitialised
// there and super() binds it).
std::optional<InlineCall> prepare_construct(Agent& agent, const ExecutableStore& store, Value callee);
// A constructor's own "prototype" data property, read from its backing object through the key's
// lookup cache, for a script function `callee` (record `r`) of the running realm (whose
// %Object.prototype% a non-object value stands for); none when that does not answer (the generic
// read does).
std::optional<Value> own_prototype_value(Agent& agent, Value callee, const ECMAScriptFunctionRecord& r);

// The this memo of a body without a function environment (OrdinaryCallBindThis's value):
// strict code takes the argument; sloppy code the wrapper of a primitive other than undefined
// and null, made while the callee's realm runs. For undefined and null a sloppy body's memo
// stays empty: its first ResolveThisBinding fills it with its realm's global this, so a call
// never looks the global object up.
// The wrapper a sloppy body's this memo takes for a primitive other than undefined and null.
Value primitive_this_wrapper(Agent& agent, Value this_argument);
inline Value this_for_body(Agent& agent, const ECMAScriptFunctionRecord& r, Value this_argument) {
  if (r.this_mode != static_cast<uint8_t>(ecmascript_function::ThisMode::Global) || this_argument.is_object()) {
    return this_argument;
  }
  if (this_argument.is_undefined() || this_argument.is_null()) return Value();
  return primitive_this_wrapper(agent, this_argument);
}

// Pushes a frame for `call` and enters the callee: the caller's frame base and `stack_height`
// (where its stack ends after the call) are recorded, the callee's frame starts at its
// arguments (`count` values at `args_at`, in place when they are the stack's top) with its
// parameters, an execution context over the environment its need asks for, and the this value
// (bound in its function environment, or as the Vm's this memo). A base construct frame
// makes its new object first (OrdinaryCreateFromConstructor) and binds it as this; a derived one
// leaves this uninitialised. On an error (the this binding, the object's allocation) nothing
// stays pushed.
JsResult<void> push_frame(Agent& agent, Vm& vm, const InlineCall& call, Value this_argument, uint32_t stack_height,
                          uint32_t args_at, uint32_t count, uint32_t return_ip);

// The frame record of a new innermost frame of `kind`: the caller's frame base, stack heights,
// handler base, executable, this memo and argument list are saved, and the Vm is one frame
// deeper with no handlers, reference or result of its own. The caller of this sets the callee's
// executable, frame base, this memo, ip and context.
VmFrame& push_frame_record(Agent& agent, Vm& vm, FrameKind kind, uint32_t stack_height, uint32_t return_ip);

// Pops the innermost frame: the callee's context goes, the caller's frame base and stack (cut to
// its recorded height), ip, executable, handler base, argument list and this memo come back, the callee's
// references, iterators and handlers are dropped. Answers the frame's kind.
FrameKind pop_frame(Agent& agent, Vm& vm);
// pop_frame without a kind's own steps (what a resumed generator's frame does at a yield).
FrameKind pop_frame_record(Agent& agent, Vm& vm);

// Pops the innermost frame, whose body completed with `returned`, and answers the value its
// caller receives: a call's value, nothing for a setter call, and for a construct frame the
// steps of [[Construct]] after the body (an object result wins; a base kind's new object; a
// derived kind's TypeError for a result other than undefined, else its this binding, whose
// ReferenceError comes when super() was never called; a super call's frame then binds the
// caller's this and runs its field initialisers). Those errors are thrown in the caller's
// context, as [[Construct]] throws them after removing the callee's.
JsResult<Value> return_from_frame(Agent& agent, GcScope& gc, Vm& vm, Value returned);
// The return's common case in one step: a call or setter call frame is popped and its kind
// answered; a construct frame is left in place and its kind answered, for return_from_frame.
FrameKind pop_unless_construct(Agent& agent, Vm& vm);

}  // namespace vemla::bytecode::inline_calls
