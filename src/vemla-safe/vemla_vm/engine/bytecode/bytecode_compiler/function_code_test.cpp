/*
 * Checks how function bodies compile, working from the decision function outwards to whole
 * programs. The prologue decisions are tested as a table of facts first. After that, small scripts
 * go through `compile_source`, and their listings, function records and environment needs are
 * compared with expected values. The later tests parse and analyse without compiling: they read
 * the kept captures and the environment use scan straight from the syntax nodes, and compare two
 * or more ways of getting the same answer. Real libraries close the file as large inputs for both
 * routes. Within a test, the result has to be asserted ok before any executable is looked up,
 * because the lookups dereference it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_parser/parser.h"
#include "vemla-safe/jyr/jyr_semantic/builder.h"
#include "vemla-safe/vemla_vm/ecmascript/syntax_directed_operations/declaration_walks.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_source.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/function_code.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/kept_captures.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/listing.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/verify.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode {
namespace {

// The decisions as a pure function of the facts.
TEST(PrologueDecisions, TableOfFacts) {
  struct Row {
    const char* what;
    PrologueFacts facts;
    bool simple, arguments, in_slot, separate, early;
    // The need when no declarative binding was made in an environment: 0 where the function
    // environment is used, otherwise 2. It is independent of the simple form: reading `this` from
    // an arrow keeps the simple form and still needs 0.
    uint8_t need_without_bindings;
  };
  // Each row starts from the same base, two distinct plain parameters with every flag at its
  // default, and changes only what the row names. The base itself gets the simple form, so a row
  // that loses it does so because of its own edit. `stack_depth` stays 0 unless edited; one slot
  // in use is enough to rule the simple form out, since the arguments must land in slots 0 to n-1.
  auto facts = [](auto&& edit) {
    PrologueFacts f;
    f.parameter_count = f.bound_name_count = 2;
    edit(f);
    return f;
  };
  const Row rows[] = {
      {"two plain parameters", facts([](PrologueFacts&) {}), true, false, false, false, false, 2},
      // An unmapped object in a slot reads no function environment.
      {"arguments read directly", facts([](PrologueFacts& f) { f.use.uses_arguments = true; }), false, true, true,
       false, false, 2},
      {"arguments read from an arrow",
       facts([](PrologueFacts& f) { f.use.uses_arguments = f.use.arguments_captured = true; }), false, true, false,
       false, false, 0},
      {"direct eval", facts([](PrologueFacts& f) { f.direct_eval = true; }), false, true, false, false, false, 0},
      {"arrow functions have none",
       facts([](PrologueFacts& f) { f.lexical_this = f.use.uses_arguments = true; }), true, false, false, false,
       false, 2},
      {"a parameter named arguments",
       facts([](PrologueFacts& f) { f.parameter_named_arguments = f.use.uses_arguments = true; }), true, false, false,
       false, false, 2},
      {"a body function or let named arguments",
       facts([](PrologueFacts& f) { f.body_declares_arguments = f.use.uses_arguments = true; }), true, false, false,
       false, false, 2},
      {"...but not with parameter expressions",
       facts([](PrologueFacts& f) {
         // A default value runs before the body's declarations exist, so it can still read the
         // real arguments object. The body's own `arguments` therefore suppresses the object only
         // when the parameter list has no expressions.
         f.body_declares_arguments = f.use.uses_arguments = f.parameter_expressions = true;
       }),
       false, true, true, false, false, 2},
      {"var arguments keeps the object in the environment",
       facts([](PrologueFacts& f) { f.use.uses_arguments = f.scope_has_arguments_binding = true; }), false, true,
       false, false, false, 0},
      {"defaults without var names or closures", facts([](PrologueFacts& f) { f.parameter_expressions = true; }),
       false, false, false, false, false, 2},
      {"defaults with var names",
       facts([](PrologueFacts& f) { f.parameter_expressions = f.body_has_var_declarations = true; }), false, false,
       false, true, false, 0},
      {"defaults making a closure",
       facts([](PrologueFacts& f) { f.parameter_expressions = f.parameters_create_closure = true; }), false, false,
       false, true, false, 0},
      {"defaults and eval in sloppy code",
       facts([](PrologueFacts& f) { f.parameter_expressions = f.direct_eval = true; }), false, true, false, true,
       true, 0},
      {"defaults and eval in strict code",
       facts([](PrologueFacts& f) { f.parameter_expressions = f.direct_eval = f.strict = true; }), false, true, false,
       true, false, 0},
      {"this from an arrow", facts([](PrologueFacts& f) { f.use.uses_this_environment = true; }), true, false, false,
       false, false, 0},
      {"duplicates", facts([](PrologueFacts& f) { f.has_duplicates = true; }), false, false, false, false, false, 2},
      {"a rest parameter", facts([](PrologueFacts& f) { f.has_rest = true; }), false, false, false, false, false, 2},
      {"a pattern parameter", facts([](PrologueFacts& f) { f.all_identifiers = false; }), false, false, false, false,
       false, 2},
      {"a captured parameter", facts([](PrologueFacts& f) { f.any_parameter_needs_environment = true; }), false,
       false, false, false, false, 2},
      {"slots already in use", facts([](PrologueFacts& f) { f.stack_depth = 1; }), false, false, false, false, false,
       2},
  };
  for (const Row& r : rows) {
    PrologueDecisions d = decide_prologue(r.facts);
    EXPECT_EQ(d.simple_form, r.simple) << r.what;
    EXPECT_EQ(d.arguments_object, r.arguments) << r.what;
    EXPECT_EQ(d.arguments_in_slot, r.in_slot) << r.what;
    EXPECT_EQ(d.separate_variable_environment, r.separate) << r.what;
    EXPECT_EQ(d.early_environment, r.early) << r.what;
    EXPECT_EQ(environment_need(d, false), r.need_without_bindings) << r.what;
    // Making declarative bindings can only raise a need of 2 to 1. Rows that need 0 are left out
    // here, as their function environment is used whether or not bindings are made.
    if (r.need_without_bindings == 2) {
      EXPECT_EQ(environment_need(d, true), 1) << r.what;
    }
  }
}

// Compiles a script and verifies every executable.
struct FunctionCompiled {
  // The heap and the store come before `result` because the constructor body compiles into both,
  // and the executable in `result` is just a handle that has to be looked up in the store.
  // `result` starts as a failure so that the member has a value before `compile_source` runs.
  Heap heap;
  ExecutableStore store;
  zw::Result<Executable, CompileFailure> result = zw::Err(CompileFailure{});
  explicit FunctionCompiled(std::string_view source) {
    result = compile_source(heap, store, source, {});
    // Executable ids count from 1 while the store is counted from 0, so entry i has id i + 1.
    // Nested bodies have entries of their own, so the loop verifies them as well as the script's
    // root. A failed compile does not stop it: whatever the store holds by then is verified too.
    for (size_t i = 0; i < store.size(); ++i) {
      auto v = verify_executable(heap, store.get(Executable::from_id(static_cast<uint32_t>(i + 1))));
      EXPECT_TRUE(v.ok()) << source << ": " << (v.ok() ? "" : v.error());
    }
  }
  // The body of the script's first function.
  const ExecutableHeapData& first_function() {
    // Needs a successful compile, since `result` is dereferenced. Arrows are recorded in a
    // separate list, so "first function" skips them: in `x = () => 1; function f() {}` it is `f`.
    const auto& root = store.get(*result);
    EXPECT_FALSE(root.functions.empty());
    return store.get(root.functions[0].summary.executable);
  }
  std::string first_listing() { return instruction_lines(heap, first_function()); }
};

// Ties the decisions to what ends up in the executable. A layout of flag 1 with value n goes with
// the simple form, where the call fills n slots: `f(a, b)` gives 1 and 2, and a function without
// parameters gives 1 and 0. Once a prologue binds the arguments or an arguments object is wanted,
// both numbers are 0. The need is checked beside it because the two vary separately: `() => this`
// inside `f` keeps layout 1, 0 but has need 0.
TEST(FunctionCode, EnvironmentNeedAndArgumentsLayoutOfCompiledFunctions) {
  struct Row {
    const char* source;
    uint8_t need;
    uint16_t layout_flag, layout_value;
    const char* contains;  // a listing line the prologue must hold ("" for none)
  } rows[] = {
      {"function f(a, b) { return a + b; }", 2, 1, 2, ""},
      // A body without parameters that only reads arguments.length and arguments[key] keeps
      // the call's arguments below its frame; any other use makes the object at entry.
      {"function f() { return arguments.length; }", 2, 0, 0, "KeepArgumentsBelowFrame"},
      {"function f() { arguments[0] = 1; return arguments.length; }", 2, 0, 0, "CreateUnmappedArgumentsObject"},
      {"function f() { return arguments[0](); }", 2, 0, 0, "CreateUnmappedArgumentsObject"},
      {"function* f() { return arguments.length; }", 0, 0, 0, "CreateUnmappedArgumentsObject"},
      {"function f(a) { return arguments[0] + a; }", 1, 0, 0, "CreateUnmappedArgumentsObject"},
      {"function f() { return this.x + arguments.length; }", 2, 0, 0, "KeepArgumentsBelowFrame"},
      {"function f() { return () => this.x + arguments.length; }", 0, 0, 0, "CreateMutableBinding(arguments)"},
      {"function f() { return () => arguments; }", 0, 0, 0, "CreateMutableBinding(arguments)"},
      {"'use strict'; function f() { return () => arguments; }", 0, 0, 0, "CreateImmutableBinding(arguments)"},
      {"function f() { eval(''); }", 0, 0, 0, "CreateMutableBinding(arguments)"},
      {"function f(arguments) { return arguments; }", 2, 1, 1, ""},
      {"function f() { let arguments; return arguments; }", 2, 1, 0, ""},
      {"function f() { function arguments() {} return arguments; }", 2, 1, 0, ""},
      {"function f() { var arguments; return arguments; }", 0, 0, 0, "CreateMutableBinding(arguments)"},
      {"function f() { let x = 1; return () => x; }", 1, 1, 0, "CreateMutableBinding(x)"},
      {"function f() { return () => this; }", 0, 1, 0, ""},
      {"function f(a = 1) { var b; function g() {} }", 0, 0, 0, "InitializeVariableEnvironment"},
      {"function f(a = () => 0) {}", 0, 0, 0, "InitializeVariableEnvironment"},
      {"function f(a = 1) {}", 2, 0, 0, "IteratorClose"},
      {"function f(a = 1, ...r) { return r; }", 2, 0, 0, "IteratorRestIntoArray"},
      {"function f(x = eval('var y = 1')) {}", 0, 0, 0, "0: EnterDeclarativeEnvironment"},
      {"function f({a, b}, [c]) { return a + b + c; }", 2, 0, 0, "BeginSimpleArrayBindingPattern({ length: 2"},
      {"function f(...rest) { return rest; }", 2, 0, 0, "BindingPatternBindRestToIndex(0)"},
      {"function f(a, b, c) { eval('1'); }", 0, 0, 0, "BeginSimpleArrayBindingPattern"},
      {"function f() { eval(''); let x; }", 0, 0, 0, "EnterDeclarativeEnvironment"},
      // Only a reference named `arguments` and a call of the name `eval` (parenthesised or
      // optional too) reach the arguments object; property names and look-alike names do not.
      {"function f() { return x.arguments + argument; }", 2, 1, 0, ""},
      {"function f() { return o.eval('') + evaluate(''); }", 2, 1, 0, ""},
      {"function f() { (eval)(''); }", 0, 0, 0, "CreateMutableBinding(arguments)"},
      {"function f() { eval?.(''); }", 0, 0, 0, "CreateMutableBinding(arguments)"},
      {"function f() { return (arguments); }", 2, 0, 0, "CreateUnmappedArgumentsObject"},
  };
  for (const Row& r : rows) {
    // A new heap and store for each row, so the first function and its listing can come from no
    // other row's source.
    FunctionCompiled c(r.source);
    ASSERT_TRUE(c.result.ok()) << r.source << ": " << c.result.error().message;
    const auto& f = c.first_function();
    EXPECT_EQ(f.environment_need, r.need) << r.source;
    EXPECT_EQ(f.arguments_layout.flag, r.layout_flag) << r.source;
    EXPECT_EQ(f.arguments_layout.value, r.layout_value) << r.source;
    // An empty string means the row has no instruction to look for. Searching for it would succeed
    // in any listing and prove nothing.
    if (*r.contains) {
      EXPECT_NE(c.first_listing().find(r.contains), std::string::npos) << r.source << "\n" << c.first_listing();
    }
  }
}

// The var-scoped names of a function: each name instantiated once, none again for a parameter of
// that name, and in a separate variable environment a parameter's name starts with the
// parameter's value. The class row compiles a nested function (with names of its own) in the
// constructor's preceding field code, between the constructor's parameters and its vars.
TEST(FunctionCode, VarNamesAreInstantiatedOncePerNameAndCopyTheirParameter) {
  // In the first row the vars are b, a, d and a again. The second a is dropped, which gives a
  // count of 3. b and a are parameters, so their current values are read and loaded, while d gets
  // undefined; each value is pushed before its name. The last two rows have no parameter
  // expressions and so no separate variable environment: a parameter's name is skipped altogether,
  // and only the remaining var gets a binding, set to undefined.
  struct Row {
    const char* source;
    std::vector<std::string> run;  // consecutive instructions of one executable, offsets dropped
  } rows[] = {
      {"function f(a, b = () => a) { var b, a, d, a; }",
       {"IteratorPop", "ResolveBinding(b)", "GetValue", "Load", "LoadConstant(b)", "ResolveBinding(a)", "GetValue",
        "Load", "LoadConstant(a)", "LoadConstant(undefined)", "LoadConstant(d)",
        "InitializeVariableEnvironment({ var count: 3, strict: 1 })"}},
      {"class C { x = function (a) { var a, q; }; constructor(a, b = () => a) { var a; var c; var a; } }",
       {"IteratorPop", "ResolveBinding(a)", "GetValue", "Load", "LoadConstant(a)", "LoadConstant(undefined)",
        "LoadConstant(c)", "InitializeVariableEnvironment({ var count: 2, strict: 1 })"}},
      {"function f(a) { var a, b, b; return () => a + b; }",
       {"IteratorPop", "CreateMutableBinding(b)", "ResolveBinding(b)", "StoreConstant(undefined)",
        "InitializeReferencedBinding", "InstantiateArrowFunctionExpression(0)"}},
      {"function g(a, a) { var a, c; return () => a + c; }",
       {"IteratorPop", "CreateMutableBinding(c)", "ResolveBinding(c)", "StoreConstant(undefined)",
        "InitializeReferencedBinding", "InstantiateArrowFunctionExpression(0)"}},
  };
  for (const Row& r : rows) {
    FunctionCompiled c(r.source);
    ASSERT_TRUE(c.result.ok()) << r.source << ": " << c.result.error().message;
    bool found = false;
    std::string all;
    // The class row's constructor is compiled as a nested body whose place in the store is not
    // fixed by the test, so the executables are searched in turn until one holds the run. The
    // listings read so far are gathered to be printed if none does.
    for (size_t i = 0; i < c.store.size() && !found; ++i) {
      const std::string listing = instruction_lines(c.heap, c.store.get(Executable::from_id(static_cast<uint32_t>(i + 1))));
      all += listing + "\n";
      std::vector<std::string> ops;
      std::istringstream lines(listing);
      // Cuts the offset at the first ": " of the line, so `0: Load` becomes `Load`. A later ": "
      // belongs to the operands and stays, as in `InitializeVariableEnvironment({ var count: 3,
      // strict: 1 })`. Lines without the separator are no instructions and are passed over.
      for (std::string line; std::getline(lines, line);)
        if (const size_t colon = line.find(": "); colon != std::string::npos) ops.push_back(line.substr(colon + 2));
      // The run has to appear without gaps. An extra instruction between two expected ones, such
      // as a second instantiation of the same name, makes the search fail, which a check of single
      // lines would miss.
      found = std::search(ops.begin(), ops.end(), r.run.begin(), r.run.end()) != ops.end();
    }
    EXPECT_TRUE(found) << r.source << "\n" << all;
  }
}

// Calling a generator binds its arguments at once, and the body waits for the first `next`. The
// first Yield in the listing must therefore come after the prologue, even though the source has a
// `yield` of its own further down.
TEST(FunctionCode, GeneratorsSuspendAfterTheirPrologueAndKeepNoEnvironmentNeed) {
  FunctionCompiled c("function* g(a, b = 1) { var v; yield a; }");
  ASSERT_TRUE(c.result.ok()) << c.result.error().message;
  std::string lines = c.first_listing();
  size_t yield = lines.find("Yield");
  ASSERT_NE(yield, std::string::npos) << lines;
  // `IteratorPop` ends the binding of the arguments. If it were missing, `find` would return
  // `npos`, the largest value of its type, so the comparison fails in that case too.
  EXPECT_LT(lines.find("IteratorPop"), yield);
  // A generator reports 0 even where an ordinary function with the same body reports 2, as the two
  // `return arguments.length` rows of the layout table show.
  EXPECT_EQ(c.first_function().environment_need, 0);
}

// Function declarations take effect at entry, so both versions of `g` count although they stand
// after the `return`; the later one wins and the earlier one leaves no record. The call of `h` is
// an ordinary statement in the same dead stretch and must leave no trace in the listing.
TEST(FunctionCode, OnlyTheLastOfTwoDeclarationsIsCompiledAndCodeAfterReturnIsNot) {
  FunctionCompiled c("function f() { return g(); h(); function g() { return 1 } function g() { return 2 } }");
  ASSERT_TRUE(c.result.ok()) << c.result.error().message;
  const auto& f = c.first_function();
  ASSERT_EQ(f.functions.size(), 1u);
  std::string g = instruction_lines(c.heap, c.store.get(f.functions[0].summary.executable));
  EXPECT_NE(g.find("StoreConstant(2)"), std::string::npos) << g;
  EXPECT_EQ(c.first_listing().find("h,"), std::string::npos);
}

// The first function has no name of its own and takes `f` from the declaration it initialises, so
// its record says where the name comes from. The second carries `h`, which the binding `g` does
// not replace. The third is never called, yet the function inside it must already have an
// executable.
TEST(FunctionCode, NamedEvaluationAndEagerNestedBodies) {
  FunctionCompiled c("let f = function () {}; let g = function h() {}; (function () { return function () {}; });");
  ASSERT_TRUE(c.result.ok()) << c.result.error().message;
  const auto& root = c.store.get(*c.result);
  // The three records follow source order, which is what lets the checks below pick them by index.
  ASSERT_EQ(root.functions.size(), 3u);
  EXPECT_EQ(root.functions[0].name_source, NameSource::Result);
  EXPECT_EQ(c.heap.string_bytes(root.functions[1].name), "h");
  // The inner function of the third was compiled with it.
  const auto& third = c.store.get(root.functions[2].summary.executable);
  ASSERT_EQ(third.functions.size(), 1u);
  EXPECT_TRUE(third.functions[0].summary.executable);
}

// Bodies finished earlier in the same compile hand their working storage to later ones: a
// body compiled after others (a big one whose tables outgrew the kept size, a small one, one
// left in the middle of a class) lists exactly as it does compiled alone.
TEST(FunctionCode, BodiesAfterOthersListAsWhenCompiledAlone) {
  // The body under test mixes a local, string and number constants, property reads and a switch,
  // so that leftovers of an earlier body in several kinds of table would show up in its listing.
  const std::string last = "function last(a) { let s = 'k'; switch (a) { case 1: s += o.p; } return [s, a.q, 2.5]; }";
  std::string big = "function big() { return [";
  // Three hundred rounds give 300 different strings and 300 different property names, so that
  // repeats cannot be folded together and the tables really grow.
  for (int i = 0; i < 300; ++i) big += "'s" + std::to_string(i) + "', o.p" + std::to_string(i) + ", ";
  big += "0]; }";
  const std::string before[] = {
      big,
      "function small() { return x.y; }",
      "class K { #a = 1; m() { return this.#a; } static { let z = 1; } }",
      big + "function small() { return 1; }",
      // Bodies that leave their context in another state than a new one's (the next body at
      // the same depth reuses it).
      "function* g() { 'use strict'; yield arguments[0]; }",
      "function w(o) { with (o) { var v = p; } return v; }",
      "function n() { return arguments.length + arguments[0]; }",
      "function c() { const k = 1; try { k = 2; } catch (e) {} return () => new.target; }",
      "function l(x) { for (let i = 0; i < 2; i++) { f(() => i + x); } function d() { function e() {} } }",
      "async function q(a = b) { await a; switch (a) { case 1: break; } }",
  };
  FunctionCompiled alone(last);
  ASSERT_TRUE(alone.result.ok()) << alone.result.error().message;
  for (const std::string& b : before) {
    FunctionCompiled after(b + "\n" + last);
    ASSERT_TRUE(after.result.ok()) << after.result.error().message;
    std::string listing;
    // The number of records before `last` differs with the code put in front, so it is found by
    // name. Records without a name are passed over before their name is read. If `last` were not
    // found, the listing would stay empty and the comparison below would fail.
    for (const auto& record : after.store.get(*after.result).functions)
      if (record.name.is_some() && after.heap.string_bytes(record.name) == "last")
        listing = instruction_lines(after.heap, after.store.get(record.summary.executable));
    EXPECT_EQ(listing, alone.first_listing()) << b;
  }
}

// Hoisted functions, few and many (past the names searched in place): one record per name in the
// order of its first declaration, made from its last declaration; a var of a function's name
// makes no second record.
TEST(FunctionCode, HoistedFunctionsOnePerNameInFirstDeclarationOrder) {
  // The names come out as b, a because b is declared first, though b's record is made from its
  // second declaration. `var a` neither adds a record nor replaces the function's body.
  const std::string few = "function o() { function b() {} function a() { 1; } var a; function b() { 2; } }";
  std::string many = "function o() { function a() { 1; } ";
  // Adds 12 functions and 12 vars. With `a` and `arguments` the body declares 14 distinct function
  // names and 26 names in total. The redeclarations that follow come after all of these, so the
  // earlier entries must still be found among many.
  for (int i = 0; i < 12; ++i) many += "function f" + std::to_string(i) + "() {} var v" + std::to_string(i) + "; ";
  many += "function f3() { 2; } function a() { 3; } var a, f5; function arguments() {} }";
  struct Row {
    std::string source;
    std::string names;       // the records' names in order
    std::string last_bodies;  // the source text of each record, for the names redeclared
  } rows[] = {
      {few, "b,a", "b:function b() { 2; },a:function a() { 1; }"},
      {many, "a,f0,f1,f2,f3,f4,f5,f6,f7,f8,f9,f10,f11,arguments",
       "a:function a() { 3; },f3:function f3() { 2; }"},
  };
  for (const Row& r : rows) {
    FunctionCompiled c(r.source);
    ASSERT_TRUE(c.result.ok()) << c.result.error().message;
    std::string names, bodies;
    for (const auto& record : c.first_function().functions) {
      const std::string name(c.heap.string_bytes(record.name));
      // `names` collects each record as it comes, so a duplicate or a changed order shows up in
      // the string, while a set would hide both.
      names += (names.empty() ? "" : ",") + name;
      const std::string text =
          r.source.substr(record.summary.source_start, record.summary.source_end - record.summary.source_start);
      if (name == "a" || (name == "b" && r.source == few) || name == "f3")
        bodies += (bodies.empty() ? "" : ",") + name + ":" + text;
    }
    EXPECT_EQ(names, r.names) << r.source;
    EXPECT_EQ(bodies, r.last_bodies) << r.source;
  }
}

// Both inner functions loop over a `const` of the enclosing function. In a plain arrow that
// capture is kept, as the first row of the KeptCaptures table shows; being async or a generator is
// what rules it out here.
TEST(FunctionCode, SuspendingFunctionsKeepNoCaptures) {
  for (const char* source : {"function o() { const k = 1; return async () => { for (;;) k; }; }",
                             "function o() { const k = 1; return function* () { for (;;) k; }; }"}) {
    FunctionCompiled c(source);
    ASSERT_TRUE(c.result.ok()) << c.result.error().message;
    const auto& o = c.first_function();
    ASSERT_TRUE(!o.arrows.empty() || !o.functions.empty());
    // The first source returns an arrow and the second a function expression, and the two kinds
    // are recorded in separate lists.
    Executable inner = o.arrows.empty() ? o.functions[0].summary.executable : o.arrows[0].summary.executable;
    std::string lines = instruction_lines(c.heap, c.store.get(inner));
    EXPECT_EQ(lines.find("Once"), std::string::npos) << source << "\n" << lines;
  }
}

// An arrow's own directive makes it strict inside a sloppy script, and the strictness must not
// carry over to the arrow compiled after it.
TEST(FunctionCode, StrictnessOfArrows) {
  FunctionCompiled sloppy("x = () => { 'use strict'; }; y = () => 1;");
  ASSERT_TRUE(sloppy.result.ok());
  const auto& root = sloppy.store.get(*sloppy.result);
  ASSERT_EQ(root.arrows.size(), 2u);
  EXPECT_TRUE(root.arrows[0].summary.strict);
  EXPECT_FALSE(root.arrows[1].summary.strict);
  EXPECT_EQ(root.arrows[0].summary.kind, FunctionKind::Arrow);
}

// --- Kept captures -------------------------------------------------------------------------------

struct Analysed {
  // The order of these members matters: the parse uses the allocator and the analysis uses the
  // parsed program, and members are built in declaration order. They are destroyed in reverse, so
  // the allocator outlives what was made with it.
  jyr_allocator::Allocator allocator;
  jyr_parser::ParseResult parsed;
  jyr_semantic::SemanticBuildResult analysed;
  explicit Analysed(std::string_view source)
      : parsed(jyr_parser::parse(allocator, source, jyr_span::SourceType::script())),
        analysed(jyr_semantic::SemanticBuilder().build(*parsed.program)) {
    EXPECT_TRUE(parsed.errors.empty() && analysed.errors.empty()) << source;
  }
  // The names kept by the last function or arrow of the source.
  std::string kept_of_last_function() {
    const auto& nodes = analysed.semantic.nodes;
    const auto& scoping = analysed.semantic.scoping;
    SubtreeIndex subtrees(nodes);
    const jyr_ast::FunctionBody* body = nullptr;
    uint32_t scope = 0;
    // Goes through the functions in node order and leaves the last one in `body` and `scope`. An
    // enclosing function comes before those nested in it, so for `function o() { return () => {};
    // }` the arrow is left. The two comparisons in the loop run for every function met on the way.
    for (uint32_t n = 0; n < nodes.size(); ++n) {
      const auto& node = nodes.get_node(n);
      if (node.kind == jyr_ast::AstKind::Function) {
        body = node.as<jyr_ast::Function>().body;
        scope = *jyr_syntax::from_cell(node.as<jyr_ast::Function>().scope_id);
      } else if (node.kind == jyr_ast::AstKind::ArrowFunctionExpression) {
        body = node.as<jyr_ast::ArrowFunctionExpression>().body;
        scope = *jyr_syntax::from_cell(node.as<jyr_ast::ArrowFunctionExpression>().scope_id);
      } else {
        continue;
      }
      // The compiler scans only the range of a function's own loops that the environment use
      // analysis found: it must meet the same references as a scan of the whole body.
      Finder finder(nodes, subtrees);
      finder.visit_function_body(*body);
      // The vector starts with a stray entry on purpose. The result can only equal the fresh list
      // if the call replaces the old contents and does not append to them. The function's own
      // loops are known only after the visit above.
      std::vector<uint32_t> ranged = {0xdead};
      loop_references_in(nodes, subtrees, finder.own_loops().begin, finder.own_loops().end, ranged);
      EXPECT_EQ(ranged, loop_references(nodes, subtrees, *body)) << "function at node " << n;
      // The environment use scan collects the same references on its way.
      std::vector<uint32_t> collected = {0xdead};
      Finder collecting(nodes, subtrees);
      // The target vector has to be handed over before the visit, because the references are
      // gathered during the walk.
      collecting.collect_loop_references(collected);
      collecting.visit_function_body(*body);
      EXPECT_EQ(collected, loop_references(nodes, subtrees, *body)) << "function at node " << n;
    }
    std::string out;
    for (uint32_t s : find_kept_captures(scope, loop_references(nodes, subtrees, *body), scoping, nodes)) {
      if (!out.empty()) out += ",";
      out += std::string(scoping.symbol_name(s));
    }
    return out;
  }
};

// A capture is kept when a loop of the function itself reads a binding of an enclosing function
// that nothing reassigns. The rows then take away one condition at a time: a second assignment,
// even from a sibling closure; an enclosing generator or async function; a script-level binding;
// `with` or a direct eval on either side; a read made only by a nested function. At most eight are
// kept, in order of first reference: `i+a+b+c+d+e+f+g+h` keeps i and a to g and drops h.
TEST(KeptCaptures, Table) {
  struct Row {
    const char* source;
    const char* kept;
  } rows[] = {
      {"function o() { const k = 1; return () => { for (;;) k; }; }", "k"},
      {"function o() { let k = 1; k = 2; return () => { for (;;) k; }; }", ""},
      {"function o() { let k = 1; return [() => { for (;;) k; }, () => { k = 3; }]; }", ""},
      {"function o() { var v = 1; return () => { while (1) v; }; }", "v"},
      {"function* o() { var v = 1; return () => { while (1) v; }; }", ""},
      {"async function o() { var v = 1; return () => { while (1) v; }; }", ""},
      {"function o() { var v = 1; v++; return () => { while (1) v; }; }", ""},
      {"const t = 1; function o() { for (;;) t; }", ""},
      {"function o() { return () => { for (;;) arguments; }; }", ""},
      {"function o() { const k = 1; return () => { k; for (;;) { () => k; } }; }", ""},
      {"function o() { const k = 1; return () => { const own = 1; for (;;) own; }; }", ""},
      {"function o() { function g() {} return () => { for (;;) g(); }; }", "g"},
      {"'use strict'; function o() { { function g() {} return () => { for (;;) g(); }; } }", ""},
      {"function o() { const k = 1; with (x) { return () => { for (;;) k; }; } }", ""},
      {"function o() { const k = 1; return () => { eval(''); for (;;) k; }; }", ""},
      {"function o() { const k = 1; eval(''); return () => { for (;;) k; }; }", ""},
      {"function o() { const a=1,b=1,c=1,d=1,e=1,f=1,g=1,h=1,i=1; return () => { for (;;) i+a+b+c+d+e+f+g+h; }; }",
       "i,a,b,c,d,e,f,g"},
      {"function o() { const k = 1; return () => { for (let j = k; ;) ; }; }", "k"},
      // Loops of nested arrows, functions and class bodies between, before and after the own ones.
      {"function o() { const k = 1, m = 1; m; (() => { for (;;) m; }); for (;;) k; m; class C { static { for (;;) m; } }"
       " while (0) { m; () => { for (;;) k; }; } m; return () => {}; }",
       ""},
      {"function o() { const k = 1, m = 1; return () => { for (;;) { k; class C extends (m, D) { [m] = k; } } }; }", "k"},
  };
  for (const Row& r : rows) {
    Analysed a(r.source);
    EXPECT_EQ(a.kept_of_last_function(), r.kept) << r.source;
  }
}

// The var declarations the environment use scan meets in a body are its VarDeclaredNames, in
// source order: statements nested in blocks, loops, labels, switches, try and with, and loop
// heads, but not the declarations of nested functions, arrows, class bodies or lexical ones.
TEST(FunctionEnvironmentUse, VarDeclarationsGiveVarDeclaredNames) {
  struct Row {
    const char* body;
    const char* names;
  } rows[] = {
      {"var a; let b; const c = 1; var d = 1, [e, {f, g: [h]}] = x;", "a,d,e,f,h"},
      {"{ var a; } if (x) var b; else { var c; } l: m: var d; while (x) var e; do var f; while (x);", "a,b,c,d,e,f"},
      {"for (var a = 0;;) ; for (var b in x) ; for (var c of x) ; for (let d of x) ; for (e in x) ;", "a,b,c"},
      {"switch (x) { case 1: var a; default: var b; } try { var c; } catch (e) { var d; } finally { var e; }",
       "a,b,c,d,e"},
      {"with (x) var a; function f() { var no; } (() => { var no; }); class C { static { var no; } x = () => { "
       "var no; }; [(() => { var no; })()]; m() { var no; } } var b;",
       "a,b"},
      {"return;", ""},
  };
  for (const Row& r : rows) {
    const std::string source = std::string("function o() { ") + r.body + " }";
    Analysed a(source);
    const auto& nodes = a.analysed.semantic.nodes;
    SubtreeIndex subtrees(nodes);
    const jyr_ast::Function* f = nullptr;
    // Stops at the first function, which is the wrapper `o`; functions inside the row's body come
    // later in node order.
    for (uint32_t n = 0; n < nodes.size() && !f; ++n)
      if (nodes.get_node(n).kind == jyr_ast::AstKind::Function) f = &nodes.get_node(n).as<jyr_ast::Function>();
    ASSERT_NE(f, nullptr) << source;
    Finder finder(nodes, subtrees);
    finder.visit_function_body(*f->body);
    std::string found;
    for (const jyr_ast::VariableDeclaration* d : finder.var_declarations())
      for (const jyr_ast::VariableDeclarator& v : d->declarations) {
        // One declaration can bind several names. `var d = 1, [e, {f, g: [h]}] = x` has two
        // declarators: the first gives d and the second e, f and h. The key g only selects a
        // property and binds nothing.
        syntax_ops::BoundNameList names;
        syntax_ops::bound_names(v.id, names);
        for (const jyr_ast::BindingIdentifier* n : names) found += (found.empty() ? "" : ",") + std::string(n->name.text);
      }
    EXPECT_EQ(found, r.names) << source;
  }
}

}  // namespace
}  // namespace vemla::bytecode

namespace vemla::bytecode {
namespace {

// Opened in binary mode so that line endings are not translated and positions in the text match
// the bytes on disk. A missing file is reported here, but the function still returns an empty
// string and the caller goes on.
std::string read_library(const char* relative) {
  std::ifstream in(std::string(ZW_SOURCE_DIR) + "/" + relative, std::ios::binary);
  EXPECT_TRUE(in.good()) << "missing " << relative;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What the analysis records for each function while it walks is what a scan of the function's
// parameters and body finds: every answer, the var declarations and the loop references. A
// function whose code holds a class field initialiser has no complete record and is scanned.
struct ScanAndRecord {
  // Empty when everything agrees; otherwise it lists the node number and source position of each
  // function whose answers differ. The two counters tell how many functions were really compared
  // and how many had no complete record.
  std::string mismatches;
  uint32_t recorded = 0, scanned = 0;
};

ScanAndRecord compare_records_with_scans(std::string_view source, bool module) {
  ScanAndRecord out;
  jyr_allocator::Allocator allocator;
  auto parsed = jyr_parser::parse(allocator, source, module ? jyr_span::SourceType::module() : jyr_span::SourceType::script());
  EXPECT_TRUE(parsed.errors.empty()) << source;
  auto analysed = jyr_semantic::SemanticBuilder().build(*parsed.program);
  EXPECT_TRUE(analysed.errors.empty()) << source;
  const auto& nodes = analysed.semantic.nodes;
  SubtreeIndex subtrees(nodes);
  for (uint32_t n = 0; n < nodes.size(); ++n) {
    const auto& node = nodes.get_node(n);
    const jyr_ast::FormalParameters* params = nullptr;
    const jyr_ast::FunctionBody* body = nullptr;
    if (node.kind == jyr_ast::AstKind::Function) {
      params = node.as<jyr_ast::Function>().params;
      body = node.as<jyr_ast::Function>().body;
    } else if (node.kind == jyr_ast::AstKind::ArrowFunctionExpression) {
      params = node.as<jyr_ast::ArrowFunctionExpression>().params;
      body = node.as<jyr_ast::ArrowFunctionExpression>().body;
    } else {
      continue;
    }
    // A function without a parameter list or a body has nothing to scan, and it counts neither as
    // recorded nor as scanned.
    if (!params || !body) continue;
    // Both vectors start with the same stray entry, so leftovers in one of them alone would show
    // as a difference.
    std::vector<uint32_t> scanned_references = {0xdead}, recorded_references = {0xdead};
    Finder scan(nodes, subtrees);
    scan.collect_loop_references(scanned_references);
    // Parameters go before the body because the collected declarations and references are compared
    // in order, and the record is made in the order of the source.
    scan.visit_formal_parameters(*params);
    scan.visit_function_body(*body);
    Finder record(nodes, subtrees);
    record.collect_loop_references(recorded_references);
    const jyr_syntax::ScopeId scope = *jyr_syntax::from_cell(node.kind == jyr_ast::AstKind::Function
                                                                  ? node.as<jyr_ast::Function>().scope_id
                                                                  : node.as<jyr_ast::ArrowFunctionExpression>().scope_id);
    // A false return means there is no complete record. Nothing is compared then, so the expected
    // count in each row is needed to notice a function that falls out of the comparison
    // unexpectedly.
    if (!record.take_recorded(*node.node, scope)) {
      ++out.scanned;
      continue;
    }
    ++out.recorded;
    const FunctionEnvironmentUse& a = scan.answers();
    const FunctionEnvironmentUse& b = record.answers();
    // The var declarations are compared as sequences, length included, so a missing or reordered
    // entry counts as a difference just like a wrong flag.
    const bool same = a.uses_this_environment == b.uses_this_environment &&
                      a.uses_super_property == b.uses_super_property && a.uses_arguments == b.uses_arguments &&
                      a.arguments_captured == b.arguments_captured && a.arguments_only_read == b.arguments_only_read &&
                      scan.saw_function() == record.saw_function() &&
                      scan.saw_declaration() == record.saw_declaration() &&
                      std::equal(scan.var_declarations().begin(), scan.var_declarations().end(),
                                 record.var_declarations().begin(), record.var_declarations().end()) &&
                      scanned_references == recorded_references;
    if (!same) out.mismatches += " node " + std::to_string(n) + " at " + std::to_string(node.node->span.start);
  }
  return out;
}

TEST(FunctionEnvironmentUse, RecordedFactsAgreeWithTheScan) {
  struct Row {
    const char* source;
    // The row expecting 3 has `f`, `g` and the arrow inside `g`. The field initialiser `y = 1`
    // costs both the arrow and the enclosing `g` their records, and `x = this` costs `f` its own.
    // Static blocks and empty classes cost nothing.
    uint32_t scanned;  // functions without a complete record
  } rows[] = {
      {"function f(a = this, b = arguments.length) { return () => this; }", 0},
      {"function f() { return () => () => super.x; } function g() { super.x; }", 0},
      {"function f() { new.target; } function g() { return () => new.target; } function h() { import.meta; }", 0},
      {"function f() { arguments[0]; x = arguments.length; g(arguments.length); } function g() { arguments.length = 1; }",
       0},
      {"function f() { arguments?.length; arguments[0](); arguments.length(); delete arguments[0]; g(arguments); }", 0},
      {"function f() { with (o) { arguments[0]; } } function g() { with (o) { () => arguments; } arguments.length; }",
       0},
      {"function f() { eval('x'); } function g() { () => eval?.('x'); } function h() { () => { with (o) {} }; }", 0},
      {"function f() { var a; let b; for (var c in x) { var d; } () => { var e; for (;;) a; }; function g() { var h; } }",
       0},
      {"function f(k) { for (;;) { k; () => k; k; class C extends k { [k]() { k; } static { for (;;) k; } } k; } }", 0},
      {"function f(k) { while (k) do k; while (k); for (const [a, b] of k) a + b; for (k in k) k; k; }", 0},
      {"function f() { class C { x = this; [arguments.length] = 1; } } function g() { () => class { y = 1; } }",
       3},
      {"function f() { class C { static { this; var v; for (;;) v; } } } function g() { (class {}); }", 0},
      {"function f() { ({ get x() { return this; }, y: function () {}, z: () => this }); } async () => { for await (x of y) x; }",
       0},
  };
  for (const Row& r : rows) {
    const ScanAndRecord c = compare_records_with_scans(r.source, false);
    EXPECT_EQ(c.mismatches, "") << r.source;
    EXPECT_EQ(c.scanned, r.scanned) << r.source;
  }
  // These two scripts are expected to have a complete record for every function. The lower bound
  // of 100 keeps the test from passing on an empty or barely parsed source.
  for (const char* path : {"testdata/jyr/lodash-4.17.21.js", "testdata/jyr/jquery-3.7.1.js"}) {
    const ScanAndRecord c = compare_records_with_scans(read_library(path), false);
    EXPECT_EQ(c.mismatches, "") << path;
    EXPECT_EQ(c.scanned, 0u) << path;
    EXPECT_GT(c.recorded, 100u) << path;
  }
  // For the module only the agreement is checked, without any demand on how many functions have a
  // record.
  const ScanAndRecord c = compare_records_with_scans(read_library("testdata/jyr/underscore-1.13.6-esm.mjs"), true);
  EXPECT_EQ(c.mismatches, "");
}

// The libraries compile, and every executable made verifies.
TEST(Libraries, LodashJqueryAndUnderscoreCompileAndVerify) {
  struct Row {
    const char* path;
    bool module;
  } rows[] = {{"testdata/jyr/lodash-4.17.21.js", false},
              {"testdata/jyr/jquery-3.7.1.js", false},
              {"testdata/jyr/jquery-3.7.1.min.js", false},
              {"testdata/jyr/underscore-1.13.6-esm.mjs", true}};
  for (const Row& r : rows) {
    const std::string text = read_library(r.path);
    Heap heap;
    ExecutableStore store;
    CompileSourceOptions o;
    o.module = r.module;
    auto result = compile_source(heap, store, text, o);
    ASSERT_TRUE(result.ok()) << r.path << ": " << result.error().message;
    // With nested bodies compiled eagerly, a library has to yield many executables. The bound
    // shows that the loop below verifies more than the top-level code.
    EXPECT_GT(store.size(), 50u) << r.path;
    for (size_t i = 0; i < store.size(); ++i) {
      auto v = verify_executable(heap, store.get(Executable::from_id(static_cast<uint32_t>(i + 1))));
      // Stops at the first executable that fails to verify, so that one broken library does not
      // flood the output with a message for each of its functions.
      ASSERT_TRUE(v.ok()) << r.path << ": " << (v.ok() ? "" : v.error());
    }
  }
}

}  // namespace
}  // namespace vemla::bytecode
