#pragma once
// Inline calls: the preparation that decides whether a call from bytecode runs on an inline
// frame of the same loop, the frame push (environment, execution context and this memo by the
// callee's environment need, its arguments in its first slots or as its argument list) and the
// frame pop. The loop itself switches its cached view of the code (run.cpp).

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/expression_bodies.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_frames.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"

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
  if (agent.context_depth() > Agent::kMaxExecutionContexts) return std::nullopt;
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
// script (a read that would run script takes the generic path); a derived class constructor's
// this binding starts uninitialised (in its function environment, or as the frame's empty this
// memo when its body needs none) and super() binds it.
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
// Every tag from Object's up names an object and every one below it a primitive (or none), so
// the receiver's kind is one comparison of its tag, not a lookup in the kind table.
constexpr bool objects_are_the_tags_from_object() {
  for (unsigned t = 0; t < 256; ++t) {
    const auto b = static_cast<uint8_t>(t);
    if (value_tags::exists(b) && value_tags::is_object(b) != (b >= static_cast<uint8_t>(ValueTag::Object))) return false;
  }
  return true;
}
static_assert(objects_are_the_tags_from_object());
inline Value this_for_body(Agent& agent, const ECMAScriptFunctionRecord& r, Value this_argument) {
  if (r.this_mode != static_cast<uint8_t>(ecmascript_function::ThisMode::Global) ||
      this_argument.tag_byte() >= static_cast<uint8_t>(ValueTag::Object)) {
    return this_argument;
  }
  if (this_argument.is_undefined() || this_argument.is_null()) return Value();
  return primitive_this_wrapper(agent, this_argument);
}

// Whether the running body is a derived class constructor on an inline frame without a function
// environment: its this binding is the Vm's this memo (empty until super() binds it) and its
// new.target is its frame's.
inline bool derived_frame_without_environment(Agent& agent, const Vm& vm) {
  if (!vm.this_memo_environment || agent.current_variable_environment() != vm.this_memo_environment) return false;
  VmFrames& frames = vm_roots(agent).frames;
  if (vm.depth == 0 || frames.active == 0) return false;
  const FrameKind kind = frames.top().kind;
  return kind == FrameKind::ConstructDerived || kind == FrameKind::SuperDerived;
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

// A vector's length in bytes.
template <typename T>
[[gnu::always_inline]] inline uint32_t byte_length(const std::vector<T>& v) {
  return static_cast<uint32_t>(reinterpret_cast<const char*>(v.data() + v.size()) - reinterpret_cast<const char*>(v.data()));
}
// Whether `v` is longer than `bytes` bytes.
template <typename T>
[[gnu::always_inline]] inline bool longer_than_bytes(const std::vector<T>& v, uint32_t bytes) {
  return reinterpret_cast<const char*>(v.data() + v.size()) - reinterpret_cast<const char*>(v.data()) >
         static_cast<std::ptrdiff_t>(bytes);
}
// The caller's reference and iterator stack heights `frame` recorded, as counts.
inline uint32_t reference_height(const VmFrame& frame) { return frame.reference_bytes / sizeof(Reference); }
inline uint32_t iterator_height(const VmFrame& frame) { return frame.iterator_bytes / sizeof(VmIteratorRecord); }

// push_frame_record's steps (inlined into the call paths).
[[gnu::always_inline]] inline VmFrame& record_frame(Agent& agent, Vm& vm, FrameKind kind, uint32_t stack_height,
                                                     uint32_t return_ip, ExecutableCode* caller_code = nullptr) {
  VmFrames& frames = vm_roots(agent).frames;
  // A spare record when there is one (the count compared as an address: no division).
  if (__builtin_expect(frames.frames.data() + frames.active == frames.frames.data() + frames.frames.size(), 0)) {
    agent.heap().grow([&] { frames.frames.emplace_back(); });
  }
  VmFrame& frame = frames.frames[frames.active++];
  frame.stack_height = stack_height;
  frame.frame_base = vm.frame_base;
  frame.return_ip = return_ip;
  frame.reference_bytes = byte_length(vm.reference_stack);
  frame.handler_base = vm.handler_base;
  frame.executable = vm.executable;
  frame.code = caller_code;
  frame.kind = kind;
  frame.saved_this = vm.this_memo;
  frame.saved_this_environment = vm.this_memo_environment;
  frame.new_target = Value();
  frame.context_deferred = false;
  frame.saved_deferred = agent.deferred_top;
  // The iteration state: the caller's iterator records stay below the callee's, and the
  // caller's argument list (rarely one) moves into the frame, whose own is empty.
  frame.iterator_bytes = byte_length(vm.iterator_stack);
  if (__builtin_expect(!vm.arguments.empty(), 0)) {
    frame.saved_arguments.clear();
    std::swap(frame.saved_arguments, vm.arguments);
  }
  vm.handler_base = static_cast<uint32_t>(vm.exception_handler_stack.size());
  vm.reference.reset();
  vm.result = Value();
  vm.depth += 1;
  return frame;
}

// Whether `v` holds more than `n` elements, compared as byte spans (a count of records whose
// size is no power of two costs a multiplication).
template <typename T>
[[gnu::always_inline]] inline bool holds_more_than(const std::vector<T>& v, uint32_t n) {
  return reinterpret_cast<const char*>(v.data() + v.size()) - reinterpret_cast<const char*>(v.data()) >
         static_cast<std::ptrdiff_t>(size_t{n} * sizeof(T));
}

// The environment and context of a body that needs no function environment: the closure's
// environment, or a fresh declarative one over it, and the callee's context over it, written in
// place. Answers the environment.
[[gnu::always_inline]] inline Environment push_closure_context(Agent& agent, const ECMAScriptFunctionRecord& r,
                                                              ECMAScriptFunction f) {
  namespace ef = ecmascript_function;
  const Environment closure = Environment::from_paired_parts(static_cast<EnvironmentKind>(r.environment_kind), r.environment);
  const Environment env = static_cast<ef::EnvironmentNeed>(r.environment_need) == ef::EnvironmentNeed::Declarative
                              ? Environment(agent.environments().new_declarative_environment(closure))
                              : closure;
  std::vector<ExecutionContext>& contexts = agent.execution_context_stack_mut();
  agent.heap().grow([&] { contexts.emplace_back(); });
  ef::fill_callee_context(contexts.back(), r, f, env);
  return env;
}

// The environment of a body that needs no function environment: the closure's environment, or a
// fresh declarative one over it.
[[gnu::always_inline]] inline Environment closure_body_environment(Agent& agent, const ECMAScriptFunctionRecord& r) {
  namespace ef = ecmascript_function;
  const Environment closure = Environment::from_paired_parts(static_cast<EnvironmentKind>(r.environment_kind), r.environment);
  return static_cast<ef::EnvironmentNeed>(r.environment_need) == ef::EnvironmentNeed::Declarative
             ? Environment(agent.environments().new_declarative_environment(closure))
             : closure;
}

// An environment as the one word it occupies (its kind in the low byte, its id in the high half).
// The lean call moves the callee's environment whole: built and stored field by field, the
// compiler merges the kind byte into a word in memory at every store.
struct EnvironmentWord {
  uint64_t word = 0;
  // The closure's environment of `r` (its paired kind and id fields).
  static EnvironmentWord closure_of(const ECMAScriptFunctionRecord& r) {
    return {uint64_t{r.environment_kind} | uint64_t{r.environment} << 32};
  }
  static EnvironmentWord of(DeclarativeEnvironment h) {
    return {uint64_t{static_cast<uint8_t>(h ? EnvironmentKind::Declarative : EnvironmentKind::None)} | uint64_t{h.id()} << 32};
  }
  Environment environment() const { return std::bit_cast<Environment>(word); }
  void store(Environment& to) const { std::memcpy(static_cast<void*>(&to), &word, sizeof word); }
};
static_assert(std::bit_cast<Environment>(uint64_t{static_cast<uint8_t>(EnvironmentKind::Declarative)} | uint64_t{77} << 32) ==
              Environment::from_paired_parts(EnvironmentKind::Declarative, 77));

// closure_body_environment as a word.
[[gnu::always_inline]] inline EnvironmentWord closure_body_environment_word(Agent& agent, const ECMAScriptFunctionRecord& r) {
  namespace ef = ecmascript_function;
  const EnvironmentWord closure = EnvironmentWord::closure_of(r);
  if (static_cast<ef::EnvironmentNeed>(r.environment_need) != ef::EnvironmentNeed::Declarative) return closure;
  return EnvironmentWord::of(agent.environments().new_declarative_environment(closure.environment()));
}

// The callee's context of `frame`, just recorded for a call of `f` (record `r`) whose body runs
// over `env`, deferred: it becomes the agent's deferred top (the caller's, if deferred, is in
// the frame record) and is pushed only if something settles the contexts.
[[gnu::always_inline]] inline void defer_callee_context(Agent& agent, VmFrame& frame, const ECMAScriptFunctionRecord& r,
                                                         Value f, EnvironmentWord env) {
  frame.context_deferred = true;
  DeferredContext& top = agent.deferred_top;
  top.function = f;
  env.store(top.environment);
  top.realm = r.realm;
  top.private_environment = r.private_environment;
  top.strict = r.strict;
  agent.deferred_contexts += 1;
}
[[gnu::always_inline]] inline void defer_callee_context(Agent& agent, VmFrame& frame, const ECMAScriptFunctionRecord& r,
                                                         Value f, Environment env) {
  defer_callee_context(agent, frame, r, f, EnvironmentWord{uint64_t{static_cast<uint8_t>(env.kind())} | uint64_t{env.id()} << 32});
}

// Pushes the deferred contexts in order (the agent's settle hook): the lowest deferred frame's
// first, each one's being the next frame's saved one and the innermost's the deferred top.
void settle_deferred_contexts(Agent& agent);

// A simple parameter list's slots: the stack from `args_at` (the callee's first slot, its
// arguments up to the top) cut or padded with undefined to `parameter_count` values.
[[gnu::always_inline]] inline void bind_simple_parameters(Heap& heap, std::vector<Value>& stack, uint32_t args_at,
                                                          uint32_t parameter_count) {
  const size_t end = static_cast<size_t>(args_at) + parameter_count;
  // (The counts compared as addresses: no division of the vector's pointers.)
  Value* const values = stack.data();
  if (reinterpret_cast<uintptr_t>(values) + end * sizeof(Value) <= reinterpret_cast<uintptr_t>(values + stack.size())) {
    stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(end), stack.end());
  } else if (end <= stack.capacity()) {
    while (stack.size() < end) stack.push_back(Value::undefined());
  } else {
    heap.grow([&] { stack.resize(end, Value::undefined()); });
  }
}

// Whether another context may run (Agent::context_depth() at most 3500), the stack's length
// compared as bytes: no count divided out of the vector's pointers per call.
[[gnu::always_inline]] inline bool context_depth_allows_call(Agent& agent) {
  // (The deferred count scaled to bytes and added: one comparison, which no 32-bit count can
  // wrap in 64 bits.)
  const std::vector<ExecutionContext>& contexts = agent.unsettled_context_stack();
  const uint64_t deferred = agent.deferred_contexts;
  return static_cast<uint64_t>(reinterpret_cast<const char*>(contexts.data() + contexts.size()) -
                               reinterpret_cast<const char*>(contexts.data())) +
             deferred * sizeof(ExecutionContext) <=
         uint64_t{Agent::kMaxExecutionContexts} * sizeof(ExecutionContext);
}

// The first half of enter_plain_call: whether `callee` is a function its lean entry takes (an
// ordinary or arrow function, no class constructor, a body that needs no function environment
// and takes a simple parameter list, compiled into the Vm's store) while at most 3500 contexts
// run. Answers the function's record and its executable's data, or none (nothing read beyond):
// no record, and the data only when the body lacks a simple parameter list.
struct PlainCallee {
  const ECMAScriptFunctionRecord* record = nullptr;
  const ExecutableHeapData* data = nullptr;
};
[[gnu::always_inline]] inline PlainCallee plain_callee(Agent& agent, const Vm& vm, Value callee) {
  namespace ef = ecmascript_function;
  const Heap& heap = agent.heap();
  const auto& functions = heap.kinds().ecmascript_functions;
  const ECMAScriptFunction f = ECMAScriptFunction::from_id(callee.heap_id());
  const ECMAScriptFunctionRecord& r = heap.record_in(f, functions, "ECMAScriptFunction");
  const auto kind = static_cast<FunctionKind>(r.kind);
  const auto need = static_cast<ef::EnvironmentNeed>(r.environment_need);
  if ((kind != FunctionKind::Ordinary && kind != FunctionKind::Arrow) || need == ef::EnvironmentNeed::Full ||
      ef::is_class_constructor(static_cast<ef::ConstructorStatus>(r.constructor_status))) {
    return {};
  }
  const ExecutableHeapData* const data = vm.store->find(Executable::from_id(r.executable));
  if (data == nullptr) return {};
  // (Only the executable's data for a body without a simple parameter list.)
  if (data->arguments_layout.flag == 0) return PlainCallee{nullptr, data};
  if (!context_depth_allows_call(agent)) return {};
  return PlainCallee{&r, data};
}

// For a call plain_callee accepted as `c`, of an ordinary function (no arrow: its this is not the
// call's) whose body is only `return this.name`, with an ordinary object as this: the property as
// the body reads it through its own lookup cache (which runs no script), answered without the
// frame. The arguments, already evaluated and bound to no instruction of such a body, change
// nothing (the caller cuts them with the callee). The empty word when the read misses or the
// call does not qualify (the frame is then entered); always with the cache tier off or the
// trace on.
Value this_property_body_value(Agent& agent, const PlainCallee& c, Value this_value);
// The frameless answer of a call plain_callee accepted as `c` whose body has a frameless kind:
// this_property_body_value or expression_bodies::call_value over the `count` arguments at `args`.
// An expression body whose run declined kFramelessDeclines calls in a row (a keyed read of an
// object, an operand of another type, every call) tries only every kFramelessProbe-th call after
// them, until a run answers: a declined run costs its steps on top of the frame's.
inline constexpr uint8_t kFramelessDeclines = 8;
inline constexpr uint8_t kFramelessProbe = 16;
[[gnu::always_inline]] inline Value frameless_body_value(Agent& agent, const PlainCallee& c, Value this_value,
                                                          const Value* args, uint32_t count) {
  if (c.data->frameless_body == ExecutableHeapData::FramelessBody::ThisProperty) {
    return this_property_body_value(agent, c, this_value);
  }
  uint8_t& declines = c.data->frameless_declines;
  if (__builtin_expect(declines >= kFramelessDeclines, 0)) {
    declines = declines == UINT8_MAX ? kFramelessDeclines : static_cast<uint8_t>(declines + 1);
    if (declines % kFramelessProbe != 0) return Value();
  }
  const Value v = expression_bodies::call_value(agent, *c.record, *c.data, this_value, args, count);
  if (__builtin_expect(!v.is_some(), 0)) {
    if (declines < kFramelessDeclines) ++declines;
  } else if (__builtin_expect(declines != 0, 0)) {
    declines = 0;
  }
  return v;
}

// The second half: enters `callee`, which plain_callee accepted as `c` (nothing made a function
// since), with its `count` arguments the top of the stack at `args_at`, bound to its parameters
// unless `bind` is false. Answers its code block.
[[gnu::always_inline]] inline ExecutableCode* enter_plain_callee(Agent& agent, Vm& vm, const PlainCallee& c, Value callee,
                                                                  Value this_argument, uint32_t stack_height,
                                                                  uint32_t args_at, uint32_t return_ip,
                                                                  ExecutableCode* caller_code, bool bind = true) {
  namespace ef = ecmascript_function;
  const ECMAScriptFunctionRecord& r = *c.record;
  // 1. The environment; the this memo by the body's this mode.
  const EnvironmentWord env = closure_body_environment_word(agent, r);
  Value memo;
  EnvironmentWord memo_environment;
  if (r.this_mode != static_cast<uint8_t>(ef::ThisMode::Lexical)) {
    memo = this_for_body(agent, r, this_argument);
    memo_environment = env;
  }
  // 2. The frame record, and the callee's context deferred.
  VmFrame& frame = record_frame(agent, vm, FrameKind::Call, stack_height, return_ip, caller_code);
  defer_callee_context(agent, frame, r, callee, env);
  vm.this_memo = memo;
  memo_environment.store(vm.this_memo_environment);
  vm.executable = Executable::from_id(r.executable);
  vm.ip = 0;
  // 3. The arguments are the callee's first slots where they lie.
  vm.frame_base = args_at;
  if (bind) bind_simple_parameters(agent.heap(), vm.stack, args_at, c.data->arguments_layout.value);
  return c.data->code.get();
}

// The lean entry of a plain call (as enter_plain_call's) of a function that plain_callee answered
// as `c` without a simple parameter list (only c.data set), whose body begins by keeping its
// unmapped arguments object (arguments_object::begins_with_arguments_object), of the running
// realm: the object is made from the `count` arguments on top of the stack at `args_at`
// and the body entered past its three first instructions (ip is not 0). Null with nothing
// changed when the call does not qualify or the object's allocation fails.
ExecutableCode* enter_call_with_arguments_object(Agent& agent, Vm& vm, const PlainCallee& c, Value callee,
                                                 Value this_argument, uint32_t stack_height, uint32_t args_at,
                                                 uint32_t count, uint32_t return_ip, ExecutableCode* caller_code);

// The lean entry of the commonest call, prepare_call and push_frame in one step without a
// result to test: a plain call of a function plain_callee accepts, with its `count` arguments on
// top of the stack at `args_at` (the callers find `args_at` from the stack's length), or one
// that enter_call_with_arguments_object takes (its body then starts at vm.ip, not 0). The callee's context is deferred and the frame remembers
// `caller_code` for the return. Answers the callee's code block, or null with nothing changed
// when the call does not qualify (the general path takes it). Nothing here can throw: the sloppy
// this wrapper and the declarative environment only allocate, through the heap's out-of-memory
// path.
//
// With `read` given, a callee whose body is only `return this.name`, or an expression body, may
// instead be answered in it without entering the frame (this_property_body_value,
// expression_bodies::call_value; null answered, `read` set).
[[gnu::always_inline]] inline ExecutableCode* enter_plain_call(Agent& agent, Vm& vm, Value callee, Value this_argument,
                                                                uint32_t stack_height, uint32_t args_at, uint32_t count,
                                                                uint32_t return_ip, ExecutableCode* caller_code,
                                                                Value* read = nullptr) {
  const PlainCallee c = plain_callee(agent, vm, callee);
  if (c.record == nullptr) {
    if (c.data == nullptr) return nullptr;
    return enter_call_with_arguments_object(agent, vm, c, callee, this_argument, stack_height, args_at, count,
                                            return_ip, caller_code);
  }
  if (read != nullptr && __builtin_expect(c.data->frameless_body != ExecutableHeapData::FramelessBody::None, 0)) {
    *read = frameless_body_value(agent, c, this_argument, vm.stack.data() + args_at, count);
    if (read->is_some()) return nullptr;
  }
  return enter_plain_callee(agent, vm, c, callee, this_argument, stack_height, args_at, return_ip, caller_code);
}

// What enter_construct did: entered the constructor (its code block), refused the call with
// nothing changed (null, not failed: the general path takes it), failed to make the new
// object (nothing pushed; the error is the caller's to throw) or completed the construction
// without a frame (`made`, the new object, with the callee and its arguments cut from the stack).
struct ConstructEntry {
  ExecutableCode* code = nullptr;
  bool failed = false;
  Value made;
};
// The lean entry of `new callee(...args)` with `count` arguments on top of the stack at
// `args_at`: a constructor function or a base class constructor whose body needs no function
// environment and takes a simple parameter list, whose "prototype" own_prototype_value answers.
// The new object is made on that prototype (OrdinaryCreateFromConstructor) and is the body's
// this memo; the frame is a base construct frame that remembers `caller_code`. A derived class
// constructor whose body needs no function environment and takes a simple parameter list enters
// a derived construct frame that remembers `caller_code`, its this memo empty until super().
// A base body that only stores parameters or constants into this may complete without its frame
// (ExecutableHeapData::this_store_body), or begin past the stores made before it; the loop goes on
// at vm.ip.
ConstructEntry enter_construct(Agent& agent, Vm& vm, Value callee, uint32_t stack_height, uint32_t args_at,
                               uint32_t count, uint32_t return_ip, ExecutableCode* caller_code, JsError& error);

// The lean entry of `super(...args)` into a base constructor `parent` (a base class constructor
// or a constructor function, qualifying as for enter_construct) with the caller's `new_target`, a
// script function whose own "prototype" own_prototype_value answers: the new object is made on
// it, and the frame is a super call's, whose return binds the caller's this and runs its fields.
// A this-store body may complete without its frame (`made`: the caller then completes the super
// call), or begin past the stores made before it.
ConstructEntry enter_super_base(Agent& agent, Vm& vm, Value parent, Value new_target, uint32_t stack_height,
                                uint32_t args_at, uint32_t count, uint32_t return_ip, JsError& error);

// The frame record of a new innermost frame of `kind`: the caller's frame base, stack heights,
// handler base, executable, this memo and argument list are saved, and the Vm is one frame
// deeper with no handlers, reference or result of its own. The caller of this sets the callee's
// executable, frame base, this memo, ip and context.
VmFrame& push_frame_record(Agent& agent, Vm& vm, FrameKind kind, uint32_t stack_height, uint32_t return_ip);

// Pops the innermost frame: the callee's context goes, the caller's frame base and stack (cut to
// its recorded height), ip, executable, handler base, argument list and this memo come back, the callee's
// references, iterators and handlers are dropped. Answers the frame's kind.
FrameKind pop_frame(Agent& agent, Vm& vm);

// The part of a pop that a body rarely leaves to do: the caller's argument list comes back and
// the callee's own, its iterator records, references and handlers go.
[[gnu::cold]] void drop_callee_lists(Vm& vm, VmFrame& frame);

// pop_frame's steps common to every kind for `frame`, the innermost of `frames` (checked to
// exist): inlined into the return of a plain call.
[[gnu::always_inline]] inline FrameKind pop_top(Agent& agent, Vm& vm, VmFrames& frames, VmFrame& frame) {
  // The callee's context goes: a deferred one gives the caller's back (deferred or empty), a
  // pushed one is dropped in place (its copy is of no use here).
  if (frame.context_deferred) {
    if (__builtin_expect(agent.deferred_contexts == 0, 0)) engine_fault("a deferred frame without its context");
    agent.deferred_top = frame.saved_deferred;
    agent.deferred_contexts -= 1;
  } else {
    std::vector<ExecutionContext>& contexts = agent.unsettled_context_stack();
    if (__builtin_expect(contexts.empty() || agent.deferred_contexts != 0, 0)) {
      engine_fault("an inline frame without its execution context");
    }
    contexts.pop_back();
  }
  // The callee's window goes with the callee and the receiver below it.
  // (Compared as addresses: no element count divided out of the vector's pointers.)
  if (vm.stack.data() + frame.stack_height < vm.stack.data() + vm.stack.size()) {
    vm.stack.erase(vm.stack.begin() + frame.stack_height, vm.stack.end());
  }
  vm.frame_base = frame.frame_base;
  if (__builtin_expect(!frame.saved_arguments.empty() || !vm.arguments.empty() ||
                           longer_than_bytes(vm.iterator_stack, frame.iterator_bytes) ||
                           longer_than_bytes(vm.reference_stack, frame.reference_bytes) ||
                           holds_more_than(vm.exception_handler_stack, vm.handler_base),
                       0)) {
    drop_callee_lists(vm, frame);
  }
  vm.handler_base = frame.handler_base;
  vm.reference.reset();
  vm.ip = frame.return_ip;
  vm.executable = frame.executable;
  vm.this_memo = frame.saved_this;
  vm.this_memo_environment = frame.saved_this_environment;
  vm.depth -= 1;
  const FrameKind kind = frame.kind;
  frames.active -= 1;
  if (__builtin_expect(frames.active == 0, 0)) frames.trim();
  return kind;
}
// The return of a plain call, or of `new` on a base constructor, whose frame remembered its
// caller's code block (the innermost frame, pushed by enter_plain_call or the loop's general
// call path): the frame is popped and that block answered, with `value` (the body's completion
// value) turned into what the caller receives. For `new` that is an object result, else the new
// object: the this memo the push filled, while it is still the running body's; for `new` of a
// derived class, undefined answers the this binding super() made in the body's function
// environment. Null, with nothing changed, for any other frame (and a base construct frame whose
// this lives in its function environment, a derived one whose result or this binding throws).
// The value a construct frame's caller receives for the body's completion `value`, written over
// it; false (nothing changed) for any frame the general return must take.
bool construct_answer(Agent& agent, Vm& vm, const VmFrame& frame, Value& value);
[[gnu::always_inline]] inline ExecutableCode* return_from_plain_call(Agent& agent, Vm& vm, VmFrames& frames,
                                                                      Value& value) {
  if (__builtin_expect(vm.depth == 0 || frames.active == 0, 0)) engine_fault("the frame of the calling code is in use");
  VmFrame& frame = frames.top();
  ExecutableCode* const caller = frame.code;
  if (caller == nullptr) return nullptr;
  if (frame.kind != FrameKind::Call && !construct_answer(agent, vm, frame, value)) return nullptr;
  pop_top(agent, vm, frames, frame);
  return caller;
}
// Whether a frame of `kind` is a getter's, a proxy trap's or an operand conversion's, whose
// return (return_from_frame) completes its instruction's read, store or operator natively and
// then continues its caller's code.
inline bool completes_in_caller(FrameKind kind) {
  switch (kind) {
    case FrameKind::GetterLoad:
    case FrameKind::GetterLoadWithThis:
    case FrameKind::GetterLoadWithReference:
    case FrameKind::GetterKeepReference:
    case FrameKind::ProxyGet:
    case FrameKind::ProxySet:
    case FrameKind::PrimitiveOperand: return true;
    default: return false;
  }
}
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
