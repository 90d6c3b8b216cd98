// Super property references, super calls and the environments of class static elements and of
// functions whose parameters have expressions.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/class_elements.h"

#include <span>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/declarative_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/function_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/binding_methods/references.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/default_constructor.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/inline_calls.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/literals.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::bytecode::class_elements {

namespace ef = ecmascript_function;

namespace {

JsError not_available_here(Agent& agent) {
  return agent.create_exception_with_static_message(ErrorKind::SyntaxError, "new.target or super is not available here");
}

// Steps 1-5 of both super-reference forms: the this value, then the home object's prototype.
// (Nothing here collects: a collection waits for the loop's next safe point, so the key and
// the values read stay bare.)
JsResult<Continuation> make_super_reference(Agent& agent, Vm& vm, ReferenceKind kind, Value key) {
  Heap& heap = agent.heap();
  // The running method's own [[HomeObject]].
  const Value active = agent.active_function_object();
  const Value own_home =
      active.tag() == ValueTag::ECMAScriptFunction ? ef::home_object(heap, ECMAScriptFunction::from_id(active.heap_id())) : Value();
  JsResult<Value> this_value = Value();
  Value home;
  if (vm.this_memo_environment && agent.current_variable_environment() == vm.this_memo_environment &&
      own_home.is_some() && own_home.is_object()) {
    // A method body running without a function environment (its this memoised on the frame, the
    // running context's variable environment the memo's): this is the memo and the home object
    // the method's own. Its arrow functions and eval never name super there (the compiler gives
    // such bodies a function environment).
    this_value = vm.resolve_this(agent);
    home = own_home;
  } else {
    // 1-2. The this value (an uninitialised binding throws before the home object is looked at):
    // the this environment's binding when that is a function environment, which a body naming
    // super in an arrow function has (or a class initialiser's); else the running code's.
    const Environment env = environment::get_this_environment(agent);
    this_value = env.kind() == EnvironmentKind::Function ? function_environment::get_this_binding(agent, env.as_function())
                                                         : vm.resolve_this(agent);
    if (!this_value) return zw::Err(this_value.error());
    // 4. The home object: the this environment's (a class initialiser's own, else its function's
    // [[HomeObject]], which is also how an arrow function inside a method reaches it), or the
    // running method's own.
    if (env.kind() == EnvironmentKind::Function) {
      home = function_environment::home_object(agent, env.as_function());
      const Value owner = agent.environments().get(env.as_function()).function_object;
      if (!home.is_some() && owner.tag() == ValueTag::ECMAScriptFunction)
        home = ef::home_object(heap, ECMAScriptFunction::from_id(owner.heap_id()));
    }
    if (!home.is_some()) home = own_home;
  }
  if (!this_value) return zw::Err(this_value.error());
  if (!home.is_some() || !home.is_object()) return zw::Err(not_available_here(agent));
  // 5. base = GetSuperBase: the home object's prototype.
  // (Home objects are ordinary objects and class constructors, never proxies.)
  const std::optional<Object> prototype = home.tag() == ValueTag::Object
                                              ? ordinary_prototype(heap, OrdinaryObject::from_id(home.heap_id()))
                                              : internal_prototype(agent, Object::from_value(home));
  const Value base = prototype ? prototype->value() : Value::null();
  Reference r;
  r.kind = kind;
  r.strict = agent.is_strict_mode();
  r.base = base;
  r.name = key;
  r.this_value = *this_value;
  vm.reference = r;
  return Continuation::Continue;
}

}  // namespace

ConstantFields define_constant_fields(Heap& heap, const ExecutableCode& code, Value object) {
  using I = Instruction;
  const std::span<const uint8_t> ops = code.instructions();
  const std::span<const Value> constants = code.constants();
  auto at = [&](size_t i, I op) { return i < ops.size() && ops[i] == static_cast<uint8_t>(op); };
  if (!at(0, I::ResolveThisBinding) || !at(1, I::Load)) return ConstantFields{};
  const size_t key_at = length(I::LoadConstant);
  const size_t triple = key_at + length(I::StoreConstant) + length(I::ObjectDefineProperty);
  size_t i = 2;
  while (i + triple <= ops.size() && at(i, I::LoadConstant) && at(i + key_at, I::StoreConstant) &&
         at(i + key_at + length(I::StoreConstant), I::ObjectDefineProperty)) {
    const uint16_t k = read_u16(ops.data() + i + 1);
    const uint16_t v = read_u16(ops.data() + i + key_at + 1);
    if (k >= constants.size() || v >= constants.size()) break;
    const std::optional<PropertyKey> key = literals::plain_text_key(constants[k]);
    if (!key || !literals::add_absent_own_property(heap, object, *key, constants[v])) break;
    i += triple;
  }
  const bool done = i > 2 && i + length(I::Store) == ops.size() && at(i, I::Store);
  return ConstantFields{static_cast<uint32_t>(i), done};
}

namespace {

// Remembers what the constant fields of `initializer` did to `o`, of tree shape word `from`
// before them: its tree shape word now and the values they appended (at most four), when its
// values vector kept its class.
void remember_field_transition(Heap& heap, VmRoots::FieldTransition& seen, Executable initializer, OrdinaryObject o,
                               uint32_t from) {
  const uint32_t to = heap.object(o).shape;
  const ObjectShapeRecord& before = heap.shape(ObjectShape::from_id(shape_id_of(from)));
  const ObjectShapeRecord& after = heap.shape(ObjectShape::from_id(shape_id_of(to)));
  if (shape::is_unique(heap, ObjectShape::from_id(shape_id_of(from))) ||
      shape::is_unique(heap, ObjectShape::from_id(shape_id_of(to))) || after.len <= before.len ||
      after.len - before.len > std::size(seen.values) || after.values_cap != before.values_cap) {
    return;
  }
  const std::span<const Value> values = heap.object_values(o);
  if (values.size() < after.len) return;
  seen.initializer = initializer.id();
  seen.from = from;
  seen.to = to;
  seen.count = after.len - before.len;
  for (uint32_t i = 0; i < seen.count; ++i) seen.values[i] = values[before.len + i];
}

}  // namespace

JsResult<Value> complete_super_call(Agent& agent, GcScope& gc, Vm& vm, Value object, bool may_enter_frame) {
  // Nothing before the nested run at the end collects: the object is rooted only there.
  // 1. BindThisValue (a second super() throws): the memo of a body without a function
  //    environment, else the this environment's binding.
  Value fo;
  if (inline_calls::derived_frame_without_environment(agent, vm)) {
    if (vm.this_memo.is_some()) {
      return zw::Err(agent.throw_exception_with_static_message(ErrorKind::ReferenceError, "[[ThisBindingStatus]] is INITIALIZED"));
    }
    vm.this_memo = object;
    fo = agent.active_function_object();
  } else {
    const Environment this_env = environment::get_this_environment(agent);
    if (this_env.kind() != EnvironmentKind::Function) engine_fault("a super call completed outside a constructor");
    const FunctionEnvironment env = this_env.as_function();
    if (JsResult<Value> bound = function_environment::bind_this_value(agent, env, object); !bound) {
      return zw::Err(bound.error());
    }
    fo = agent.environments().get(env).function_object;
  }
  // 2. The field initialisers of the constructor's class.
  return initialize_fields(agent, gc, vm, fo, object, may_enter_frame);
}

RememberedFields apply_remembered_fields(Agent& agent, const Vm& vm, Value fo, Value object) {
  Heap& heap = agent.heap();
  if (fo.tag() != ValueTag::ECMAScriptFunction) return RememberedFields::None;
  const ECMAScriptFunctionRecord& record = ef::record(heap, ECMAScriptFunction::from_id(fo.heap_id()));
  const Executable initializer = vm.store->get(Executable::from_id(record.executable)).field_initializer;
  if (!initializer) return RememberedFields::None;
  // As initialize_fields takes the memo: on a frame of its own, for an initialiser that reads only
  // this, on an ordinary object.
  if (object.tag() != ValueTag::Object || !Vm::tiers(agent).inline_calls || agent.options().print_internals ||
      agent.context_depth() + 1 > Agent::kMaxExecutionContexts || vm.store->get(initializer).environment_need == 0) {
    return RememberedFields::Pending;
  }
  auto& memo = vm_roots(agent).field_transitions;
  const VmRoots::FieldTransition& seen = memo.fresh(heap.gc_count())[initializer.id() % memo.size()];
  const OrdinaryObject o = OrdinaryObject::from_id(object.heap_id());
  const uint32_t from = heap.object(o).shape;
  if (seen.initializer == initializer.id() && seen.from == from &&
      ordinary::append_along_transition(heap, o, from, seen.to, std::span<const Value>(seen.values, seen.count))) {
    return RememberedFields::Done;
  }
  return RememberedFields::Pending;
}

JsResult<Value> initialize_fields(Agent& agent, GcScope& gc, Vm& vm, Value fo, Value object, bool may_enter_frame) {
  Heap& heap = agent.heap();
  if (fo.tag() != ValueTag::ECMAScriptFunction) return object;
  const ECMAScriptFunction f = ECMAScriptFunction::from_id(fo.heap_id());
  // The constructor's record, read once (making an environment makes no function).
  const ECMAScriptFunctionRecord& record = ef::record(heap, f);
  const Executable initializer = vm.store->get(Executable::from_id(record.executable)).field_initializer;
  if (!initializer) return object;
  // From a returning frame the initialisers run on a frame of their own (below); the trace keeps
  // the nested run it shows.
  const bool enter_frame = may_enter_frame && Vm::tiers(agent).inline_calls && !agent.options().print_internals &&
                           agent.context_depth() + 1 <= Agent::kMaxExecutionContexts;
  // On a frame, an initialiser that reads only this runs over the class scope, its this memoised
  // on the frame; the nested run finds this through the initialiser environment.
  const bool own_environment = !enter_frame || vm.store->get(initializer).environment_need == 0;
  // Constant fields of an initialiser that reads only this, on a frame, are defined at once: the
  // same fields on the same shape as the last instance take the transition again.
  uint32_t start = 0;
  if (!own_environment) {
    auto& memo = vm_roots(agent).field_transitions;
    VmRoots::FieldTransition& seen = memo.fresh(heap.gc_count())[initializer.id() % memo.size()];
    const bool plain = object.tag() == ValueTag::Object;
    const OrdinaryObject o = OrdinaryObject::from_id(plain ? object.heap_id() : 0);
    const uint32_t from = plain ? heap.object(o).shape : 0;
    if (plain && seen.initializer == initializer.id() && seen.from == from &&
        ordinary::append_along_transition(heap, o, from, seen.to, std::span<const Value>(seen.values, seen.count))) {
      return object;
    }
    // Otherwise each leading constant definition is made; the frame runs what is left after
    // them, the object pushed as its first instructions would have it (none when only the
    // closing Store is left).
    const ConstantFields fields = define_constant_fields(heap, *vm.store->get(initializer).code, object);
    if (fields.done) {
      if (plain) remember_field_transition(heap, seen, initializer, o, from);
      return object;
    }
    start = fields.start;
  }
  const Environment closure =
      Environment::from_parts(static_cast<EnvironmentKind>(record.environment_kind), record.environment);
  const Environment init_env =
      own_environment ? Environment(new_class_initializer_environment(agent, fo, object, record.home_object, closure))
                      : closure;
  // From a returning frame the initialisers run on a frame of their own, which continues the
  // caller after the super call: a construct frame, whose answer is its this (the object) since
  // the initialiser code completes with undefined. Its context (the constructor's, over the
  // initialisers' environment) is deferred as a lean call's is. The trace keeps the nested run
  // it shows.
  if (enter_frame) {
    const auto height = static_cast<uint32_t>(vm.stack.size());
    VmFrame& frame = inline_calls::push_frame_record(agent, vm, FrameKind::ConstructBase, height, vm.ip);
    inline_calls::defer_callee_context(agent, frame, record, fo, init_env);
    // Its return comes back to the caller's block without looking it up (the plain return, which
    // answers the this memo: the object).
    frame.code = vm.store->get(frame.executable).code.get();
    vm.this_memo = object;
    vm.this_memo_environment = init_env;
    vm.executable = initializer;
    vm.ip = start;
    vm.frame_base = height;
    if (start != 0) heap.grow([&] { vm.stack.push_back(object); });
    return object;
  }
  //    The nested run's context, written in place.
  std::vector<ExecutionContext>& contexts = agent.execution_context_stack_mut();
  heap.grow([&] { contexts.emplace_back(); });
  ef::fill_callee_context(contexts.back(), record, f, init_env);
  NativeScope scope(heap);
  Scoped<> rooted(heap, object);
  ExecutionResult r = Vm::execute(agent, gc, *vm.store, initializer);
  agent.pop_execution_context();
  if (r.kind == ExecutionResult::Kind::Throw) return zw::Err(r.error);
  if (!r.is_return()) engine_fault("a field initialiser that suspended");
  return rooted.get(heap);
}

namespace {

// The super constructor: [[GetPrototypeOf]] of the active function, a script function (no
// proxy) whose parent is its backing object's prototype once it has one (a class with a heritage
// does); other kinds take the general dispatch.
JsResult<std::optional<Object>> active_parent(Agent& agent, Value active, GcScope& gc) {
  Heap& heap = agent.heap();
  if (active.tag() == ValueTag::ECMAScriptFunction) {
    const uint32_t backing = ef::record(heap, ECMAScriptFunction::from_id(active.heap_id())).backing;
    if (backing != 0) return ordinary_prototype(heap, OrdinaryObject::from_id(backing));
  }
  return internal_get_prototype_of(agent, Object::from_value(active), gc);
}

// OrdinaryCreateFromConstructor(newTarget, "%Object.prototype%")'s prototype for a base
// constructor reached by super(): an object, or none for the running realm's
// %Object.prototype%; unanswered when the read could run script.
std::optional<std::optional<Object>> new_target_prototype(Agent& agent, Value new_target) {
  Heap& heap = agent.heap();
  if (new_target.tag() == ValueTag::ECMAScriptFunction) {
    const ECMAScriptFunctionRecord& r = ef::record(heap, ECMAScriptFunction::from_id(new_target.heap_id()));
    if (std::optional<Value> own = inline_calls::own_prototype_value(agent, new_target, r)) {
      return own->is_object() ? std::optional<Object>(Object::from_value(*own)) : std::optional<Object>();
    }
  }
  TryOutcome<std::optional<Object>> prototype =
      ordinary::try_get_prototype_from_constructor(agent, Object::from_value(new_target), ProtoIntrinsics::Object);
  if (!prototype) return std::nullopt;
  return std::optional<Object>(*prototype);
}

// The inline form of `super(...args)` with the super constructor `parent` and the caller's
// new.target: a script constructor whose body cannot suspend, compiled into the running store,
// while at most 3500 contexts run. A derived one's this binding starts uninitialised (in its
// function environment, or as its frame's this memo); a base one's new object is made on
// new.target's "prototype", read without running script (a read that would run script declines).
// The frame is pushed as a construct frame of the same kind and then marked as a super call's, so
// that its return binds the caller's this and runs the caller's field initialisers.
std::optional<inline_calls::InlineCall> prepare_super_call(Agent& agent, const ExecutableStore& store, Value parent,
                                                           Value new_target) {
  if (parent.tag() != ValueTag::ECMAScriptFunction || !new_target.is_object()) return std::nullopt;
  if (agent.execution_context_stack().size() > Agent::kMaxExecutionContexts) return std::nullopt;
  Heap& heap = agent.heap();
  const ECMAScriptFunction f = ECMAScriptFunction::from_id(parent.heap_id());
  const ECMAScriptFunctionRecord& r = ef::record(heap, f);
  const auto status = static_cast<ef::ConstructorStatus>(r.constructor_status);
  // (Constructors are never generator or async functions: their bodies cannot suspend.)
  if (status == ef::ConstructorStatus::NotConstructor) return std::nullopt;
  const Executable exe = Executable::from_id(r.executable);
  if (!exe || exe.id() > store.size()) return std::nullopt;
  inline_calls::InlineCall call{f, nullptr, exe, FrameKind::ConstructBase, new_target, std::nullopt};
  if (status == ef::ConstructorStatus::DerivedClassConstructor) {
    call.kind = FrameKind::ConstructDerived;
  } else {
    const std::optional<std::optional<Object>> prototype = new_target_prototype(agent, new_target);
    if (!prototype) return std::nullopt;
    call.prototype = *prototype;
  }
  call.record = &ef::record(heap, f);
  return call;
}

}  // namespace

namespace {

// The end of a super call whose construction completed here with the object `made` (the
// arguments gone from the stack): the caller's this bound, then its own field initialisers, which
// may go on a frame of their own that answers the object where the super call ends.
JsResult<Continuation> complete_constructed_super_call(Agent& agent, GcScope& gc, Vm& vm, Value made) {
  const uint32_t frames_before = vm_roots(agent).frames.active;
  JsResult<Value> object = complete_super_call(agent, gc, vm, made, true);
  if (!object) return zw::Err(object.error());
  if (vm_roots(agent).frames.active != frames_before) return Continuation::EnteredFrame;
  vm.result = *object;
  return Continuation::Continue;
}

}  // namespace

JsResult<Continuation> make_super_property_reference_with_expression_key(Agent& agent, GcScope&, Vm& vm,
                                                                         const ColdInstruction&) {
  if (!vm.result.is_some()) engine_fault("a super reference without its key");
  const Value key = vm.result;
  vm.result = Value();
  return make_super_reference(agent, vm, ReferenceKind::SuperExpression, key);
}

JsResult<Continuation> make_super_property_reference_with_identifier_key(Agent& agent, GcScope& gc, Vm& vm,
                                                                         const ColdInstruction& in) {
  const ExecutableHeapData& record = vm.store->get(vm.executable);
  const auto constants = record.code->constants();
  if (in.a >= constants.size() || !constants[in.a].is_string()) engine_fault("a super reference without its key constant");
  // An inline name that cannot be an integer key is its own key word.
  const Value text = constants[in.a];
  if (text.tag() == ValueTag::SmallString) {
    const auto first = static_cast<uint8_t>(text.raw() >> 8);
    if ((first < '0' || first > '9') && first != '-') return make_super_reference(agent, vm, ReferenceKind::Super, text);
  }
  JsResult<Value> key = references::to_property_key_word(agent, gc, text);
  if (!key) return zw::Err(key.error());
  return make_super_reference(agent, vm, ReferenceKind::Super, *key);
}

JsResult<Continuation> evaluate_super(Agent& agent, GcScope& gc, Vm& vm, const ColdInstruction& in) {
  Heap& heap = agent.heap();
  // The arguments: a count, or the spread form's counter in result with its slot below them.
  size_t count = in.a;
  bool spread = false;
  if (in.a == 65535) {
    const Value n = vm.result;
    if (n.tag() != ValueTag::Integer || n.integer_value() < 0) engine_fault("a spread super call without its count");
    count = static_cast<size_t>(n.integer_value());
    spread = true;
    vm.result = Value();
  }
  if (vm.stack.size() < count + (spread ? 1 : 0)) engine_fault("a super call with fewer values than its operands");
  const size_t height = vm.stack.size() - count - (spread ? 1 : 0);
  // 1. GetThisEnvironment: a function environment with a new.target; for a derived constructor
  //    on an inline frame without one, the frame's new.target and the running function.
  Value new_target;
  Value active;
  if (inline_calls::derived_frame_without_environment(agent, vm)) {
    new_target = vm_roots(agent).frames.top().new_target;
    active = agent.active_function_object();
  } else {
    const Environment env = environment::get_this_environment(agent);
    if (env.kind() != EnvironmentKind::Function) {
      vm.stack.resize(height);
      return zw::Err(not_available_here(agent));
    }
    const FunctionEnvironment fenv = env.as_function();
    new_target = function_environment::new_target(agent, fenv);
    active = agent.environments().get(fenv).function_object;
  }
  if (!new_target.is_object()) {
    vm.stack.resize(height);
    return zw::Err(not_available_here(agent));
  }
  // 2. The super constructor: the active function's [[GetPrototypeOf]].
  if (!active.is_object()) engine_fault("a super call without its function object");
  JsResult<std::optional<Object>> parent = active_parent(agent, active, gc);
  if (!parent) {
    vm.stack.resize(height);
    return zw::Err(parent.error());
  }
  // 3-4. The arguments stay on the value stack (rooted) until the construction is over.
  if (!*parent || !operations_on_objects::is_constructor(heap, (*parent)->value())) {
    vm.stack.resize(height);
    const Value shown = *parent ? (*parent)->value() : Value::null();
    const std::string text = type_conversion::string_repr(agent, shown, gc).to_string_lossy(heap);
    return zw::Err(agent.throw_exception(ErrorKind::TypeError, "'" + text + "' is not a constructor."));
  }
  // 5. Construct(func, argList, NewTarget): a script super constructor runs on an inline frame,
  //    whose return completes the super call in this frame (a spread call's counter slot lies
  //    below the arguments, inside the height the frame cuts the stack back to).
  if (Vm::tiers(agent).inline_calls) {
    // A base constructor whose body needs no function environment enters in one step.
    JsError failure;
    const inline_calls::ConstructEntry entered =
        inline_calls::enter_super_base(agent, vm, (*parent)->value(), new_target, static_cast<uint32_t>(height),
                                       static_cast<uint32_t>(vm.stack.size() - count), static_cast<uint32_t>(count),
                                       in.next, failure);
    if (entered.failed) {
      vm.stack.resize(height);
      return zw::Err(failure);
    }
    if (entered.code != nullptr) return Continuation::EnteredFrame;
    if (entered.made.is_some()) return complete_constructed_super_call(agent, gc, vm, entered.made);
    if (std::optional<inline_calls::InlineCall> call = prepare_super_call(agent, *vm.store, (*parent)->value(), new_target)) {
      const FrameKind kind = call->kind == FrameKind::ConstructBase ? FrameKind::SuperBase : FrameKind::SuperDerived;
      const auto args_at = static_cast<uint32_t>(vm.stack.size() - count);
      JsResult<void> pushed = inline_calls::push_frame(agent, vm, *call, Value(), static_cast<uint32_t>(height), args_at,
                                                       static_cast<uint32_t>(count), in.next);
      if (!pushed) {
        vm.stack.resize(height);
        return zw::Err(pushed.error());
      }
      vm_roots(agent).frames.top().kind = kind;
      return Continuation::EnteredFrame;
    }
  }
  // A default super constructor whose parents down to a base class are default ones too: the
  // object made here, their field initialisers on inline frames, the last of which completes the
  // super call on its return.
  if (Vm::tiers(agent).inline_calls && (*parent)->kind() == ValueTag::BuiltinConstructorFunction) {
    if (const std::optional<std::optional<Object>> prototype = new_target_prototype(agent, new_target)) {
      JsResult<default_constructor::NewEntry> entered =
          default_constructor::enter_super(agent, vm, **parent, *prototype, static_cast<uint32_t>(height), in.next, gc);
      if (!entered) {
        vm.stack.resize(height);
        return zw::Err(entered.error());
      }
      if (*entered == default_constructor::NewEntry::EnteredFrame) return Continuation::EnteredFrame;
      if (*entered == default_constructor::NewEntry::Constructed) {
        vm.stack.resize(height);
        const Value made = vm.result;
        vm.result = Value();
        return complete_constructed_super_call(agent, gc, vm, made);
      }
    }
  }
  std::span<const Value> args(vm.stack.data() + (vm.stack.size() - count), count);
  JsResult<Object> made = operations_on_objects::construct(agent, **parent, args, Object::from_value(new_target), gc);
  vm.stack.resize(height);
  if (!made) return zw::Err(made.error());
  // 6. complete_super_call, in the this environment found again (a collection may have moved it).
  JsResult<Value> object = complete_super_call(agent, gc, vm, made->value(), false);
  if (!object) return zw::Err(object.error());
  vm.result = *object;
  return Continuation::Continue;
}

JsResult<Continuation> enter_class_static_element_environment(Agent& agent, GcScope&, Vm& vm, const ColdInstruction&) {
  if (vm.stack.empty() || !vm.stack.back().is_function()) {
    engine_fault("EnterClassStaticElementEnvironment without the class constructor");
  }
  const Environment outer = agent.current_lexical_environment();
  FunctionEnvironment env =
      new_class_static_element_environment(agent, vm.stack.back(), agent.current_variable_environment(), outer);
  agent.set_current_lexical_environment(env);
  agent.set_current_variable_environment(env);
  return Continuation::Continue;
}

JsResult<Continuation> exit_variable_environment(Agent& agent, GcScope&, Vm&, const ColdInstruction&) {
  const Environment var_env = agent.current_variable_environment();
  if (var_env.kind() == EnvironmentKind::Function) {
    const Environment saved = agent.environments().get(var_env.as_function()).saved_variable_environment;
    if (saved) {
      agent.set_current_variable_environment(saved);
      return Continuation::Continue;
    }
  }
  agent.set_current_variable_environment(environment::get_outer_env(agent, var_env));
  return Continuation::Continue;
}

JsResult<Continuation> initialize_variable_environment(Agent& agent, GcScope&, Vm& vm, const ColdInstruction& in) {
  if (in.b > 1) engine_fault("InitializeVariableEnvironment with a strict operand other than 0 or 1");
  if (vm.stack.size() < 2u * in.a) engine_fault("InitializeVariableEnvironment without its names and values");
  // 1. varEnv over the LexicalEnvironment.
  DeclarativeEnvironment var_env = agent.environments().new_declarative_environment(agent.current_lexical_environment());
  agent.set_current_variable_environment(var_env);
  // 2. The (value, name) pairs, last pushed first.
  for (uint16_t i = 0; i < in.a; ++i) {
    const Value name = vm.stack.back();
    vm.stack.pop_back();
    const Value value = vm.stack.back();
    vm.stack.pop_back();
    if (!name.is_string()) engine_fault("InitializeVariableEnvironment with a name that is not a string");
    declarative_environment::create_mutable_binding(agent, var_env, name, false);
    declarative_environment::initialize_binding(agent, var_env, name, value);
  }
  // 3. Sloppy functions keep their top-level lexical declarations in a record of their own.
  if (in.b == 0) {
    agent.set_current_lexical_environment(agent.environments().new_declarative_environment(var_env));
  } else {
    agent.set_current_lexical_environment(var_env);
  }
  return Continuation::Continue;
}

}  // namespace vemla::bytecode::class_elements
