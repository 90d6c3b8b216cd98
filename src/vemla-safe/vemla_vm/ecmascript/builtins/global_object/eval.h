#pragma once
// PerformEval, the one operation behind the global function eval (indirect) and the
// interpreter's direct eval, and EvalDeclarationInstantiation. Every call parses, analyses and
// compiles the text afresh in an arena of its own; nothing is cached. The body's executable goes
// at once when nothing was compiled after it, so a loop of evals keeps the executable count.

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_source.h"

namespace vemla::global_object {

// PerformEval(x, direct, strictCaller): the completion value of the eval code, x itself when it
// is not a String, or the thrown value. `in_field_initializer`: a direct eval in a field
// initialiser compiled into its constructor's body (new.target undefined, arguments refused).
JsResult<Value> perform_eval(Agent& agent, GcScope& gc, Value x, bool direct, bool strict_caller,
                             bool in_field_initializer);

// The names and compiled functions EvalDeclarationInstantiation works from.
struct EvalDeclarations {
  std::vector<std::string_view> var_names;        // TopLevelVarDeclaredNames
  std::vector<std::string_view> var_declarators;  // the var declarators' bound names, in order
  std::vector<bytecode::TopLevelFunction> functions;
  struct Lexical {
    std::string_view name;
    bool is_constant = false;
  };
  std::vector<Lexical> lexical;
};

// EvalDeclarationInstantiation(body, varEnv, lexEnv, privateEnv, strict).
JsResult<void> eval_declaration_instantiation(Agent& agent, GcScope& gc, const EvalDeclarations& declarations,
                                              Environment var_env, DeclarativeEnvironment lex_env,
                                              PrivateEnvironment private_env, bool strict);

// Hands perform_eval to the realm's %eval% and the interpreter's direct eval (once per process).
void install_eval();

}  // namespace vemla::global_object
