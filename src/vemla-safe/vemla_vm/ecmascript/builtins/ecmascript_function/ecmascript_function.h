#pragma once
// ECMAScript function objects: functions written in script (declarations, expressions, arrows,
// methods, accessors, class constructors, generators and async functions). The record
// (ECMAScriptFunctionRecord, kind_records.h) carries the compiled body, never a syntax tree;
// "length" and "name" live in it until a property operation needs a backing object.
//
// This is the runtime side the interpreter calls when it evaluates closures and class
// definitions: OrdinaryFunctionCreate, MakeConstructor, SetFunctionName, and the [[Call]] and
// [[Construct]] of these functions with PrepareForOrdinaryCall, OrdinaryCallBindThis and
// OrdinaryCallEvaluateBody. Running a body is the interpreter's: it installs its entry with
// install_body_evaluator, and every call reaches it through ordinary_call_evaluate_body.

#include <cstdint>
#include <optional>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/executable.h"
#include "vemla-safe/vemla_vm/heap/kind_records.h"

namespace vemla::ecmascript_function {

using bytecode::Executable;
using bytecode::FunctionKind;
using bytecode::FunctionSummary;

// [[ThisMode]].
#define VEMLA_THIS_MODES(X) X(Lexical, 0) X(Strict, 1) X(Global, 2)
enum class ThisMode : uint8_t {
#define VEMLA_THIS_MODE_ENUM(name, byte) name = byte,
  VEMLA_THIS_MODES(VEMLA_THIS_MODE_ENUM)
#undef VEMLA_THIS_MODE_ENUM
};

// [[ConstructorKind]] and [[IsClassConstructor]] in one byte: a class constructor is base or
// derived; a plain function is a constructor once make_constructor ran.
#define VEMLA_CONSTRUCTOR_STATUSES(X) \
  X(NotConstructor, 0) X(ConstructorFunction, 1) X(BaseClassConstructor, 2) X(DerivedClassConstructor, 3)
enum class ConstructorStatus : uint8_t {
#define VEMLA_CONSTRUCTOR_STATUS_ENUM(name, byte) name = byte,
  VEMLA_CONSTRUCTOR_STATUSES(VEMLA_CONSTRUCTOR_STATUS_ENUM)
#undef VEMLA_CONSTRUCTOR_STATUS_ENUM
};
constexpr bool is_class_constructor(ConstructorStatus s) {
  return s == ConstructorStatus::BaseClassConstructor || s == ConstructorStatus::DerivedClassConstructor;
}

// A "prototype" property whose object is not made yet (the record's lazy_prototype): a plain
// constructor's (a new object on %Object.prototype% whose "constructor" is F), a generator
// function's (a new object on %GeneratorPrototype%) or an async generator function's (on
// %AsyncGeneratorPrototype%), always from F's realm. Until it is made, F has no backing object.
#define VEMLA_LAZY_PROTOTYPES(X) X(None, 0) X(Constructor, 1) X(Generator, 2) X(AsyncGenerator, 3)
enum class LazyPrototype : uint8_t {
#define VEMLA_LAZY_PROTOTYPE_ENUM(name, byte) name = byte,
  VEMLA_LAZY_PROTOTYPES(VEMLA_LAZY_PROTOTYPE_ENUM)
#undef VEMLA_LAZY_PROTOTYPE_ENUM
};

// What the body needs of a call (the compiler's mark on the executable): a function environment,
// only a fresh declarative environment for its bindings, or nothing (it runs directly in the
// closure's environment).
#define VEMLA_ENVIRONMENT_NEEDS(X) X(Full, 0) X(Declarative, 1) X(None, 2)
enum class EnvironmentNeed : uint8_t {
#define VEMLA_ENVIRONMENT_NEED_ENUM(name, byte) name = byte,
  VEMLA_ENVIRONMENT_NEEDS(VEMLA_ENVIRONMENT_NEED_ENUM)
#undef VEMLA_ENVIRONMENT_NEED_ENUM
};

// The input of ordinary_function_create (OrdinaryFunctionCreate).
struct OrdinaryFunctionCreateParams {
  std::optional<Object> function_prototype;  // none: the default of the kind
  Environment environment;
  uint32_t source_start = 0;
  uint32_t source_end = 0;
  uint32_t expected_argument_count = 0;  // formals before the first initializer; rest excluded
  Executable executable;                 // the compiled body (always present)
  FunctionKind kind = FunctionKind::Ordinary;
  bool strict = false;  // the body's own "use strict"
  EnvironmentNeed environment_need = EnvironmentNeed::Full;
  bool lexical_this = false;                // arrow functions
  std::optional<SourceCode> source_code;    // none: the running context's
  PrivateEnvironment private_environment;   // none outside class bodies
  // A closure made in one record, given only for a function that needs no backing object (no
  // `function_prototype`, an expected argument count below 256): `name`, a string key's word, is
  // its SetFunctionName without prefix, and `lazy_constructor` its MakeConstructor with a
  // writable "prototype" still to be made. Without them the caller takes those steps.
  Value name;
  bool lazy_constructor = false;
};
// The parameters a compiled definition gives: its source range, expected argument count,
// body, kind and own strictness, in environment `env`; callers set the rest.
inline OrdinaryFunctionCreateParams params_of_summary(const FunctionSummary& summary, Environment env) {
  OrdinaryFunctionCreateParams p;
  p.environment = env;
  p.source_start = summary.source_start;
  p.source_end = summary.source_end;
  p.expected_argument_count = summary.expected_argument_count;
  p.executable = summary.executable;
  p.kind = summary.kind;
  p.strict = summary.strict;
  return p;
}

// SetFunctionName's prefix.
#define VEMLA_FUNCTION_NAME_PREFIXES(X) X(Get, 0, "get ") X(Set, 1, "set ") X(Bound, 2, "bound ") X(None, 3, "")
enum class FunctionNamePrefix : uint8_t {
#define VEMLA_FUNCTION_NAME_PREFIX_ENUM(name, byte, text) name = byte,
  VEMLA_FUNCTION_NAME_PREFIXES(VEMLA_FUNCTION_NAME_PREFIX_ENUM)
#undef VEMLA_FUNCTION_NAME_PREFIX_ENUM
};
std::string_view prefix_text(FunctionNamePrefix p);

// The interpreter's entry: runs F's compiled body in the callee context the caller pushed, with
// `arguments`. `this_value` is the this of a body that runs without a function environment of its
// own (the fast path): the strict this argument, a sloppy function's object or global this; the
// zero word when `this` is found through the environments (arrow functions, and every body with
// a function environment, where it is bound). Kinds 0, 4 and 5 answer the return value or the
// thrown error. Generators and async functions come back through the same entry: the
// interpreter, which owns their suspended states, answers the generator object or the promise.
// `r` is F's record as the caller read it (its kind and executable are read from it, not again
// from the heap).
using BodyEvaluator = JsResult<Value> (*)(Agent& agent, ECMAScriptFunction f, const ECMAScriptFunctionRecord& r,
                                          Value this_value, std::span<const Value> arguments, GcScope& gc);
// Installs the entry (once per process, before any script runs; a second, different entry is an
// engine fault). Without one, calling a script function is an engine fault.
void install_body_evaluator(BodyEvaluator evaluator);

// --- Creation ---------------------------------------------------------------------------------

// OrdinaryFunctionCreate; charges 72 bytes. Fails only when the storage of a backing object made
// at creation (a non-default prototype, 256 or more parameters) cannot be had.
JsResult<ECMAScriptFunction> ordinary_function_create(Agent& agent, const OrdinaryFunctionCreateParams& params);
// MakeConstructor(F, writablePrototype, prototype). Without a given prototype, a writable one on
// a function that has no backing object yet is left pending (LazyPrototype::Constructor).
// Storage that cannot be had is the allocation error.
JsResult<void> make_constructor(Agent& agent, ECMAScriptFunction f, bool writable_prototype = true,
                                std::optional<Object> prototype = std::nullopt);
// The "prototype" of a generator or async generator function (`async`): pending like a plain
// constructor's, or defined at once when F already has a backing object.
JsResult<void> make_generator_prototype(Agent& agent, ECMAScriptFunction f, bool async);
// The pending "prototype" state of F (None once it is made, and for functions that have none).
LazyPrototype lazy_prototype(const Heap& heap, ECMAScriptFunction f);
// The descriptor of a pending "prototype" without its value: writable, neither enumerable nor
// configurable.
ordinary::PropertyDescriptor lazy_prototype_attributes();
// Makes the object of F's pending "prototype" (with its "constructor" back-link for a plain
// constructor) in F's realm; F's state is left as it is: the caller stores the object and
// clears the state (create_backing_object does both). Storage that cannot be had is the
// allocation error.
JsResult<Object> make_lazy_prototype_object(Agent& agent, ECMAScriptFunction f);
// Marks F's "prototype" as made.
void clear_lazy_prototype(Heap& heap, ECMAScriptFunction f);
// SetFunctionName(F, name, prefix): `name` is a property key (a private name is described
// through the running context's private environments). Answers the stored name (a string).
// A second name is an engine fault.
JsResult<Value> set_function_name(Agent& agent, ECMAScriptFunction f, PropertyKey name,
                                  FunctionNamePrefix prefix = FunctionNamePrefix::None);
// The interpreter's class definition: constructor status 2 or 3 after make_constructor.
void set_constructor_status(Heap& heap, ECMAScriptFunction f, ConstructorStatus status);
// [[HomeObject]], set once by method definition.
void set_home_object(Heap& heap, ECMAScriptFunction f, Object home);

// --- Slots --------------------------------------------------------------------------------------

const ECMAScriptFunctionRecord& record(const Heap& heap, ECMAScriptFunction f);
Value get_name(const Heap& heap, ECMAScriptFunction f);  // the empty string without a name
uint8_t get_length(const Heap& heap, ECMAScriptFunction f);
// The [[Prototype]]: the backing object's, else the default of the kind from F's realm.
std::optional<Object> function_prototype(const Agent& agent, ECMAScriptFunction f);
// The default prototype of F's kind in F's realm (what F reports without a backing object).
Object default_function_prototype(const Agent& agent, ECMAScriptFunction f);
bool is_constructor(const Heap& heap, ECMAScriptFunction f);
bool is_strict(const Heap& heap, ECMAScriptFunction f);
Realm realm(const Heap& heap, ECMAScriptFunction f);
FunctionKind kind(const Heap& heap, ECMAScriptFunction f);
ConstructorStatus constructor_status(const Heap& heap, ECMAScriptFunction f);
Executable executable(const Heap& heap, ECMAScriptFunction f);
Environment environment(const Heap& heap, ECMAScriptFunction f);
Value home_object(const Heap& heap, ECMAScriptFunction f);  // the zero word for none

// --- Calls --------------------------------------------------------------------------------------

// [[Call]].
JsResult<Value> function_call(Agent& agent, ECMAScriptFunction f, Value this_argument,
                              std::span<const Value> arguments, GcScope& gc);
// [[Construct]].
JsResult<Value> function_construct(Agent& agent, ECMAScriptFunction f, std::span<const Value> arguments,
                                   Object new_target, GcScope& gc);
// The callee execution context of F over `env` (its lexical and variable environment): F's
// realm, ScriptOrModule, strictness and private environment, F as the active function.
ExecutionContext callee_context(const ECMAScriptFunctionRecord& r, ECMAScriptFunction f, Environment env);
// callee_context written over `c` in place (what an inline call frame does with the context it
// pushes, so the context is not built and copied at every call).
inline void fill_callee_context(ExecutionContext& c, const ECMAScriptFunctionRecord& r, ECMAScriptFunction f,
                                Environment env) {
  c.script_or_module = ScriptOrModule();
  if (r.script_or_module_kind == static_cast<uint8_t>(ScriptOrModule::Kind::Script)) {
    c.script_or_module = ScriptOrModule(Script::from_id(r.script_or_module));
  } else if (r.script_or_module_kind == static_cast<uint8_t>(ScriptOrModule::Kind::Module)) {
    c.script_or_module = ScriptOrModule(SourceTextModule::from_id(r.script_or_module));
  }
  ECMAScriptCodeEvaluationState& code = c.ecmascript_code.emplace();
  code.lexical_environment = env;
  code.variable_environment = env;
  code.private_environment = PrivateEnvironment::from_id(r.private_environment);
  code.source_code = SourceCode::from_id(r.source_code);
  code.is_strict_mode = r.strict;
  c.function = Object::make(ValueTag::ECMAScriptFunction, f.id()).value();
  c.realm = Realm::from_id(r.realm);
}
// PrepareForOrdinaryCall: pushes the callee context over a new function environment (96 bytes)
// and answers that environment.
FunctionEnvironment new_function_environment(Agent& agent, ECMAScriptFunction f, std::optional<Object> new_target);
// OrdinaryCallBindThis.
JsResult<void> ordinary_call_bind_this(Agent& agent, ECMAScriptFunction f, FunctionEnvironment env,
                                       Value this_argument);
// OrdinaryCallEvaluateBody through the installed evaluator; F stays reachable through the callee
// context while the body runs. `this_value` as the evaluator takes it.
JsResult<Value> ordinary_call_evaluate_body(Agent& agent, ECMAScriptFunction f, Value this_value,
                                            std::span<const Value> arguments, GcScope& gc);

}  // namespace vemla::ecmascript_function
