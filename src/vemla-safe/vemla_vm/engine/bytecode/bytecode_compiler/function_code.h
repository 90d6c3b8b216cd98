#pragma once
// Function code: compiling one function body into an executable of its own, with the prologue a
// call really needs. The decisions (simple form, arguments layout, the arguments object and where
// it lives, a separate variable environment, the early environment, whether the function
// environment is used) are one pure function of the analyses, `decide_prologue`, so that they
// can be tabled and the interpreter can rely on exactly what it says.
//
// Nested functions compile eagerly, depth first: meeting a function, arrow or method, the
// enclosing compilation compiles its whole body at once and then appends the instruction that
// instantiates it from a record of the enclosing executable.

#include <cstdint>
#include <functional>

#include "vemla-safe/jyr/jyr_ast/ast.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_context.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/function_environment_use.h"

namespace vemla::bytecode {

// Whether a sloppy block function's binding belongs to the enclosing function's scope (semantic
// analysis moved it out of its block, or an if-body function bound it there): the function body
// makes that binding (undefined at entry) and entering the block assigns the function object to
// it. Script and eval code keep the function in its block.
bool block_function_hoisted(const CompileContext& c, uint32_t symbol);

struct FunctionCompileRequest {
  FunctionKind kind = FunctionKind::Ordinary;
  const jyr_ast::Function* function = nullptr;               // kinds 0-4
  const jyr_ast::ArrowFunctionExpression* arrow = nullptr;   // kinds 5 and 6
  bool strict = false;
  bool lexical_this = false;  // arrow functions: no own this, arguments or new.target
  // Code to run before the prologue's effects (a base class's field initialisers), emitted as
  // the body's first instructions once the prologue is decided: in a simple form its value-stack
  // temporaries are numbered above the parameters' slots (0..n-1), which the call fills before
  // the first instruction and which it leaves alone; otherwise from slot 0, before the
  // arguments are bound.
  const std::function<void(CompileContext&)>* preceding_code = nullptr;
};

// What the prologue decisions are made from.
struct PrologueFacts {
  bool lexical_this = false;
  bool strict = false;
  bool direct_eval = false;                  // the function's own scope holds a direct eval
  FunctionEnvironmentUse use;                // the Finder's answers
  bool parameter_expressions = false;        // ContainsExpression of the parameter list
  bool body_has_var_declarations = false;    // var names or top-level function declarations
  bool parameters_create_closure = false;    // a parameter expression makes a closure
  bool parameter_named_arguments = false;    // a parameter binds the name "arguments"
  bool body_declares_arguments = false;      // a top-level function or lexical "arguments"
  bool scope_has_arguments_binding = false;  // the function's scope declares "arguments"
  bool has_duplicates = false;
  bool has_rest = false;
  bool all_identifiers = true;                   // every parameter a plain binding identifier
  bool any_parameter_needs_environment = false;  // a parameter's binding must live in the environment
  uint32_t parameter_count = 0;   // parameters, a rest parameter counting as one
  uint32_t bound_name_count = 0;  // distinct bound names of the parameters
  uint32_t stack_depth = 0;  // of the context when the prologue starts
};

struct PrologueDecisions {
  bool separate_variable_environment = false;
  bool arguments_object = false;
  bool arguments_in_slot = false;
  bool early_environment = false;  // EnterDeclarativeEnvironment before anything else
  bool simple_form = false;        // no prologue: arguments go straight into slots 0..n-1
  bool parameters_in_environment = false;
  bool function_environment_used = false;
};

PrologueDecisions decide_prologue(const PrologueFacts& facts);
// 0: the function environment is used; 1: only declarative bindings were made in environments;
// 2: the function needs no environment record of its own.
uint8_t environment_need(const PrologueDecisions& decisions, bool environment_bindings_made);

// A fresh context for a nested body takes the compile session of the enclosing one (store,
// pending error, node ranges, the realm's prototypes, the global-code flag).
void inherit_session(CompileContext& inner, const CompileContext& outer);
// The function's prologue, declarations and body into `c`; the environment need (0/1/2).
uint8_t compile_function_code(CompileContext& c, const FunctionCompileRequest& request);

// Compiles one function body with fresh contexts into an executable of the outer store.
Executable compile_function_body(CompileContext& outer, const FunctionCompileRequest& request);

// The record of a function (its body compiled now) as a function expression, a declaration or a
// method instantiates it; `kind` overrides the node's own kind (class constructors).
FunctionExpressionRecord compile_function_record(CompileContext& c, const jyr_ast::Function& f,
                                                 std::optional<FunctionKind> kind = std::nullopt);
// A function expression or declaration: the function object into the result register.
Output compile_function_expression(CompileContext& c, const jyr_ast::Function& f);
Output compile_arrow_function(CompileContext& c, const jyr_ast::ArrowFunctionExpression& a);

}  // namespace vemla::bytecode
