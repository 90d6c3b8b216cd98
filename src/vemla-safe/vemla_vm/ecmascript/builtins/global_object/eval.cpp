// PerformEval and EvalDeclarationInstantiation.

#include "vemla-safe/vemla_vm/ecmascript/builtins/global_object/eval.h"

#include <cstdio>
#include <string>
#include <unordered_set>

#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_ast/ast_kind.h"
#include "vemla-safe/jyr/jyr_ast/query.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/declarative_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/global_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/scoped_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsic_behaviours.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/declaration_lists.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script_records.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/source_code.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/constructs.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::global_object {

namespace ef = ecmascript_function;
using source_code::ContainsSymbol;
using source_nesting::SourceKind;

namespace {

constexpr std::string_view kInvalidEvalSource = "Invalid eval source text: ";

using script::declaration_error;
using script::name_value;

// The four flags of a direct eval, from the this environment of the running context.
struct EvalContextFlags {
  bool in_function = false;
  bool in_method = false;
  bool in_derived_constructor = false;
  bool in_class_field_initializer = false;
};

// `in_field_initializer`: the eval sits in a field initialiser compiled into its constructor's
// body, where the this environment is the constructor's own: it is a field initialiser all the
// same.
EvalContextFlags direct_eval_flags(Agent& agent, bool in_field_initializer) {
  EvalContextFlags flags;
  const Environment this_env = environment::get_this_environment(agent);
  if (this_env.kind() != EnvironmentKind::Function) return flags;
  const Heap& heap = agent.heap();
  const FunctionEnvironmentRecord& r = agent.environments().get(this_env.as_function());
  flags.in_function = true;
  flags.in_class_field_initializer = r.has_home_object || in_field_initializer;
  const bool ecmascript_function = r.function_object.tag() == ValueTag::ECMAScriptFunction;
  const ECMAScriptFunction f = ECMAScriptFunction::from_id(ecmascript_function ? r.function_object.heap_id() : 0);
  // HasSuperBinding: not for a lexical this; a field initialiser's recorded home object, else
  // the function's [[HomeObject]].
  if (r.this_binding_status != ThisBindingStatus::Lexical)
    flags.in_method = r.has_home_object || (ecmascript_function && ef::home_object(heap, f).is_some());
  flags.in_derived_constructor = !r.has_home_object && ecmascript_function &&
                                 ef::constructor_status(heap, f) == ef::ConstructorStatus::DerivedClassConstructor;
  return flags;
}

// The early errors that depend on the code around the eval: the message, or null.
const char* context_early_error(const EvalContextFlags& flags, uint32_t contained) {
  if (!flags.in_function && source_code::has_symbol(contained, ContainsSymbol::NewTarget))
    return "new.target only allowed within functions";
  if (!flags.in_method && source_code::has_symbol(contained, ContainsSymbol::SuperProperty))
    return "use of super property accesses only valid within methods or eval code within methods";
  if (!flags.in_derived_constructor && source_code::has_symbol(contained, ContainsSymbol::SuperCall))
    return "super() is only valid in derived class constructors";
  if (flags.in_class_field_initializer && source_code::has_symbol(contained, ContainsSymbol::Arguments))
    return "arguments is not valid in fields";
  return nullptr;
}

// The environments an eval body runs in (step 11): lexOuter and varEnv from the running context
// (direct) or the realm's global environment (indirect), and its own declarative environment,
// which a sloppy body that declares nothing does without: such a body leaves it empty for its
// whole run (its blocks and nested evals make their own), so it runs in lexOuter itself and the
// declaration instantiation, which would find nothing to do, is skipped. This is what keeps a
// loop of small evals from making an environment record per call.
struct EvalEnvironments {
  Environment lex_env;
  Environment var_env;
  PrivateEnvironment private_env;
};

EvalEnvironments eval_environments(Agent& agent, bool direct, Realm eval_realm, bool strict_eval, bool declares_nothing) {
  EvalEnvironments e;
  Environment lex_outer;
  if (direct) {
    lex_outer = agent.current_lexical_environment();
    e.var_env = agent.current_variable_environment();
    e.private_env = agent.current_private_environment();
  } else {
    lex_outer = realm::global_environment(agent.heap(), eval_realm);
    e.var_env = lex_outer;
  }
  e.lex_env = declares_nothing ? lex_outer : Environment(agent.environments().new_declarative_environment(lex_outer));
  if (strict_eval) e.var_env = e.lex_env;
  return e;
}

// Whether a body that declares nothing runs with the realm's global environment as its
// LexicalEnvironment, so that its binding sites resolve through the global's own checks.
bool starts_at_global(Agent& agent, const EvalEnvironments& envs, Realm eval_realm) {
  return envs.lex_env == realm::global_environment(agent.heap(), eval_realm);
}

// A kept body run again: the early errors of its context, its environments, its context, the
// body (steps 10-12 and 15; it declares nothing, so step 13 has nothing to do).
JsResult<Value> run_kept_eval(Agent& agent, GcScope& gc, scripts::EvalCacheEntry& kept,
                              const EvalContextFlags& flags, bool direct, Realm eval_realm) {
  const bytecode::Executable body = kept.executable;
  const SourceCode source_code = kept.source_code;
  const bool strict_eval = kept.strict_eval;
  if (const char* message = context_early_error(flags, kept.contained))
    return zw::Err(agent.create_exception_with_static_message(ErrorKind::SyntaxError, message));
  NativeScope scope(agent.heap());
  const EvalEnvironments envs = eval_environments(agent, direct, eval_realm, strict_eval, !strict_eval);
  ExecutionContext ctx;
  ctx.script_or_module = agent.running_execution_context().script_or_module;
  ctx.realm = eval_realm;
  ctx.ecmascript_code = ECMAScriptCodeEvaluationState{envs.lex_env, envs.var_env, envs.private_env, source_code, strict_eval};
  agent.push_execution_context(ctx);
  const size_t context_depth = agent.execution_context_stack().size();
  // The body's binding sites start unresolved, as in a fresh compilation, unless this run and the
  // last both start at the realm's global environment: what they resolved to in other
  // environments may be shadowed, or gone, in this one.
  scripts::ScriptRecords& records = scripts::script_records(agent);
  bytecode::ExecutableStore& store = records.store();
  const bool from_global = starts_at_global(agent, envs, eval_realm);
  if (!(from_global && kept.sites_from_global)) {
    for (bytecode::BindingSite& site : store.get_mut(body).code->sites_for_update()) site.cache = bytecode::BindingSite::kUnresolved;
  }
  kept.sites_from_global = from_global;
  records.eval_cache.enter(body);
  bytecode::ExecutionResult r = bytecode::Vm::execute(agent, gc, store, body);
  records.eval_cache.leave(body);
  if (agent.execution_context_stack().size() != context_depth) engine_fault("the eval context is not the running one");
  agent.pop_execution_context();
  if (r.is_return()) return r.value.is_some() ? r.value : Value::undefined();
  return zw::Err(r.error);
}

}  // namespace

JsResult<void> eval_declaration_instantiation(Agent& agent, GcScope& gc, const EvalDeclarations& d, Environment var_env_in,
                                              DeclarativeEnvironment lex_env_in, PrivateEnvironment private_env,
                                              bool strict) {
  namespace ge = global_environment;
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  const ScopedEnvironment var_env_root(heap, var_env_in);
  const ScopedEnvironment lex_env_root(heap, lex_env_in);
  auto var_env = [&] { return var_env_root.get(heap); };
  auto lex_env = [&] { return lex_env_root.get(heap).as_declarative(); };
  const bool global = var_env_in.kind() == EnvironmentKind::Global;
  // 2. Non-strict eval code may not declare a var over a lexical binding it would be hoisted past.
  if (!strict) {
    if (global) {
      for (std::string_view name : d.var_names)
        if (ge::has_lexical_declaration(agent, var_env().as_global(), name_value(heap, name)))
          return zw::Err(declaration_error(agent, ErrorKind::SyntaxError, "Redeclaration of lexical declaration '", name, "'"));
    }
    // Every environment between the eval and its variable environment (lexEnv itself is empty).
    Environment this_env = environment::get_outer_env(agent, lex_env());
    while (this_env != var_env()) {
      if (!this_env) engine_fault("an eval's variable environment is not around its lexical environment");
      if (this_env.kind() != EnvironmentKind::Object) {
        for (std::string_view name : d.var_names) {
          JsResult<bool> has = environment::has_binding(agent, this_env, name_value(heap, name), gc);
          if (!has) return zw::Err(has.error());
          if (*has) return zw::Err(declaration_error(agent, ErrorKind::SyntaxError, "Redeclaration of variable '", name, "'"));
        }
      }
      this_env = environment::get_outer_env(agent, this_env);
    }
  }
  // 3. No AllPrivateIdentifiersValid: the analysis of the eval text decides private names.
  // 4. The functions (each name's last declaration, in source order) must be declarable.
  std::unordered_set<std::string_view> declared_function_names;
  for (const bytecode::TopLevelFunction& f : d.functions) {
    declared_function_names.insert(f.name);
    if (!global) continue;
    JsResult<bool> ok = ge::can_declare_global_function(agent, var_env().as_global(), name_value(heap, f.name), gc);
    if (!ok) return zw::Err(ok.error());
    if (!*ok) return zw::Err(declaration_error(agent, ErrorKind::TypeError, "Cannot declare global function '", f.name, "'."));
  }
  // 5. The var names that are not functions, each checked at every occurrence.
  std::unordered_set<std::string_view> declared_var_set;
  std::vector<std::string_view> declared_var_names;
  for (std::string_view name : d.var_declarators) {
    if (declared_function_names.count(name)) continue;
    if (global) {
      JsResult<bool> ok = ge::can_declare_global_var(agent, var_env().as_global(), name_value(heap, name), gc);
      if (!ok) return zw::Err(ok.error());
      if (!*ok) return zw::Err(declaration_error(agent, ErrorKind::TypeError, "Cannot declare global variable '", name, "'."));
    }
    if (declared_var_set.insert(name).second) declared_var_names.push_back(name);
  }
  // 6. The lexical declarations in the eval's own environment.
  for (const EvalDeclarations::Lexical& l : d.lexical) {
    if (l.is_constant) declarative_environment::create_immutable_binding(agent, lex_env(), name_value(heap, l.name));
    else declarative_environment::create_mutable_binding(agent, lex_env(), name_value(heap, l.name), false);
  }
  // 7. The functions, made in lexEnv and bound in varEnv.
  for (const bytecode::TopLevelFunction& f : d.functions) {
    JsResult<Value> made = script::instantiate_function_object(agent, gc, f, lex_env(), private_env);
    if (!made) return zw::Err(made.error());
    NativeScope inner(heap);
    Scoped<> fo(heap, *made);
    if (global) {
      JsResult<void> ok = ge::create_global_function_binding(agent, var_env().as_global(), name_value(heap, f.name),
                                                             fo.get(heap), true, gc);
      if (!ok) return ok;
      continue;
    }
    JsResult<bool> has = environment::has_binding(agent, var_env(), name_value(heap, f.name), gc);
    if (!has) return zw::Err(has.error());
    JsResult<void> ok = zw::Ok();
    if (!*has) {
      ok = environment::create_mutable_binding(agent, var_env(), name_value(heap, f.name), true, gc);
      if (ok) ok = environment::initialize_binding(agent, var_env(), name_value(heap, f.name), fo.get(heap), gc);
    } else {
      ok = environment::set_mutable_binding(agent, var_env(), name_value(heap, f.name), fo.get(heap), false, gc);
    }
    if (!ok) return ok;
  }
  // 8. The vars: new ones hold undefined, existing ones keep their values.
  for (std::string_view name : declared_var_names) {
    if (global) {
      JsResult<void> ok = ge::create_global_var_binding(agent, var_env().as_global(), name_value(heap, name), true, gc);
      if (!ok) return ok;
      continue;
    }
    JsResult<bool> has = environment::has_binding(agent, var_env(), name_value(heap, name), gc);
    if (!has) return zw::Err(has.error());
    if (*has) continue;
    JsResult<void> ok = environment::create_mutable_binding(agent, var_env(), name_value(heap, name), true, gc);
    if (ok) ok = environment::initialize_binding(agent, var_env(), name_value(heap, name), Value::undefined(), gc);
    if (!ok) return ok;
  }
  return zw::Ok();
}

JsResult<Value> perform_eval(Agent& agent, GcScope& gc, Value x, bool direct, bool strict_caller,
                             bool in_field_initializer) {
  Heap& heap = agent.heap();
  if (!direct && strict_caller) engine_fault("an indirect eval with a strict caller");
  // 1. Only a String is evaluated.
  std::optional<String> source = String::try_from(x);
  if (!source) return x;
  // 2. HostEnsureCanCompileStrings(evalRealm, direct).
  const Realm eval_realm = agent.current_realm();
  if (JsResult<void> ok = agent.host_hooks().ensure_can_compile_strings(agent, eval_realm); !ok) return zw::Err(ok.error());
  // 3. The flags of the code around a direct eval.
  const EvalContextFlags flags = direct ? direct_eval_flags(agent, in_field_initializer) : EvalContextFlags();
  // Such an eval compiles new.target as undefined, so its body is not kept with the others.
  const bool new_target_undefined = direct && in_field_initializer;
  std::string text = source_code::to_source_text(agent, *source);
  // A text whose body was kept runs it again.
  scripts::ScriptRecords& records = scripts::script_records(agent);
  const bool may_keep =
      !agent.options().print_internals && !new_target_undefined && scripts::EvalCache::may_keep(text);
  const scripts::EvalCacheKey key{text, eval_realm, direct, strict_caller};
  if (may_keep) {
    if (scripts::EvalCacheEntry* kept = records.eval_cache.find(key))
      return run_kept_eval(agent, gc, *kept, flags, direct, eval_realm);
  }
  // 4.-6. The pipeline, in an arena of this call.
  jyr_allocator::Allocator allocator;
  const source_nesting::SourceOptions options{direct ? SourceKind::DirectEval : SourceKind::IndirectEval, strict_caller, true};
  const jyr_parser::InterruptCheck interrupt = source_code::interrupt_check(agent);
  const zw::StackBudget budget = agent.stack.base() != 0 ? agent.stack : zw::StackBudget::here();
  auto failed = [&](const source_nesting::Diagnostics& diagnostics) -> JsResult<Value> {
    // 16. A stopped parse ends the script; anything else is a SyntaxError.
    if (source_nesting::is_interrupted_list(diagnostics)) script::mark_interrupted(agent);
    return zw::Err(script::diagnostics_error(agent, diagnostics, kInvalidEvalSource));
  };
  auto parsed = source_nesting::check_source_nesting(allocator, text, options, interrupt);
  if (!parsed) return failed(parsed.error());
  const jyr_ast::Program& program = *parsed->program;
  auto semantic = source_code::build_semantic(program, options, interrupt, budget, std::move(parsed->errors));
  if (!semantic) return failed(semantic.error());
  // 7. The SourceCode record.
  const uint64_t executables_before = records.store().creations();
  const SourceCode source_code = records.create_source_code(text);
  // 8. strictEval.
  const bool strict_eval = strict_caller || jyr_ast::has_use_strict_directive(program);
  // 9. A text without statements: its last directive, or undefined.
  if (program.body.empty()) {
    records.discard_last_source_code(source_code);
    if (program.directives.empty()) return Value::undefined();
    const jyr_ast::StringLiteral& last = program.directives.back().expression;
    return String::from_string(heap, bytecode::string_literal_text(last.value, last.lone_surrogates)).value();
  }
  // 10. The early errors that depend on the code around the eval.
  const uint32_t contained = source_code::contained_symbols(semantic->nodes);
  // A class without a constructor of its own compiles no executable, yet its constructor's
  // source text (Function.prototype.toString) is a range of this text.
  bool defines_class = false;
  for (uint32_t i = 1; i < semantic->nodes.size() && !defines_class; ++i)
    defines_class = semantic->nodes.kind(i) == jyr_ast::AstKind::Class;
  // With no function compiled from it, nothing can refer to the text any more: it goes at once
  // (a loop of failing or finished evals keeps the record count).
  auto drop_unused_text = [&] {
    if (!defines_class && records.store().creations() == executables_before &&
        records.source_code_count() == source_code.id())
      records.discard_last_source_code(source_code);
  };
  auto syntax_error = [&](const char* message) {
    drop_unused_text();
    return zw::Err(agent.create_exception_with_static_message(ErrorKind::SyntaxError, message));
  };
  if (const char* message = context_early_error(flags, contained)) return syntax_error(message);
  // 11. The environments.
  NativeScope scope(heap);
  const scripts::DeclarationLists lists = scripts::declaration_lists(program.body);
  const bool no_declarations = lists.var_declared_names.empty() && lists.lexical_declarations.empty();
  const bool declares_nothing = !strict_eval && no_declarations;
  const EvalEnvironments envs = eval_environments(agent, direct, eval_realm, strict_eval, declares_nothing);
  const Environment lex_env = envs.lex_env;
  const Environment var_env = envs.var_env;
  const PrivateEnvironment private_env = envs.private_env;
  // 12. The eval context.
  ExecutionContext ctx;
  ctx.script_or_module = agent.running_execution_context().script_or_module;
  ctx.realm = eval_realm;
  ctx.ecmascript_code = ECMAScriptCodeEvaluationState{lex_env, var_env, private_env, source_code, strict_eval};
  agent.push_execution_context(ctx);
  const size_t context_depth = agent.execution_context_stack().size();
  auto pop = [&](JsResult<Value> completion) -> JsResult<Value> {
    if (agent.execution_context_stack().size() != context_depth) engine_fault("the eval context is not the running one");
    agent.pop_execution_context();
    return completion;
  };
  // 14. (compiled before 13: the declarations' functions come out of the same compilation)
  if (agent.options().print_internals) std::fputs("\n=== Compiling Eval Body ===\n\n", stderr);
  const Intrinsics intrinsics = realm_intrinsics(heap, eval_realm);
  EvalDeclarations declarations;
  bytecode::CompileSourceOptions compile;
  compile.strict = strict_eval;
  compile.new_target_undefined = new_target_undefined;
  compile.budget = budget;
  compile.top_level_functions = &declarations.functions;
  compile.prototypes = bytecode::LiteralPrototypes{Value::heap(ValueTag::Object, intrinsics.object_prototype().id()),
                                                   Value::heap(ValueTag::Array, intrinsics.array_prototype().id())};
  const auto [scoping, nodes] = std::move(*semantic).into_scoping_and_nodes();
  source_code::set_compile_limits(agent, compile);
  auto executable = bytecode::compile_analysed(heap, records.store(), program, scoping, nodes, compile);
  if (!executable) {
    drop_unused_text();
    // A compile the host stopped is the termination, not a SyntaxError a catch could take.
    if (agent.termination != TerminationReason::None) return pop(zw::Err(agent.termination_error()));
    return pop(zw::Err(agent.throw_exception(ErrorKind::SyntaxError, executable.error().message)));
  }
  // The body and the declarations' functions are held until something traces them (the running
  // Vm, the function objects): the declaration instantiation may collect.
  bytecode::PinnedExecutables pinned(records.store());
  pinned.add(*executable);
  for (const bytecode::TopLevelFunction& f : declarations.functions) pinned.add(f.summary.executable);
  // 13. EvalDeclarationInstantiation.
  declarations.var_names = lists.var_declared_names;
  declarations.var_declarators = lists.var_names;
  for (const scripts::LexicalName& l : lists.lexical_declarations) declarations.lexical.push_back({l.name, l.is_constant});
  if (JsResult<void> ok = declares_nothing ? JsResult<void>(zw::Ok())
                                           : eval_declaration_instantiation(agent, gc, declarations, var_env,
                                                                            lex_env.as_declarative(), private_env, strict_eval);
      !ok) {
    records.store().release_if_newest(heap, *executable);
    drop_unused_text();
    return pop(zw::Err(ok.error()));
  }
  // A body that declares nothing and made no other executable is kept when its text comes back;
  // its text stays with it. Otherwise the body goes at once when it is still the newest.
  const bool keep = may_keep && no_declarations && declarations.functions.empty() &&
                    records.store().creations() == executables_before + 1 && records.eval_cache.seen_again(key);
  if (keep) {
    scripts::EvalCacheEntry entry{text, eval_realm, direct, strict_caller, strict_eval, contained, source_code, *executable};
    entry.sites_from_global = starts_at_global(agent, envs, eval_realm);
    records.eval_cache.keep(std::move(entry));
    records.eval_cache.enter(*executable);
  }
  // 15. The body.
  bytecode::ExecutionResult r = bytecode::Vm::execute(agent, gc, records.store(), *executable);
  if (keep) records.eval_cache.leave(*executable);
  if (!keep) {
    records.store().release_if_newest(heap, *executable);
    drop_unused_text();
  }
  if (r.is_return()) return pop(r.value.is_some() ? r.value : Value::undefined());
  return pop(zw::Err(r.error));
}

void install_eval() { realm::intrinsic_behaviours::install_perform_eval(&perform_eval); }

}  // namespace vemla::global_object
