// ParseScript, ScriptEvaluation with GlobalDeclarationInstantiation, InstantiateFunctionObject
// and the agent's run-script entry.

#include <algorithm>
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"

#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_ast/query.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/global_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/declaration_lists.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/source_code.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::script {

namespace ef = ecmascript_function;
using bytecode::Executable;
using bytecode::TopLevelFunction;
using scripts::ScriptRecord;
using scripts::ScriptRecords;
using source_nesting::SourceKind;
using source_nesting::SourceOptions;

// Keeps the first reason: a termination already recorded is not overwritten. The countdown is cut
// to 1 in either case, so the next poll comes without the rest of the interval.
void mark_interrupted(Agent& agent) {
  if (agent.termination == TerminationReason::None) agent.termination = TerminationReason::Interrupted;
  agent.poll_countdown = 1;
}

// A termination goes before the diagnostics. When a parse was stopped, mark_interrupted has
// already set the reason, so the caller gets the termination error and not a SyntaxError.
// Otherwise only the first diagnostic is reported, and an empty list leaves the prefix alone.
JsError diagnostics_error(Agent& agent, const Diagnostics& diagnostics, std::string_view prefix) {
  if (agent.termination != TerminationReason::None) return agent.termination_error();
  std::string message(prefix);
  if (!diagnostics.empty()) message += diagnostics[0].message();
  return agent.throw_exception(ErrorKind::SyntaxError, std::move(message));
}

// Takes the place of the first diagnostic: its primary label, or its first label when none is
// primary. With labels at 10 and 25, the second one primary, the result is 25. No diagnostic or no
// label gives nullopt, so callers can tell "unknown" from offset 0.
std::optional<uint32_t> diagnostics_offset(const Diagnostics& diagnostics) {
  if (diagnostics.empty() || !diagnostics[0].labels() || diagnostics[0].labels()->empty()) return std::nullopt;
  const auto& labels = *diagnostics[0].labels();
  const auto primary = std::find_if(labels.begin(), labels.end(), [](const auto& l) { return l.primary; });
  return static_cast<uint32_t>((primary != labels.end() ? *primary : labels.front()).offset);
}

// The string comes back as a plain Value without a root, so callers build it inside the call that
// uses it and do not keep it over later steps.
Value name_value(Heap& heap, std::string_view name) { return String::from_str(heap, name).value(); }

// Joins the three pieces into one message: "Cannot declare global variable '", x and "'." give
// "Cannot declare global variable 'x'."
JsError declaration_error(Agent& agent, ErrorKind kind, std::string_view before, std::string_view name,
                          std::string_view after) {
  std::string text(before);
  text += name;
  text += after;
  return agent.throw_exception(kind, std::move(text));
}

namespace {

// An agent whose stack has no base yet falls back to a budget measured from this call.
zw::StackBudget budget_of(const Agent& agent) {
  return agent.stack.base() != 0 ? agent.stack : zw::StackBudget::here();
}

// The views point into data of the parse, which ends with parse_script_text, while the record
// lives on; hence the copies.
std::vector<std::string> copies(const std::vector<std::string_view>& names) {
  return std::vector<std::string>(names.begin(), names.end());
}

zw::Result<Script, Diagnostics> parse_script_text(Agent& agent, std::string text, Realm realm, bool strict,
                                                  std::shared_ptr<void> host_defined) {
  Heap& heap = agent.heap();
  // 1. The pipeline: pre-scan, parse and analysis, in an arena of this call.
  jyr_allocator::Allocator allocator;
  // Strictness asked for by the caller must reach the parser, as strict code has early errors of
  // its own; a directive in the text is only found in the parsed program.
  const SourceOptions options{SourceKind::Script, strict};
  const jyr_parser::InterruptCheck interrupt = source_code::interrupt_check(agent);
  auto parsed = source_nesting::check_source_nesting(allocator, text, options, interrupt);
  if (!parsed) {
    // 2. A stopped parse leaves the agent interrupted.
    if (source_nesting::is_interrupted_list(parsed.error())) mark_interrupted(agent);
    return zw::Err(std::move(parsed.error()));
  }
  const jyr_ast::Program& program = *parsed->program;
  // Analysis takes the same interrupt check as the parser, so it can be stopped too and needs the
  // same handling of an interrupted list.
  auto semantic = source_code::build_semantic(program, options, interrupt, budget_of(agent));
  if (!semantic) {
    if (source_nesting::is_interrupted_list(semantic.error())) mark_interrupted(agent);
    return zw::Err(std::move(semantic.error()));
  }
  // 3. The SourceCode record.
  ScriptRecords& records = scripts::script_records(agent);
  // Created only after parsing and analysis have passed, so a text with syntax errors leaves no
  // SourceCode record behind.
  const SourceCode source_code = records.create_source_code(text);
  // 4. Strict when asked for, or by its directive.
  const bool is_strict = strict || jyr_ast::has_use_strict_directive(program);
  // 6.-11. The declaration lists, copied out of the tree.
  const scripts::DeclarationLists lists = scripts::declaration_lists(program.body);
  ScriptRecord record;
  record.realm = realm;
  record.source_code = source_code;
  record.is_strict = is_strict;
  record.host_defined = std::move(host_defined);
  record.lexically_declared_names = copies(lists.lexically_declared_names);
  record.var_declared_names = copies(lists.var_declared_names);
  record.var_names = copies(lists.var_names);
  for (const scripts::LexicalName& l : lists.lexical_declarations)
    record.lexical_declarations.push_back({std::string(l.name), l.is_constant});
  // 12. The compile banner.
  if (agent.options().print_internals) std::fputs("\n=== Compiling Script ===\n\n", stderr);
  // 9., 13. The function declarations and the body; the functions come back compiled.
  const Intrinsics intrinsics = realm_intrinsics(heap, realm);
  bytecode::CompileSourceOptions compile;
  compile.strict = is_strict;
  compile.budget = budget_of(agent);
  // The compiler writes the functions straight into the local record through this pointer, so the
  // record must stay in place until compile_analysed returns and is moved into the store only
  // after that.
  compile.top_level_functions = &record.function_declarations;
  compile.script = true;
  // Object and array literals take their prototypes from the script's own realm, which the caller
  // passes in, and not from whichever realm is running.
  compile.prototypes = bytecode::LiteralPrototypes{
      Value::heap(ValueTag::Object, intrinsics.object_prototype().id()),
      Value::heap(ValueTag::Array, intrinsics.array_prototype().id())};
  // Empties `semantic`, which must not be used after this. The syntax tree stays alive, because
  // the allocator belongs to this call and is destroyed at its end.
  const auto [scoping, nodes] = std::move(*semantic).into_scoping_and_nodes();
  source_code::set_compile_limits(agent, compile);
  auto executable = bytecode::compile_analysed(heap, records.store(), program, scoping, nodes, compile);
  // 14. A compile failure (a table overflow, a construct not built) is the one diagnostic.
  if (!executable) return zw::Err(source_nesting::single_diagnostic(executable.error().message));
  // Kept in the record for a single run: script_evaluation takes it out before it starts the body.
  record.executable = *executable;
  // 15. The record.
  return records.create_script(std::move(record));
}

// HasRestrictedGlobalProperty(N): an own property of the global object that is not configurable.
JsResult<bool> has_restricted_global_property(Agent& agent, GcScope& gc, Realm realm, std::string_view name) {
  Heap& heap = agent.heap();
  const Object global = realm::global_object(heap, realm);
  auto desc = internal_get_own_property(agent, global, PropertyKey::from_str(heap, name), gc);
  if (!desc) return zw::Err(desc.error());
  // A missing property is no clash. The global `undefined` is an example of a restricted one: it
  // is an own property that cannot be reconfigured, so a top-level `let undefined` is refused.
  return desc->has_value() && (*desc)->configurable == false;
}


// GlobalDeclarationInstantiation(script, env) over the record's lists.
JsResult<void> global_declaration_instantiation(Agent& agent, GcScope& gc, Realm realm, GlobalEnvironment env,
                                                const ScriptRecord& script) {
  namespace ge = global_environment;
  // Steps 1 to 4 only check and step 6 is the first to bind a name, so a script refused for a
  // clash adds no binding of its own.
  Heap& heap = agent.heap();
  // 1. No lexical name may be a var name, a lexical name or a restricted global property.
  for (const std::string& name : script.lexically_declared_names) {
    bool clash = ge::has_var_declaration(agent, env, name_value(heap, name)) ||
                 ge::has_lexical_declaration(agent, env, name_value(heap, name));
    // The property lookup runs only when the environment reported no clash; unlike those two
    // queries it can fail, and its error is passed on unchanged.
    if (!clash) {
      JsResult<bool> restricted = has_restricted_global_property(agent, gc, realm, name);
      if (!restricted) return zw::Err(restricted.error());
      clash = *restricted;
    }
    // Covers all three kinds of clash with one text: after a script with `let a`, a second script
    // with `let a` ends here.
    if (clash) return zw::Err(declaration_error(agent, ErrorKind::SyntaxError, "Redeclaration of restricted global property '", name, "'."));
  }
  // 2. No var name may be a global lexical binding.
  for (const std::string& name : script.var_declared_names)
    if (ge::has_lexical_declaration(agent, env, name_value(heap, name)))
      return zw::Err(declaration_error(agent, ErrorKind::SyntaxError, "Redeclaration of lexical binding '", name, "'."));
  // 3. Every function must be declarable.
  std::unordered_set<std::string_view> declared_function_names;
  for (const TopLevelFunction& f : script.function_declarations) {
    // The set holds views into `script`'s own strings, so the record passed in must stay unchanged
    // until this function returns.
    declared_function_names.insert(f.name);
    JsResult<bool> ok = ge::can_declare_global_function(agent, env, name_value(heap, f.name), gc);
    if (!ok) return zw::Err(ok.error());
    if (!*ok) return zw::Err(declaration_error(agent, ErrorKind::TypeError, "Cannot declare global function '", f.name, "'."));
  }
  // 4. Every var that is not a function must be declarable; declaredVarNames keeps first appearance.
  std::unordered_set<std::string_view> declared_var_set;
  std::vector<std::string_view> declared_var_names;
  for (const std::string& name : script.var_names) {
    // With `var f; function f() {}` the name is bound once, as a function, in step 7; handling it
    // here too would bind it a second time in step 8.
    if (declared_function_names.count(name)) continue;
    JsResult<bool> ok = ge::can_declare_global_var(agent, env, name_value(heap, name), gc);
    if (!ok) return zw::Err(ok.error());
    if (!*ok) return zw::Err(declaration_error(agent, ErrorKind::TypeError, "Cannot declare global variable '", name, "'."));
    // insert() reports whether the name is new: `var a, b, a` gives a, b.
    if (declared_var_set.insert(name).second) declared_var_names.push_back(name);
  }
  // 5. No Annex B function hoisting out of blocks.
  // 6. The lexical bindings, uninitialised.
  for (const scripts::LexicalDeclarationEntry& l : script.lexical_declarations) {
    // A binding made here has no value until the body reaches its declaration, so an earlier read
    // throws a ReferenceError. The choice between the two calls is what makes a const reject
    // assignment.
    JsResult<void> ok = l.is_constant ? ge::create_immutable_binding(agent, env, name_value(heap, l.name))
                                      : ge::create_mutable_binding(agent, env, name_value(heap, l.name), false);
    if (!ok) return ok;
  }
  // 7. The functions, bound on the global object.
  for (const TopLevelFunction& f : script.function_declarations) {
    JsResult<Value> fo = instantiate_function_object(agent, gc, f, env, PrivateEnvironment());
    if (!fo) return zw::Err(fo.error());
    NativeScope scope(heap);
    // Roots the new function before the name string is made and the binding defined, either of
    // which may allocate; the value is then read back through the root.
    Scoped<> rooted(heap, *fo);
    // The false says that the binding is not deletable: by the standard, globals declared by a
    // script cannot be removed with `delete`. The vars below are made the same way.
    JsResult<void> ok = ge::create_global_function_binding(agent, env, name_value(heap, f.name), rooted.get(heap), false, gc);
    if (!ok) return ok;
  }
  // 8. The vars.
  for (std::string_view name : declared_var_names) {
    JsResult<void> ok = ge::create_global_var_binding(agent, env, name_value(heap, name), false, gc);
    if (!ok) return ok;
  }
  return zw::Ok();
}

}  // namespace

// For source held as an engine string: converts it to UTF-8 and joins the path that
// parse_script_source uses for host text. The caller may force strict mode here.
zw::Result<Script, Diagnostics> parse_script(Agent& agent, String source, Realm realm, bool strict,
                                             std::shared_ptr<void> host_defined) {
  return parse_script_text(agent, source_code::to_utf8_source_text(agent, source), realm, strict, std::move(host_defined));
}

// Creates the closure for a compiled top-level function, names it and adds what its kind requires.
// The function is rooted right after creation, and each later step fetches it anew from that root.
JsResult<Value> instantiate_function_object(Agent& agent, GcScope& gc, const TopLevelFunction& declaration,
                                            Environment env, PrivateEnvironment private_env) {
  (void)gc;
  Heap& heap = agent.heap();
  const bytecode::FunctionSummary& summary = declaration.summary;
  bytecode::ExecutableStore& store = scripts::script_records(agent).store();
  // OrdinaryFunctionCreate(%Function.prototype% of the kind, sourceText, formals, body, non-lexical-this, env, privateEnv).
  ef::OrdinaryFunctionCreateParams p = ef::params_of_summary(summary, env);
  // Either source suffices: the function's own strictness or that of the code running now. A
  // sloppy function instantiated by a strict script is therefore strict.
  p.strict = summary.strict || agent.is_strict_mode();
  // The need was worked out at compile time and sits with the executable, so the summary must
  // belong to this agent's script store.
  p.environment_need = static_cast<ef::EnvironmentNeed>(store.get(summary.executable).environment_need);
  p.private_environment = private_env;
  JsResult<ECMAScriptFunction> f = ef::ordinary_function_create(agent, p);
  if (!f) return zw::Err(f.error());
  NativeScope scope(heap);
  Scoped<> rooted(heap, Value::heap(ValueTag::ECMAScriptFunction, f->id()));
  // Reads the handle from the root on every use, so a step that allocates cannot leave a later one
  // with an outdated handle.
  auto function = [&] { return ECMAScriptFunction::from_id(rooted.get(heap).heap_id()); };
  // SetFunctionName(F, name).
  if (JsResult<Value> named = ef::set_function_name(agent, function(), PropertyKey::from_str(heap, declaration.name)); !named)
    return zw::Err(named.error());
  // Only ordinary functions become constructors. Both generator kinds get a "prototype" object but
  // no constructor behaviour, and the remaining kinds get neither.
  switch (summary.kind) {
    case bytecode::FunctionKind::Ordinary:
      // MakeConstructor(F).
      if (JsResult<void> ok = ef::make_constructor(agent, function()); !ok) return zw::Err(ok.error());
      break;
    case bytecode::FunctionKind::Generator:
    case bytecode::FunctionKind::AsyncGenerator: {
      // The "prototype" property: a new object inheriting from the kind's generator prototype.
      const Intrinsics intrinsics = current_intrinsics(agent);
      const OrdinaryObject proto = summary.kind == bytecode::FunctionKind::Generator
                                       ? intrinsics.generator_prototype()
                                       : intrinsics.async_generator_prototype();
      JsResult<Object> object = ordinary::create_builtin_object(agent, ProtoIntrinsics::Object, Object::make(ValueTag::Object, proto.id()));
      if (!object) return zw::Err(object.error());
      PropertyDescriptor desc;
      desc.value = object->value();
      // Scripts may replace a generator function's "prototype" but cannot delete or list it, as
      // the standard lays down.
      desc.writable = true;
      desc.enumerable = false;
      desc.configurable = false;
      JsResult<bool> defined = internal_define_own_property(agent, Object::make(ValueTag::ECMAScriptFunction, function().id()),
                                                            PropertyKey::from_static_str(heap, "prototype"), desc, gc);
      if (!defined) return zw::Err(defined.error());
      break;
    }
    default: break;
  }
  return rooted.get(heap);
}

// Once the context is pushed, each return goes through `finish`, which pops it again; a new early
// return has to do the same or the caller would go on in this script's context.
JsResult<Value> script_evaluation(Agent& agent, GcScope& gc, Script script) {
  Heap& heap = agent.heap();
  ScriptRecords& records = scripts::script_records(agent);
  // 1. The script context over the realm's global environment.
  const Realm realm = records.script(script).realm;
  const GlobalEnvironment env = realm::find_global_environment(heap, realm);
  // A missing environment means broken engine state and not a script error, so it stops in
  // engine_fault and is not turned into a JsError.
  if (!env) engine_fault("a script's realm has no global environment");
  ExecutionContext ctx;
  ctx.script_or_module = script;
  ctx.realm = realm;
  // The global environment serves as both the lexical and the variable environment, as a script
  // has no scope of its own between them, and there is no private environment at the top level.
  ctx.ecmascript_code =
      ECMAScriptCodeEvaluationState{env, env, PrivateEnvironment(), records.script(script).source_code,
                                    records.script(script).is_strict};
  agent.push_execution_context(ctx);
  auto finish = [&](JsResult<Value> completion) -> JsResult<Value> {
    // 7. The running context must still be this script's.
    const ExecutionContext& running = agent.running_execution_context();
    // A function context left on top by unbalanced pushes would otherwise be popped in place of
    // the script's.
    if (running.script_or_module != ScriptOrModule(script) || running.function.is_some()) engine_fault("Expected Script");
    agent.pop_execution_context();
    return completion;
  };
  // 3.-4. GlobalDeclarationInstantiation over a copy of the lists (a nested script may add records).
  const ScriptRecord lists = records.script(script);
  if (JsResult<void> ok = global_declaration_instantiation(agent, gc, realm, env, lists); !ok)
    return finish(zw::Err(ok.error()));
  // 5. The body runs once.
  const Executable executable = records.script(script).executable;
  if (!executable) engine_fault("a Script is evaluated once");
  // Cleared before the body runs, so a second evaluation faults even when the body itself starts
  // it.
  records.script(script).executable = Executable();
  bytecode::ExecutionResult r = bytecode::Vm::execute(agent, gc, records.store(), executable);
  // 6. The body's executable goes at once when nothing was compiled after it (kept after a throw:
  //    the report of an uncaught one reads the place it threw from; a collection frees it later).
  if (r.is_return()) {
    records.store().release_if_newest(heap, executable);
    return finish(r.value);
  }
  return finish(zw::Err(r.error));
}

// Copies the text, since the caller's view need not outlive the call. The script starts sloppy,
// turning strict only by its own directive, and carries no host data.
zw::Result<Script, Diagnostics> parse_script_source(Agent& agent, std::string_view source, Realm realm) {
  return parse_script_text(agent, std::string(source), realm, false, nullptr);
}

JsResult<Value> run_script(Agent& agent, GcScope& gc, std::string_view source) {
  // ParseScript in the current realm (the text is repaired when it is not valid UTF-8).
  zw::Result<Script, Diagnostics> parsed = parse_script_source(agent, source, agent.current_realm());
  // No context has been pushed yet, so a parse failure can return directly; an interrupted parse
  // leaves here as the termination error.
  if (!parsed) return zw::Err(diagnostics_error(agent, parsed.error()));
  return script_evaluation(agent, gc, *parsed);
}

}  // namespace vemla::script
