// The early errors, as tables of sources with the exact first message that parse plus analysis
// gives ("" for a valid program), grouped by the kind of rule; then the help texts, the labels the
// engine reads, and the work budget of the checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vemla-safe/jyr/jyr_semantic/test_support.h"

namespace jyr_semantic {
namespace {

struct Case {
  const char* source;
  const char* message;  // "" when the program is valid
  bool module = false;
};

void expect_first_messages(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    auto a = testing::analyse(c.source, c.module);
    EXPECT_EQ(a->first_error(), c.message) << (c.module ? "module: " : "script: ") << c.source;
  }
}

constexpr const char* kOctal = "'0'-prefixed octal literals and octal escape sequences are deprecated";
constexpr const char* kFunctionDeclaration = "Invalid function declaration";
constexpr const char* kIllegalBreak = "Illegal break statement";
constexpr const char* kIllegalContinue = "Illegal continue statement: no surrounding iteration statement";
constexpr const char* kAcrossFunction = "Jump target cannot cross function boundary.";
constexpr const char* kNotLoop =
    "A `continue` statement can only jump to a label of an enclosing `for`, `while` or `do while` statement.";
constexpr const char* kSuperOutsideMember =
    "'super' can only be referenced in members of derived classes or object literal expressions.";
constexpr const char* kSuperCall =
    "Super calls are not permitted outside constructors or in nested functions inside constructors.";

TEST(EarlyErrors, StrictLiteralsAndNames) {
  expect_first_messages({
      {"'use strict'; var x = 017;", kOctal},
      {"'use strict'; var x = 08;", "Decimals with leading zeros are not allowed in strict mode"},
      {"'use strict'; var x = 09.5;", "Decimals with leading zeros are not allowed in strict mode"},
      {"'use strict'; 0o17; 0; 0.5;", ""},
      {"var x = 017, y = 08;", ""},
      {"'use strict'; '\\08';", kOctal},
      {"'use strict'; '\\0a';", ""},
      {"'use strict'; '\\9';", "Invalid escape sequence"},
      {"'use strict'; '\\\\1';", ""},
      {"'\\1'; '\\9';", ""},
      {"function f() { '\\07'; 'use strict'; }", kOctal},
      {"'use strict'; ({ '\\01': 1 });", kOctal},
      {"function f(a = 1) { 'use strict'; }", "Illegal 'use strict' directive in function with non-simple parameter list"},
      {"(a = 1) => { 'use strict'; };", "Illegal 'use strict' directive in function with non-simple parameter list"},
      {"'use strict'; function f(a = 1) {}", ""},
      {"'use strict'; with (a) {}", "'with' statements are not allowed"},
      {"with (a) {}", ""},
      {"'use strict'; var static;", "The keyword 'static' is reserved"},
      {"'use strict'; implements = 1;", "The keyword 'implements' is reserved"},
      {"function f() { 'use strict'; var package; }", "The keyword 'package' is reserved"},
      {"var static, implements, package; static = 1;", ""},
      {"class C { m() { var interface; } }", "The keyword 'interface' is reserved"},
      {"var await;", "Cannot use `await` as an identifier in an async context", true},
      {"var await;", ""},
      {"'use strict'; eval = 1;", "Cannot assign to 'eval' in strict mode"},
      {"'use strict'; arguments++;", "Cannot assign to 'arguments' in strict mode"},
      {"'use strict'; [eval] = [];", "Cannot assign to 'eval' in strict mode"},
      {"'use strict'; ({ eval } = {});", "Cannot assign to 'eval' in strict mode"},
      {"'use strict'; for (arguments in {});", "Cannot assign to 'arguments' in strict mode"},
      {"'use strict'; [a = arguments] = [];", ""},
      {"'use strict'; ({ a = eval } = {});", ""},
      {"'use strict'; x.eval = 1; f(eval); arguments.length;", ""},
      {"eval = 1; arguments++;", ""},
      {"'use strict'; function eval() {}", "Cannot assign to 'eval' in strict mode"},
      {"function arguments() { 'use strict'; }", "Cannot assign to 'arguments' in strict mode"},
      {"'use strict'; try {} catch (eval) {}", "Cannot assign to 'eval' in strict mode"},
      {"class C { m(arguments) {} }", "Cannot assign to 'arguments' in strict mode"},
      {"import eval from 'm';", "Cannot assign to 'eval' in strict mode", true},
  });
}

TEST(EarlyErrors, LetBindings) {
  expect_first_messages({
      {"let [let] = x;", "`let` cannot be declared as a variable name inside of a `let` declaration"},
      {"var let = 1; var [let] = [];", ""},
      {"for (var let in o);", ""},
      {"let [a = function (let) {}] = [];", ""},
      {"let [a = (let) => 1] = [];", ""},
      {"'use strict'; var let = 1;", "The keyword 'let' is reserved"},
      {"class let {}", "The keyword 'let' is reserved"},
  });
}

TEST(EarlyErrors, LabelsAndJumps) {
  expect_first_messages({
      {"while (1) { function g() { break; } }", kIllegalBreak},
      {"L: { (() => { break L; })(); }", kAcrossFunction},
      {"while (1) { () => { break; }; }", kIllegalBreak},
      {"x: while (1) { (function () { continue x; }); }", kAcrossFunction},
      {"while (1) { lbl: { continue lbl; } }", kNotLoop},
      {"a: b: while (1) continue a;", ""},
      {"while (1) { a: b: { continue a; } }", kNotLoop},
      {"L: L: ;", "Label `L` has already been declared"},
      {"L: { function f() { L: ; } (() => { L: ; }); class C { static { L: ; } } }", ""},
      {"L: { M: ; } L: ;", ""},
      {"break;", kIllegalBreak},
      {"continue;", kIllegalContinue},
      {"switch (1) { case 1: break; }", ""},
      {"while (1) switch (1) { case 1: continue; }", ""},
      {"switch (1) { case 1: continue; }", kIllegalContinue},
      {"L: { break L; }", ""},
      {"foo: { break fooo; }", "Use of undefined label"},
      {"class A { static { while (1) { break; } } }", ""},
      {"while (1) { class A { static { break; } } }", kIllegalBreak},
      {"L: while (1) { class A { static { continue L; } } }", kAcrossFunction},
      {"do { break; continue; } while (0); for (;;) { if (x) break; else continue; }", ""},
      {"switch (1) { case 1: while (0) continue; break; }", ""},
      {"while (0) { switch (1) { case 1: break; } } break;", kIllegalBreak},
  });
}

TEST(EarlyErrors, FunctionDeclarationsInStatementPositions) {
  expect_first_messages({
      {"if (1) function f() {}", ""},
      {"if (1) ; else function f() {}", ""},
      {"while (1) function f() {}", kFunctionDeclaration},
      {"do function f() {} while (0);", kFunctionDeclaration},
      {"for (;;) function f() {}", kFunctionDeclaration},
      {"for (x in o) function f() {}", kFunctionDeclaration},
      {"for (x of o) function f() {}", kFunctionDeclaration},
      {"with (o) function f() {}", kFunctionDeclaration},
      {"L: function f() {}", ""},
      {"L: M: function f() {}", ""},
      {"if (1) L: function f() {}", kFunctionDeclaration},
      {"while (1) L: M: function f() {}", kFunctionDeclaration},
      {"'use strict'; if (1) function f() {}", kFunctionDeclaration},
      {"'use strict'; if (1) ; else function f() {}", kFunctionDeclaration},
      {"'use strict'; if (1) { function f() {} } else { function g() {} } while (0) { function h() {} }", ""},
      {"'use strict'; L: function f() {}", kFunctionDeclaration},
  });
}

TEST(EarlyErrors, LoopHeads) {
  expect_first_messages({
      {"for (var i = 0 in o);", ""},
      {"'use strict'; for (var i = 0 in o);", "for-in loop variable declaration may not have an initializer"},
      {"for (let i = 0 in o);", "for-in loop variable declaration may not have an initializer"},
      {"for (var [a] = 0 in o);", "for-in loop variable declaration may not have an initializer"},
      {"for (var a = 1 of c);", "for-of loop variable declaration may not have an initializer"},
      {"for (var a, b of c);", "Only a single declaration is allowed in a `for...of` statement"},
      {"for (let a, b in c);", "Only a single declaration is allowed in a `for...in` statement"},
      {"try {} catch (e) { for (var e of []); for (var e in {}); for (var e;;) break; var e; }", ""},
      {"try {} catch ([e]) { for (var e of []); }", "Identifier `e` has already been declared"},
  });
}

TEST(EarlyErrors, ObjectLiteralsAssignmentsAndDelete) {
  expect_first_messages({
      {"({ __proto__: 1, '__proto__': 2 });", "Identifier `__proto__` has already been declared"},
      {"({ __proto__: 1, __proto__() {} });", ""},
      {"({ ['__proto__']: 1, __proto__: 2 });", ""},
      {"({ __proto__, __proto__: 1 });", ""},
      {"({ __proto__: a, __proto__: b } = {});", ""},
      {"a.b += 1; [a] = b;", ""},
      {"'use strict'; delete (x);", "Delete of an unqualified identifier in strict mode."},
      {"'use strict'; delete ((x));", "Delete of an unqualified identifier in strict mode."},
      {"'use strict'; delete x.y; delete x[0];", ""},
      {"delete x;", ""},
      {"class A { #x; m() { delete this.#x; } }", "The operand of a 'delete' operator cannot be a private identifier."},
      {"class A { #x; m() { delete this?.#x; } }", "The operand of a 'delete' operator cannot be a private identifier."},
      {"switch (x) { default: case 1: default: default: }",
       "A 'default' clause cannot appear more than once in a 'switch' statement."},
  });
}

// A call as a target: sloppy code keeps it (the write throws when run), strict code refuses it;
// patterns, logical assignments and calls that are not plain calls are refused by the parser.
TEST(EarlyErrors, CallsAsAssignmentTargets) {
  constexpr const char* kCannotAssign = "Cannot assign to this expression";
  expect_first_messages({
      {"f() = 1; f() += 1; f()++; --f(); (f()) = 1; a.b(c)(d) = 1;", ""},
      {"for (f() in o); for (f() of xs); for (f() = 0;;);", ""},
      {"'use strict'; f() = 1;", kCannotAssign},
      {"'use strict'; f() **= 1;", kCannotAssign},
      {"'use strict'; f()--;", kCannotAssign},
      {"'use strict'; ++(f());", kCannotAssign},
      {"'use strict'; for (f() in o);", kCannotAssign},
      {"'use strict'; for (f() of xs);", kCannotAssign},
      {"function g() { 'use strict'; f() = 1; }", kCannotAssign},
      {"class C { m() { f() = 1; } }", kCannotAssign},
      {"f() = 1;", kCannotAssign, true},
      {"f() &&= 1;", kCannotAssign},
      {"f() ?\?= 1;", kCannotAssign},
      {"[f()] = x;", kCannotAssign},
      {"({ a: f() } = x);", kCannotAssign},
      {"[...f()] = x;", "Invalid rest operator's argument."},
      {"(f() = 1) => 1;", kCannotAssign},
      {"f?.() = 1;", kCannotAssign},
      {"f()`` = 1;", kCannotAssign},
      {"new f() = 1;", kCannotAssign},
      {"import('m') = 1;", kCannotAssign},
      {"class A extends B { constructor() { super() = 1; } }", kCannotAssign},
  });
  // The strict refusal points at the call.
  auto a = testing::analyse("'use strict'; x = (f(1)) = 2;");
  ASSERT_EQ(a->first_error(), kCannotAssign);
  const auto& labels = a->result.errors[0].labels();
  ASSERT_TRUE(labels && !labels->empty());
  EXPECT_EQ((*labels)[0].offset, 19u);
  EXPECT_EQ((*labels)[0].length, 4u);
}

TEST(EarlyErrors, ArgumentsInInitializers) {
  expect_first_messages({
      {"class C { x = () => arguments; }", "'arguments' is not allowed in class field initializer"},
      {"class C { x = arguments; }", "'arguments' is not allowed in class field initializer"},
      {"class C { x = function () { return arguments; }; }", ""},
      {"class C { static { arguments; } }", "'arguments' is not allowed in static initialization block"},
      {"class C { static { () => arguments; } }", "'arguments' is not allowed in static initialization block"},
      {"class C { static { function f() { arguments; } } }", ""},
      {"function f() { class C { [arguments] = 1; } }", ""},
  });
}

TEST(EarlyErrors, AwaitAndYieldPlacements) {
  expect_first_messages({
      {"class C { static { await; } }", "Cannot use await in class static initialization block"},
      {"class C { static { () => await; } }", ""},
      {"class C { static { function f(await) {} } }", ""},
      {"class C { static { (function await(await) {}); (() => { class await {} }); } }", ""},
      {"class C { static { class await {} } }", "Cannot use await in class static initialization block"},
      {"class C { static { (class await {}); } }", "Cannot use await in class static initialization block"},
      {"class C { static { function await() {} } }", "Cannot use await in class static initialization block"},
      {"class C { static { (await => 0); } }", "Cannot use await in class static initialization block"},
      {"class C { static { try {} catch (await) {} } }", "Cannot use await in class static initialization block"},
      {"function* g() { function* h(a = yield) {} }", "yield expression not allowed in formal parameter"},
      {"async function f() { async function g(a = await 1) {} }", "await expression not allowed in formal parameter"},
      {"async function f(a = async () => await 1) {}", ""},
  });
}

TEST(EarlyErrors, ModuleStatements) {
  expect_first_messages({
      {"import x from 'm';", "Cannot use import statement outside a module"},
      {"export {};", "Cannot use export statement outside a module"},
      {"export default 1;", "Cannot use export statement outside a module"},
      {"{ export default 1; }", "'export statement' declaration can only be used at the top level of a module", true},
      {"function f() { import x from 'y'; }", "'import statement' declaration can only be used at the top level of a module",
       true},
      {"import x from 'm'; export { x };", "", true},
      {"let value; export { valeu };", "Export 'valeu' is not defined", true},
      {"export { valeu } from 'm';", "", true},
      {"export { f }; function f() {}", "", true},
      {"export { f as default, g };", "Export 'f' is not defined", true},
      {"import { a } from 'm'; var a;", "Identifier `a` has already been declared", true},
      {"import { a } from 'm'; function a() {}", "Identifier `a` has already been declared", true},
      {"import { a } from 'm'; let a;", "Identifier `a` has already been declared", true},
      {"import { a } from 'm'; { let a; var b; }", "", true},
      {"import.meta;", "Unexpected import.meta expression"},
      {"import.meta;", "", true},
  });
}

TEST(EarlyErrors, UsingDeclarations) {
  expect_first_messages({
      {"using x = y;", "'using' declarations are not allowed at the top level of a script"},
      {"{ using x = y; }", ""},
      {"using x = y;", "", true},
      {"function f() { using x = y; }", ""},
  });
}

TEST(EarlyErrors, FunctionRedeclarationMatrix) {
  constexpr const char* kF = "Identifier `f` has already been declared";
  expect_first_messages({
      {"{ function f() {} function f() {} }", ""},
      {"'use strict'; { function f() {} function f() {} }", kF},
      {"{ function f() {} async function f() {} }", kF},
      {"{ function* f() {} function f() {} }", kF},
      {"{ async function* f() {} function f() {} }", kF},
      {"function f() {} function f() {}", ""},
      {"function f() {} async function f() {}", ""},
      {"function f() {} function f() {}", kF, true},
      {"function g() { function f() {} function f() {} var f; }", ""},
      {"{ var f; function f() {} }", kF},
      {"{ function f() {} var f; }", kF},
      {"var f; function f() {}", ""},
      {"switch (0) { case 1: function f() {} default: function f() {} }", ""},
      {"{ if (1) function f() {} async function f() {} }", ""},
      {"class C { static { function f() {} function f() {} } }", ""},
      {"function f() {} class f {}", kF},
      {"{ function f() {} class f {} }", kF},
      {"class f {} function f() {}", kF},
  });
}

TEST(EarlyErrors, PrivateNamesAndMembers) {
  constexpr const char* kDuplicate = "Identifier `#x` has already been declared";
  expect_first_messages({
      {"class A { #x; m() { this.#y; } }", "Private field '#y' must be declared in an enclosing class"},
      {"class A { m() { this.#x; } #x; }", ""},
      {"class A { #x; m() { class B { n() { this.#x; } } } }", ""},
      {"class A { m(o) { return #x in o; } }", "Private field '#x' must be declared in an enclosing class"},
      {"class A { m() { class B { #y; } this.#y; } }", "Private field '#y' must be declared in an enclosing class"},
      {"class A { #x; #x; }", kDuplicate},
      {"class A { #x; #x() {} }", kDuplicate},
      {"class A { get #x() {} set #x(v) {} }", ""},
      {"class A { static get #x() {} static set #x(v) {} }", ""},
      {"class A { static get #x() {} set #x(v) {} }", kDuplicate},
      {"class A { get #x() {} get #x() {} }", kDuplicate},
      {"class A { get #x() {} set #x(v) {} get #x() {} }", kDuplicate},
      {"class A { x; x; }", ""},
      {"class A { x() {} #x; }", ""},
      {"class A { #x; m() { class B { #x; } } }", ""},
  });
}

TEST(EarlyErrors, ConstructorsAndClassNames) {
  expect_first_messages({
      {"class A { constructor() {} constructor() {} constructor() {} }",
       "Multiple constructor implementations are not allowed."},
      {"class A { constructor() {} static constructor() {} ['constructor']() {} }", ""},
      {"export default class {}", "", true},
      {"class number {} class undefined {} let C = class any {};", ""},
  });
}

TEST(EarlyErrors, SuperNewTargetAndImportMeta) {
  expect_first_messages({
      {"class A extends B { constructor() { super(); } }", ""},
      {"class A { constructor() { super(); } }", "'super' can only be referenced in a derived class."},
      {"class A extends B { m() { super(); } }", kSuperCall},
      {"class A extends B { constructor() { () => super(); } }", ""},
      {"class A extends B { constructor() { function g() { super(); } } }", kSuperCall},
      {"class A extends B { constructor() { class C { [super()]() {} } } }", ""},
      {"({ m() { return super.x; } });", ""},
      {"({ get x() { return super.y; }, set x(v) { super.y = v; } });", ""},
      {"({ m: function () { return super.x; } });", kSuperOutsideMember},
      {"({ m() { super(); } });", kSuperCall},
      {"class A { x = super.y; static { super.z; } }", ""},
      {"class A { x = () => super.y; }", ""},
      {"class A { x = super(); }", kSuperCall},
      {"class A { static { super(); } }", kSuperCall},
      {"class A { [super.x]() {} }", kSuperOutsideMember},
      {"({ m() { class A { [super.x]() {} } } });", ""},
      {"function f() { super.x; }", kSuperOutsideMember},
      {"super.x;", kSuperOutsideMember},
      {"new.target;", "Unexpected new.target expression"},
      {"() => new.target;", "Unexpected new.target expression"},
      {"function f() { new.target; () => new.target; }", ""},
      {"class A { x = new.target; static { new.target; } }", ""},
      {"class A { [new.target] = 1; }", "Unexpected new.target expression"},
  });
}

// A "use strict" directive makes only its own function strict: the code after an arrow function,
// a method or a class element with such a body is read in the mode it was in before.
TEST(EarlyErrors, StrictDirectiveStaysInsideItsFunction) {
  expect_first_messages({
      {"var f = () => { 'use strict'; };\nwith (a) {}", ""},
      {"var f = async () => { 'use strict'; };\nwith (a) {}", ""},
      {"var f = (a, b) => { 'use strict'; };\nvar o = 010;", ""},
      {"var f = function () { 'use strict'; };\nwith (a) {}", ""},
      {"var o = { m() { 'use strict'; } };\nwith (a) {}", ""},
      {"var g = x => y => { 'use strict'; };\nwith (a) {}", ""},
      {"class C {}\nwith (a) {}", ""},
      {"() => { 'use strict'; with (a) {} };", "'with' statements are not allowed"},
      {"function f(eval) { 'use strict'; }", "Cannot assign to 'eval' in strict mode"},
      {"function f(a, a) { 'use strict'; }", "Identifier `a` has already been declared"},
  });
}

// The help texts of the closest-name search.
TEST(EarlyErrors, Suggestions) {
  struct HelpCase {
    const char* source;
    bool module;
    const char* help;  // "" for none
  };
  const HelpCase cases[] = {
      {"let value; export { valeu };", true, "Did you mean 'value'?"},
      {"let value; export { other };", true, ""},
      {"foo: { break fooo; }", false, "Did you mean 'foo'?"},
      {"break fooo;", false, ""},
      {"class A { #x; m() { this.#y; } }", false, "Did you mean '#x'?"},
      {"class A { #abc; m() { this.#xyz; } }", false, ""},
  };
  for (const HelpCase& c : cases) {
    auto a = testing::analyse(c.source, c.module);
    ASSERT_FALSE(a->result.errors.empty()) << c.source;
    const auto help = a->result.errors[0].help();
    EXPECT_EQ(help ? std::string(*help) : "", c.help) << c.source;
  }
}

// The engine reads the first label of these three to drop what an eval text's context permits.
TEST(EarlyErrors, FilterableLabelsStartAtTheirNodes) {
  struct LabelCase {
    const char* source;
    size_t offset;
  };
  const LabelCase cases[] = {
      {"x = 1; new.target;", 7},
      {"x = 1; super.y;", 7},
      {"class A extends B { m() { f(super(1)); } }", 28},
  };
  for (const LabelCase& c : cases) {
    auto a = testing::analyse(c.source);
    const auto& errors = a->parsed.errors.empty() ? a->result.errors : a->parsed.errors;
    ASSERT_FALSE(errors.empty()) << c.source;
    const auto& labels = errors[0].labels();
    ASSERT_TRUE(labels && !labels->empty()) << c.source;
    EXPECT_EQ((*labels)[0].offset, c.offset) << c.source;
  }
}

}  // namespace
}  // namespace jyr_semantic
