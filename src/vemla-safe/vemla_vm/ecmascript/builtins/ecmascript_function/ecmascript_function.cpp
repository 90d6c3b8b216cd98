// ECMAScript function objects: creation, naming, MakeConstructor and the two call operations.

#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"

#include <atomic>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/primitive_objects/primitive_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/function_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/private_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/scoped_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/weak_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/function/function.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/ecmascript/types/symbol.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::ecmascript_function {

namespace {

std::atomic<BodyEvaluator> g_evaluator{nullptr};

ECMAScriptFunctionRecord& record_mut(Heap& heap, ECMAScriptFunction f) {
  auto& v = heap.kinds().ecmascript_functions;
  return v[heap.record_index(f, v.size(), "ECMAScriptFunction")];
}

Object as_object(ECMAScriptFunction f) { return Object::make(ValueTag::ECMAScriptFunction, f.id()); }
ECMAScriptFunction from_object(Object o) { return ECMAScriptFunction::from_id(o.id()); }

ProtoIntrinsics default_proto_of(FunctionKind k) {
  switch (k) {
    case FunctionKind::Async:
    case FunctionKind::AsyncArrow: return ProtoIntrinsics::AsyncFunction;
    case FunctionKind::AsyncGenerator: return ProtoIntrinsics::AsyncGeneratorFunction;
    case FunctionKind::Generator: return ProtoIntrinsics::GeneratorFunction;
    case FunctionKind::Ordinary:
    case FunctionKind::ClassConstructor:
    case FunctionKind::Arrow: return ProtoIntrinsics::Function;
  }
  engine_fault("function record with an unknown kind");
}

Object default_proto_in(const Heap& heap, Realm realm, FunctionKind k) {
  return Object::from_value(realm_intrinsics(heap, realm).get_intrinsic_default_proto(default_proto_of(k)));
}

ordinary::PropertyDescriptor hidden(Value v, bool writable, bool configurable) {
  return ordinary::PropertyDescriptor{v, writable, std::nullopt, std::nullopt, false, configurable};
}

}  // namespace

ExecutionContext callee_context(const ECMAScriptFunctionRecord& r, ECMAScriptFunction f, Environment env) {
  ExecutionContext c;
  fill_callee_context(c, r, f, env);
  return c;
}

namespace {

// The global this value of `realm` ([[GlobalThisValue]] of its global environment).
Value global_this_of(Agent& agent, Realm realm) {
  const auto& rows = agent.heap().kinds().realm_bases;
  if (realm.id() == 0 || realm.id() > rows.size() || rows[realm.id() - 1].global_environment == 0) {
    engine_fault("a sloppy function's realm has no global environment");
  }
  GlobalEnvironment g = GlobalEnvironment::from_id(rows[realm.id() - 1].global_environment);
  return agent.environments().get(g).global_this;
}

// ToObject of a primitive this argument other than undefined and null: its wrapper, made while
// the callee context runs so that it takes that realm's prototype.
Value wrap_this(Agent& agent, Value this_argument) {
  if (this_argument.is_object()) return this_argument;
  return Value::heap(ValueTag::PrimitiveObject, primitive_object::create(agent.heap(), this_argument).id());
}

// The message of a derived constructor's invalid result: the value's text (a symbol's descriptive
// string; every other primitive's ToString, which cannot run script).
std::string invalid_result_text(Agent& agent, Value v) { return value_display_text(agent, v); }

}  // namespace

std::string_view prefix_text(FunctionNamePrefix p) {
  switch (p) {
#define VEMLA_FUNCTION_NAME_PREFIX_TEXT(name, byte, text) \
  case FunctionNamePrefix::name:                         \
    return text;
    VEMLA_FUNCTION_NAME_PREFIXES(VEMLA_FUNCTION_NAME_PREFIX_TEXT)
#undef VEMLA_FUNCTION_NAME_PREFIX_TEXT
  }
  return "";
}

void install_body_evaluator(BodyEvaluator evaluator) {
  BodyEvaluator expected = nullptr;
  if (!g_evaluator.compare_exchange_strong(expected, evaluator) && expected != evaluator) {
    engine_fault("a second interpreter entry for script function bodies");
  }
}

// --- Slots -----------------------------------------------------------------------------------------

const ECMAScriptFunctionRecord& record(const Heap& heap, ECMAScriptFunction f) {
  const auto& v = heap.kinds().ecmascript_functions;
  return v[heap.record_index(f, v.size(), "ECMAScriptFunction")];
}

Value get_name(const Heap& heap, ECMAScriptFunction f) {
  Value n = record(heap, f).name;
  return n.is_some() ? n : String::empty().value();
}
uint8_t get_length(const Heap& heap, ECMAScriptFunction f) { return record(heap, f).length; }
bool is_constructor(const Heap& heap, ECMAScriptFunction f) {
  return record(heap, f).constructor_status != static_cast<uint8_t>(ConstructorStatus::NotConstructor);
}
bool is_strict(const Heap& heap, ECMAScriptFunction f) { return record(heap, f).strict; }
Realm realm(const Heap& heap, ECMAScriptFunction f) { return Realm::from_id(record(heap, f).realm); }
FunctionKind kind(const Heap& heap, ECMAScriptFunction f) { return static_cast<FunctionKind>(record(heap, f).kind); }
ConstructorStatus constructor_status(const Heap& heap, ECMAScriptFunction f) {
  return static_cast<ConstructorStatus>(record(heap, f).constructor_status);
}
Executable executable(const Heap& heap, ECMAScriptFunction f) { return Executable::from_id(record(heap, f).executable); }
Environment environment(const Heap& heap, ECMAScriptFunction f) {
  const ECMAScriptFunctionRecord& r = record(heap, f);
  return Environment::from_parts(static_cast<EnvironmentKind>(r.environment_kind), r.environment);
}
Value home_object(const Heap& heap, ECMAScriptFunction f) { return record(heap, f).home_object; }

Object default_function_prototype(const Agent& agent, ECMAScriptFunction f) {
  const ECMAScriptFunctionRecord& r = record(agent.heap(), f);
  return default_proto_in(agent.heap(), Realm::from_id(r.realm), static_cast<FunctionKind>(r.kind));
}

std::optional<Object> function_prototype(const Agent& agent, ECMAScriptFunction f) {
  const ECMAScriptFunctionRecord& r = record(agent.heap(), f);
  if (r.backing != 0) return ordinary_prototype(agent.heap(), OrdinaryObject::from_id(r.backing));
  return default_function_prototype(agent, f);
}

void set_constructor_status(Heap& heap, ECMAScriptFunction f, ConstructorStatus status) {
  record_mut(heap, f).constructor_status = static_cast<uint8_t>(status);
}

void set_home_object(Heap& heap, ECMAScriptFunction f, Object home) {
  ECMAScriptFunctionRecord& r = record_mut(heap, f);
  if (r.home_object.is_some()) engine_fault("a method's home object set twice");
  r.home_object = home.value();
}

// --- Creation --------------------------------------------------------------------------------------

JsResult<ECMAScriptFunction> ordinary_function_create(Agent& agent, const OrdinaryFunctionCreateParams& params) {
  Heap& heap = agent.heap();
  if (!params.executable) engine_fault("ECMAScript functions are created with their compiled code");
  if (!params.environment) engine_fault("a closure without an environment");
  // 1. The current realm.
  const Realm current = agent.current_realm();
  // 2. Source code and strictness: a given source code is the function's own text; otherwise the
  //    running code's, whose strictness the function inherits.
  ECMAScriptFunctionRecord r;
  bool strict = params.strict;
  // A deferred running context is a script function's call: its code state and ScriptOrModule are
  // that function's own (as its context would hold them), read without pushing the contexts.
  const ECMAScriptFunctionRecord* deferred = nullptr;
  if (agent.deferred_contexts != 0 && agent.deferred_top.function.tag() == ValueTag::ECMAScriptFunction) {
    deferred = &heap.record_in(ECMAScriptFunction::from_id(agent.deferred_top.function.heap_id()),
                               heap.kinds().ecmascript_functions, "ECMAScriptFunction");
    if (deferred->script_or_module_kind != static_cast<uint8_t>(ScriptOrModule::Kind::Script) &&
        deferred->script_or_module_kind != static_cast<uint8_t>(ScriptOrModule::Kind::Module)) {
      deferred = nullptr;
    }
  }
  if (params.source_code) {
    r.source_code = params.source_code->id();
  } else if (deferred != nullptr) {
    r.source_code = deferred->source_code;
    strict = strict || agent.deferred_top.strict;
  } else {
    const ECMAScriptCodeEvaluationState& running = agent.running_code_state();
    r.source_code = running.source_code.id();
    strict = strict || running.is_strict_mode;
  }
  // 3. ScriptOrModule: GetActiveScriptOrModule().
  if (deferred != nullptr) {
    r.script_or_module = deferred->script_or_module;
    r.script_or_module_kind = deferred->script_or_module_kind;
  } else {
    ScriptOrModule som = agent.get_active_script_or_module();
    r.script_or_module = som.id();
    r.script_or_module_kind = static_cast<uint8_t>(som.kind());
  }
  // 4. [[ThisMode]].
  ThisMode mode = params.lexical_this ? ThisMode::Lexical : strict ? ThisMode::Strict : ThisMode::Global;
  // 6. The record.
  r.environment_kind = static_cast<uint8_t>(params.environment.kind());
  r.environment = params.environment.id();
  r.source_start = params.source_start;
  r.source_end = params.source_end;
  r.realm = current.id();
  r.private_environment = params.private_environment.id();
  r.executable = params.executable.id();
  r.strict = strict;
  r.this_mode = static_cast<uint8_t>(mode);
  r.constructor_status = static_cast<uint8_t>(ConstructorStatus::NotConstructor);
  r.kind = static_cast<uint8_t>(params.kind);
  r.environment_need = static_cast<uint8_t>(params.environment_need);
  // 255, not 256, is the largest length the record holds; beyond it the backing object answers.
  r.length = static_cast<uint8_t>(params.expected_argument_count < 255 ? params.expected_argument_count : 255);
  if (params.name.is_some() || params.lazy_constructor) {
    // MakeConstructor and SetFunctionName of a closure without a backing object: its pending
    // "prototype" and its name, in the record.
    if (params.function_prototype || params.expected_argument_count >= 256) {
      engine_fault("a closure made in one record that needs a backing object");
    }
    r.name = params.name;
    if (params.lazy_constructor) {
      r.constructor_status = static_cast<uint8_t>(ConstructorStatus::ConstructorFunction);
      r.lazy_prototype = static_cast<uint8_t>(LazyPrototype::Constructor);
    }
  }
  // 7. Stored and charged (72 bytes).
  ECMAScriptFunction f = records::create_ecmascript_function(heap, r);
  // 5. A backing object now, only for a prototype other than the kind's default or a length the
  //    record cannot hold.
  const bool other_proto =
      params.function_prototype && !(*params.function_prototype == default_proto_in(heap, current, params.kind));
  if (other_proto || params.expected_argument_count >= 256) {
    NativeScope scope(heap);
    Scoped<Object> rooted(heap, as_object(f));
    auto backing = create_backing_object(agent, as_object(f));
    if (!backing) return zw::Err(backing.error());
    f = from_object(rooted.get(heap));
    if (other_proto) {
      auto set = internal_set_prototype(agent, as_object(f), params.function_prototype);
      if (!set) return zw::Err(set.error());
    }
    if (params.expected_argument_count >= 256) {
      Value length = Number::from_f64(heap, static_cast<double>(params.expected_argument_count)).value();
      auto ok = ordinary::define_own_property(heap, OrdinaryObject::from_id(record(heap, f).backing),
                                              function_object::length_key(), hidden(length, false, true));
      if (!ok) return zw::Err(agent.throw_allocation_exception(ok.error()));
    }
  }
  return f;
}

JsResult<void> make_constructor(Agent& agent, ECMAScriptFunction f, bool writable_prototype,
                                std::optional<Object> prototype) {
  Heap& heap = agent.heap();
  // 1. F becomes a constructor.
  ECMAScriptFunctionRecord& r = record_mut(heap, f);
  r.constructor_status = static_cast<uint8_t>(ConstructorStatus::ConstructorFunction);
  // 2-4. The common case, a writable "prototype" with a new object, on a function that has no
  //      backing object yet: the object is made when an operation first looks at it
  //      (create_backing_object), so a function that is only ever called never makes it.
  if (!prototype && writable_prototype && r.backing == 0) {
    r.lazy_prototype = static_cast<uint8_t>(LazyPrototype::Constructor);
    return zw::Ok();
  }
  NativeScope scope(heap);
  Scoped<Object> rooted(heap, as_object(f));
  // 2. Without a given prototype: a new object with "constructor" = F.
  if (!prototype) {
    auto made = ordinary::create_builtin_object(agent, ProtoIntrinsics::Object, std::nullopt);
    if (!made) return zw::Err(made.error());
    f = from_object(rooted.get(heap));
    auto ok = ordinary::define_own_property(heap, OrdinaryObject::from_id(made->id()),
                                            PropertyKey::from_static_str(heap, "constructor"),
                                            hidden(as_object(f).value(), writable_prototype, true));
    if (!ok) return zw::Err(agent.throw_allocation_exception(ok.error()));
    prototype = *made;
  }
  Scoped<Object> rooted_proto(heap, *prototype);
  // 3. F's backing object, with "length" and "name" first.
  auto backing = get_or_create_backing_object(agent, as_object(f));
  if (!backing) return zw::Err(backing.error());
  // 4. "prototype", neither enumerable nor configurable.
  auto ok = ordinary::define_own_property(heap, *backing, PropertyKey::from_static_str(heap, "prototype"),
                                          hidden(rooted_proto.get(heap).value(), writable_prototype, false));
  if (!ok) return zw::Err(agent.throw_allocation_exception(ok.error()));
  return zw::Ok();
}

JsResult<void> make_generator_prototype(Agent& agent, ECMAScriptFunction f, bool async) {
  Heap& heap = agent.heap();
  const LazyPrototype state = async ? LazyPrototype::AsyncGenerator : LazyPrototype::Generator;
  if (record(heap, f).backing == 0) {
    record_mut(heap, f).lazy_prototype = static_cast<uint8_t>(state);
    return zw::Ok();
  }
  // A backing object made at creation (another [[Prototype]], a long parameter list): the
  // property goes there now, after "length" and "name".
  NativeScope scope(heap);
  Scoped<Object> rooted(heap, as_object(f));
  record_mut(heap, f).lazy_prototype = static_cast<uint8_t>(state);
  auto made = make_lazy_prototype_object(agent, f);
  clear_lazy_prototype(heap, from_object(rooted.get(heap)));
  if (!made) return zw::Err(made.error());
  f = from_object(rooted.get(heap));
  ordinary::PropertyDescriptor d = lazy_prototype_attributes();
  d.value = made->value();
  auto ok = ordinary::define_own_property(heap, OrdinaryObject::from_id(record(heap, f).backing),
                                          PropertyKey::from_static_str(heap, "prototype"), d);
  if (!ok) return zw::Err(agent.throw_allocation_exception(ok.error()));
  return zw::Ok();
}

LazyPrototype lazy_prototype(const Heap& heap, ECMAScriptFunction f) {
  return static_cast<LazyPrototype>(record(heap, f).lazy_prototype);
}

ordinary::PropertyDescriptor lazy_prototype_attributes() {
  return ordinary::PropertyDescriptor{std::nullopt, true, std::nullopt, std::nullopt, false, false};
}

JsResult<Object> make_lazy_prototype_object(Agent& agent, ECMAScriptFunction f) {
  Heap& heap = agent.heap();
  const ECMAScriptFunctionRecord& r = record(heap, f);
  const Intrinsics in = realm_intrinsics(heap, Realm::from_id(r.realm));
  const LazyPrototype state = static_cast<LazyPrototype>(r.lazy_prototype);
  OrdinaryObject parent;
  switch (state) {
    case LazyPrototype::Constructor: parent = in.object_prototype(); break;
    case LazyPrototype::Generator: parent = in.generator_prototype(); break;
    case LazyPrototype::AsyncGenerator: parent = in.async_generator_prototype(); break;
    case LazyPrototype::None: engine_fault("a prototype made for a function that has none pending");
  }
  // OrdinaryObjectCreate(parent); a plain constructor's also gets "constructor" = F
  // (MakeConstructor, step 5.b), writable and configurable, not enumerable.
  std::vector<std::pair<PropertyKey, ordinary::PropertyDescriptor>> constructor;
  if (state == LazyPrototype::Constructor) {
    constructor.emplace_back(PropertyKey::from_static_str(heap, "constructor"), hidden(as_object(f).value(), true, true));
  }
  auto made = ordinary::create_object_with_properties(heap, Object::ordinary(parent).value().raw(), constructor);
  if (!made) return zw::Err(agent.throw_allocation_exception(made.error()));
  return Object::ordinary(*made);
}

void clear_lazy_prototype(Heap& heap, ECMAScriptFunction f) {
  record_mut(heap, f).lazy_prototype = static_cast<uint8_t>(LazyPrototype::None);
}

JsResult<Value> set_function_name(Agent& agent, ECMAScriptFunction f, PropertyKey name, FunctionNamePrefix prefix) {
  Heap& heap = agent.heap();
  // The common case, a string name without prefix on a function without a backing object (every
  // closure a loop makes): the key is the name, stored in the record, and nothing is allocated.
  if (name.is_string() && prefix == FunctionNamePrefix::None && record(heap, f).backing == 0) {
    ECMAScriptFunctionRecord& r = record_mut(heap, f);
    if (r.name.is_some()) engine_fault("SetFunctionName: the function already has a name");
    r.name = name.to_value();
    return r.name;
  }
  NativeScope scope(heap);
  Scoped<Object> rooted(heap, as_object(f));
  // 2. A function is named once.
  if (record(heap, f).name.is_some()) engine_fault("SetFunctionName: the function already has a name");
  const std::string_view pre = prefix_text(prefix);
  // 1. The name text.
  Value text;
  if (name.is_string()) {
    text = name.convert_to_value(heap);
    if (!pre.empty()) {
      String parts[] = {String::from_static_str(heap, pre), *String::try_from(text)};
      auto length = agent.check_concat_pair(pre.size(), heap.string_bytes(text).size());
      if (!length) return zw::Err(length.error());
      text = String::concat(heap, parts).value();
    }
  } else if (name.is_integer()) {
    text = String::from_string(heap, std::string(pre) + std::to_string(name.integer())).value();
  } else if (name.is_symbol()) {
    Value description = heap.symbol(name.symbol()).description;
    if (!description.is_some()) {
      text = String::from_static_str(heap, pre).value();
    } else {
      std::string built(pre);
      built += '[';
      built += heap.string_bytes(description);
      built += ']';
      auto length = agent.check_string_size(built.size(), built.size());
      if (!length) return zw::Err(length.error());
      text = String::from_string(heap, std::move(built)).value();
    }
  } else {
    // A private name: its description through the running context's private environments.
    auto description = private_environment::find_private_name_description(
        agent, agent.current_private_environment(), name.private_number());
    if (!description) engine_fault("a private name outside every private environment");
    // The name shows the identifier with its '#' ("#m", "get #a"); a method's description has
    // none.
    const std::optional<String> d = String::try_from(*description);
    if (!d) engine_fault("a private name whose description is no string");
    const std::string_view bytes = heap.string_bytes(*description);
    const std::string_view mark = bytes.starts_with('#') ? "" : "#";
    String parts[] = {String::from_static_str(heap, pre), String::from_static_str(heap, mark), *d};
    auto length = agent.check_concat_pair(pre.size() + mark.size(), bytes.size());
    if (!length) return zw::Err(length.error());
    text = String::concat(heap, parts).value();
  }
  // 3. Stored in the record, and on the backing object when there is one.
  f = from_object(rooted.get(heap));
  record_mut(heap, f).name = text;
  if (uint32_t b = record(heap, f).backing) {
    auto ok = ordinary::define_own_property(heap, OrdinaryObject::from_id(b), function_object::name_key(),
                                            hidden(text, false, true));
    if (!ok) return zw::Err(agent.throw_allocation_exception(ok.error()));
  }
  return text;
}

// --- Calls -----------------------------------------------------------------------------------------

FunctionEnvironment new_function_environment(Agent& agent, ECMAScriptFunction f, std::optional<Object> new_target) {
  const ECMAScriptFunctionRecord r = record(agent.heap(), f);
  // 1-3. A function environment over F's [[Environment]] (its declarative part made with it;
  //      96 bytes charged by the maker).
  FunctionThisMode mode =
      r.this_mode == static_cast<uint8_t>(ThisMode::Lexical) ? FunctionThisMode::Lexical : FunctionThisMode::NonLexical;
  Environment outer = Environment::from_parts(static_cast<EnvironmentKind>(r.environment_kind), r.environment);
  FunctionEnvironment env = vemla::new_function_environment(agent, as_object(f).value(), mode,
                                                            new_target ? new_target->value() : Value(), outer);
  // 4. The callee context.
  agent.push_execution_context(callee_context(r, f, Environment(env)));
  return env;
}

JsResult<void> ordinary_call_bind_this(Agent& agent, ECMAScriptFunction f, FunctionEnvironment env,
                                       Value this_argument) {
  const ECMAScriptFunctionRecord& r = record(agent.heap(), f);
  // 1-2. Lexical this binds nothing.
  if (r.this_mode == static_cast<uint8_t>(ThisMode::Lexical)) return zw::Ok();
  Value this_value = this_argument;
  // 6. Sloppy: undefined and null are the global this of F's realm; other primitives are wrapped.
  if (r.this_mode == static_cast<uint8_t>(ThisMode::Global)) {
    if (this_argument.is_undefined() || this_argument.is_null()) {
      this_value = global_this_of(agent, Realm::from_id(r.realm));
    } else {
      this_value = wrap_this(agent, this_argument);
    }
  }
  // 7-9. BindThisValue; a second binding cannot happen here.
  if (agent.environments().get(env).this_binding_status != ThisBindingStatus::Uninitialized) {
    engine_fault("this bound twice at a call");
  }
  auto bound = function_environment::bind_this_value(agent, env, this_value);
  if (!bound) return zw::Err(bound.error());
  return zw::Ok();
}

namespace {

JsResult<Value> evaluate_body_of(Agent& agent, ECMAScriptFunction f, const ECMAScriptFunctionRecord& r,
                                 Value this_value, std::span<const Value> arguments, GcScope& gc) {
  if (r.executable == 0) engine_fault("ECMAScript functions are created with their compiled code");
  BodyEvaluator evaluator = g_evaluator.load(std::memory_order_acquire);
  if (!evaluator) engine_fault("a script function called before the interpreter installed its entry");
  return evaluator(agent, f, r, this_value, arguments, gc);
}

}  // namespace

JsResult<Value> ordinary_call_evaluate_body(Agent& agent, ECMAScriptFunction f, Value this_value,
                                            std::span<const Value> arguments, GcScope& gc) {
  const ECMAScriptFunctionRecord r = record(agent.heap(), f);
  return evaluate_body_of(agent, f, r, this_value, arguments, gc);
}

JsResult<Value> function_call(Agent& agent, ECMAScriptFunction f, Value this_argument,
                              std::span<const Value> arguments, GcScope& gc) {
  // 1. The call-depth check, before anything is pushed (the agent's check read inline: the
  //    context count, then the native stack).
  std::vector<ExecutionContext>& contexts = agent.execution_context_stack_mut();
  if (__builtin_expect(contexts.size() > Agent::kMaxExecutionContexts, 0)) return zw::Err(agent.throw_stack_overflow());
  if (auto depth = agent.check_native_stack(); !depth) return zw::Err(depth.error());
  const ECMAScriptFunctionRecord r = record(agent.heap(), f);
  const auto status = static_cast<ConstructorStatus>(r.constructor_status);
  const auto need = static_cast<EnvironmentNeed>(r.environment_need);
  // 2. Fast path: a body that asks for no function environment of its own.
  if (!is_class_constructor(status) && need != EnvironmentNeed::Full) {
    Environment closure = Environment::from_parts(static_cast<EnvironmentKind>(r.environment_kind), r.environment);
    Environment env = need == EnvironmentNeed::Declarative
                          ? Environment(agent.environments().new_declarative_environment(closure))
                          : closure;
    if (__builtin_expect(contexts.size() < contexts.capacity(), 1)) contexts.push_back(callee_context(r, f, env));
    else agent.push_execution_context(callee_context(r, f, env));
    // The this slot: the argument for strict code; for sloppy code undefined and null stand for
    // the global this, other primitives are wrapped now that F's realm runs; lexical this has none.
    if (r.this_mode == static_cast<uint8_t>(ThisMode::Global)) {
      if (this_argument.is_undefined() || this_argument.is_null()) {
        this_argument = global_this_of(agent, Realm::from_id(r.realm));
      } else {
        this_argument = wrap_this(agent, this_argument);
      }
    }
    Value this_value = r.this_mode == static_cast<uint8_t>(ThisMode::Lexical) ? Value() : this_argument;
    auto result = evaluate_body_of(agent, f, r, this_value, arguments, gc);
    // The callee context goes (popped in place: nothing is copied out).
    if (__builtin_expect(contexts.empty(), 0)) engine_fault("function call: the callee's execution context is missing from the stack");
    contexts.pop_back();
    return result;
  }
  // 3. PrepareForOrdinaryCall.
  FunctionEnvironment env = new_function_environment(agent, f, std::nullopt);
  // 4. A class constructor needs new; the error belongs to the class's realm.
  if (is_class_constructor(status)) {
    JsError e = agent.throw_exception_with_static_message(ErrorKind::TypeError,
                                                         "class constructors must be invoked with 'new'");
    agent.pop_execution_context();
    return zw::Err(e);
  }
  // 5. OrdinaryCallBindThis.
  auto bound = ordinary_call_bind_this(agent, f, env, this_argument);
  if (!bound) {
    agent.pop_execution_context();
    return zw::Err(bound.error());
  }
  // 6. The body.
  auto result = ordinary_call_evaluate_body(agent, f, Value(), arguments, gc);
  agent.pop_execution_context();
  return result;
}

JsResult<Value> function_construct(Agent& agent, ECMAScriptFunction f, std::span<const Value> arguments,
                                   Object new_target, GcScope& gc) {
  Heap& heap = agent.heap();
  // Runaway construction (deep default-constructor chains) stops at the call-depth check first.
  auto depth = agent.check_call_depth();
  if (!depth) return zw::Err(depth.error());
  NativeScope scope(heap);
  const bool derived = constructor_status(heap, f) == ConstructorStatus::DerivedClassConstructor;
  Scoped<Object> rooted_f(heap, as_object(f));
  Scoped<Object> rooted_target(heap, new_target);
  std::vector<Value> args(arguments.begin(), arguments.end());
  // 1. Base kinds: this = OrdinaryCreateFromConstructor(newTarget, "%Object.prototype%"); reading
  //    "prototype" may run script and collect, so the arguments are rooted across it.
  Value this_argument;
  std::optional<Scoped<Value>> rooted_this;
  if (!derived) {
    ScopedCollection rooted_args = ScopedCollection::scope_values(heap, std::move(args));
    auto proto = ordinary::get_prototype_from_constructor(agent, new_target, ProtoIntrinsics::Object, gc);
    if (!proto) return zw::Err(proto.error());
    auto made = ordinary::create_builtin_object(agent, ProtoIntrinsics::Object, *proto);
    if (!made) return zw::Err(made.error());
    this_argument = made->value();
    rooted_this.emplace(heap, this_argument);
    args = rooted_args.take_values(heap);
    f = from_object(rooted_f.get(heap));
    new_target = rooted_target.get(heap);
  }
  // 2. PrepareForOrdinaryCall.
  FunctionEnvironment env = new_function_environment(agent, f, new_target);
  // 3. Base kinds bind this.
  if (!derived) {
    auto bound = ordinary_call_bind_this(agent, f, env, this_argument);
    if (!bound) {
      agent.pop_execution_context();
      return zw::Err(bound.error());
    }
  }
  // 4. The body, with the environment (and this) rooted.
  ScopedEnvironment rooted_env(heap, Environment(env));
  auto result = ordinary_call_evaluate_body(agent, f, Value(), args, gc);
  agent.pop_execution_context();
  // 5. A throw.
  if (!result) return result;
  // 6. An object.
  if (result->is_object()) return result;
  // 7. Derived and neither an object nor undefined.
  if (derived && !result->is_undefined()) {
    return zw::Err(agent.throw_exception(ErrorKind::TypeError,
                                         "derived class constructor returned invalid value " +
                                             invalid_result_text(agent, *result)));
  }
  // 8. Derived and undefined: the bound this, or the ReferenceError of super() never called.
  if (derived) return function_environment::get_this_binding(agent, rooted_env.get(heap).as_function());
  // 9. Base: the new object.
  return rooted_this->get(heap);
}

}  // namespace vemla::ecmascript_function
