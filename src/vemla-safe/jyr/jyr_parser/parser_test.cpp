// Table tests of the parser: trees of valid texts (in the S-expression dump), the first diagnostic
// of invalid ones, hostile nesting and a real library.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "vemla-safe/jyr/jyr_dump/dump.h"
#include "vemla-safe/jyr/jyr_parser/parser.h"

namespace jyr_parser {
namespace {

using jyr_dump::dump_program;

// Holds what a table row needs from one parse, as plain strings and a flag, so it stays valid
// after the allocator and the tree are gone. `run` fills `first_error` or `dump`, not both: a text
// that gives a diagnostic leaves `dump` empty, even if the parser also built a tree for it.
struct Parsed {
  // Empty means that the parse gave no diagnostic. The tests rely on this and write an expected ""
  // for a text that must parse.
  std::string first_error;
  std::string dump;
  // Copied from the parse result. The tests below expect it to be true when nesting runs too deep,
  // and the interrupt test expects the same of the result itself.
  bool panicked = false;
};

// Parses `text` with a fresh allocator and reduces the result to strings. The text is read as a
// script unless `module` is true, and that choice changes the outcome: `await (x)` is a call to a
// function named `await` in a script, while `await x` is an await expression in a module. Tests
// that need labels, the program node, options or the interrupt callback call `parse` directly,
// because `Parsed` doesn't carry those.
Parsed run(const std::string& text, bool module = false) {
  // Declared before the parse result so that it is destroyed after it. Both end with this
  // function, which is why nothing that points into the tree may leave it.
  jyr_allocator::Allocator alloc;
  ParseResult r = parse(alloc, text, module ? jyr_span::SourceType::module() : jyr_span::SourceType::script());
  Parsed p;
  // Keeps the first diagnostic and drops the later ones, so a table row isn't affected by what the
  // parser reports after its first complaint. The program is dereferenced only on the branch with
  // no errors, so a failing text never reaches the dump.
  if (!r.errors.empty()) p.first_error = std::string(r.errors[0].message());
  else p.dump = dump_program(*r.program);
  p.panicked = r.panicked;
  return p;
}

// Pairs a source text with the exact dump of its tree. The dump is compared as a whole string, so
// a change of spacing, node name or flag order in the printer shows up here as well as a change in
// the parser.
struct TreeCase {
  const char* text;
  // An empty string means "must parse" in `Trees`, which then skips the comparison. `ModuleTrees`
  // has no such exception and compares the dump of each row.
  const char* dump;
};

// Each row must parse as a script without a diagnostic and, where a dump is given, produce exactly
// that tree. The dump shows grouping by nesting: `a ** b ** c` has `b ** c` as the inner node
// because the operator groups to the right, and in `a = b + c * d` the product sits inside the
// sum.
TEST(Parser, Trees) {
  // Some rows only make sense beside another. `let\nfoo` declares `foo`, but after `if (a)` the
  // same words are two expression statements. Parentheses stay in the tree around an expression,
  // as in `(-a) ** 2`, but vanish around a target, as in `((a.b)) = 1`. Numbers are dumped from
  // their double value: `1.5e-1` prints as 0.14999999999999999 and `6e666` overflows to `inf`.
  // Member decorators and `public` or `private` don't appear in the dump, so for those the rows
  // show that they are accepted, not that they are recorded.
  const TreeCase cases[] = {
      {"a = b + c * d;", "(Program (ExpressionStatement (AssignmentExpression = (Identifier a) (BinaryExpression + (Identifier b) (BinaryExpression * (Identifier c) (Identifier d))))))"},
      {"a ** b ** c", "(Program (ExpressionStatement (BinaryExpression ** (Identifier a) (BinaryExpression ** (Identifier b) (Identifier c)))))"},
      {"(-a) ** 2", "(Program (ExpressionStatement (BinaryExpression ** (ParenthesizedExpression (UnaryExpression - (Identifier a))) (NumericLiteral 2))))"},
      {"a ?? (b || c)", "(Program (ExpressionStatement (LogicalExpression ?? (Identifier a) (ParenthesizedExpression (LogicalExpression || (Identifier b) (Identifier c))))))"},
      {"(a, b) => a", "(Program (ExpressionStatement (ArrowFunctionExpression expression (Params (BindingIdentifier a) (BindingIdentifier b)) (Body (ExpressionStatement (Identifier a))))))"},
      {"(a = 1, ...r) => {}", "(Program (ExpressionStatement (ArrowFunctionExpression (Params (AssignmentPattern (BindingIdentifier a) (NumericLiteral 1)) (Rest (BindingIdentifier r))) (Body))))"},
      {"async x => x", "(Program (ExpressionStatement (ArrowFunctionExpression async expression (Params (BindingIdentifier x)) (Body (ExpressionStatement (Identifier x))))))"},
      {"async (a) => a", "(Program (ExpressionStatement (ArrowFunctionExpression async expression (Params (BindingIdentifier a)) (Body (ExpressionStatement (Identifier a))))))"},
      {"async(a)", "(Program (ExpressionStatement (CallExpression (Identifier async) (Identifier a))))"},
      {"({a = 1, b: [c]} = d)", "(Program (ExpressionStatement (ParenthesizedExpression (AssignmentExpression = (ObjectAssignmentTarget (PropertyIdentifier a (NumericLiteral 1)) (PropertyProperty (Key b) (ArrayAssignmentTarget (Identifier c)))) (Identifier d)))))"},
      {"[...[a]] = c", "(Program (ExpressionStatement (AssignmentExpression = (ArrayAssignmentTarget (Rest (ArrayAssignmentTarget (Identifier a)))) (Identifier c))))"},
      {"((a.b)) = 1", "(Program (ExpressionStatement (AssignmentExpression = (StaticMemberExpression (Identifier a) b) (NumericLiteral 1))))"},
      // A call as a target keeps its call (the analysis refuses it in strict code).
      {"(f(a)) += 1", "(Program (ExpressionStatement (AssignmentExpression += (CallExpression (Identifier f) (Identifier a)) (NumericLiteral 1))))"},
      {"for (f() of x);", "(Program (ForOfStatement (CallExpression (Identifier f)) (Identifier x) (EmptyStatement)))"},
      {"g()++", "(Program (ExpressionStatement (UpdateExpression ++ postfix (CallExpression (Identifier g)))))"},
      {"[a, , ...b] = c", "(Program (ExpressionStatement (AssignmentExpression = (ArrayAssignmentTarget (Identifier a) (Hole) (Rest (Identifier b))) (Identifier c))))"},
      {"a?.b.c()", "(Program (ExpressionStatement (ChainExpression (CallExpression (StaticMemberExpression (StaticMemberExpression optional (Identifier a) b) c)))))"},
      {"new a.b(c)", "(Program (ExpressionStatement (NewExpression (StaticMemberExpression (Identifier a) b) (Identifier c))))"},
      {"new new a()()", "(Program (ExpressionStatement (NewExpression (NewExpression (Identifier a)))))"},
      {"tag`a${b}c`", "(Program (ExpressionStatement (TaggedTemplateExpression (Identifier tag) (TemplateLiteral \"a\" (Identifier b) \"c\"))))"},
      {"x = /a/g", "(Program (ExpressionStatement (AssignmentExpression = (Identifier x) (RegExpLiteral /a/g))))"},
      {"a >>>= 1 >> 2", "(Program (ExpressionStatement (AssignmentExpression >>>= (Identifier a) (BinaryExpression >> (NumericLiteral 1) (NumericLiteral 2)))))"},
      {"let [a, {b}] = c, d;", "(Program (VariableDeclaration let (VariableDeclarator (ArrayPattern (BindingIdentifier a) (ObjectPattern (BindingProperty shorthand (Key b) (BindingIdentifier b)))) (Identifier c)) (VariableDeclarator (BindingIdentifier d))))"},
      {"let\nfoo", "(Program (VariableDeclaration let (VariableDeclarator (BindingIdentifier foo))))"},
      {"if (a) let\nfoo", "(Program (IfStatement (Identifier a) (ExpressionStatement (Identifier let))) (ExpressionStatement (Identifier foo)))"},
      {"for (x of y) ;", "(Program (ForOfStatement (Identifier x) (Identifier y) (EmptyStatement)))"},
      {"for (var i = 0 in {}) ;", "(Program (ForInStatement (VariableDeclaration var (VariableDeclarator (BindingIdentifier i) (NumericLiteral 0))) (ObjectExpression) (EmptyStatement)))"},
      {"for (;;) break", "(Program (ForStatement (None) (None) (None) (BreakStatement)))"},
      {"function* g(a) { yield a; yield* b }", "(Program (FunctionDeclaration generator g (Params (BindingIdentifier a)) (Body (ExpressionStatement (YieldExpression (Identifier a))) (ExpressionStatement (YieldExpression delegate (Identifier b))))))"},
      {"'use strict'; a", "(Program (Directive \"use strict\") (ExpressionStatement (Identifier a)))"},
      {"class A extends B { static #x = 1; get y() {} static { this.z } }", "(Program (ClassDeclaration A (Extends (Identifier B)) (Property static (PrivateIdentifier x) (NumericLiteral 1)) (Method get (Key y) (Function (Params) (Body))) (StaticBlock (ExpressionStatement (StaticMemberExpression (This) z)))))"},
      {"class A { 'constructor'() {} static async *m() {} static constructor() {} }", "(Program (ClassDeclaration A (Method constructor (StringLiteral \"constructor\") (Function (Params) (Body))) (Method method static (Key m) (Function async generator (Params) (Body))) (Method method static (Key constructor) (Function (Params) (Body)))))"},
      {"({ get a() {}, set a(v) {}, async *b() {}, [c]: 1, d })", "(Program (ExpressionStatement (ParenthesizedExpression (ObjectExpression (Property get (Key a) (FunctionExpression (Params) (Body))) (Property set (Key a) (FunctionExpression (Params (BindingIdentifier v)) (Body))) (Property init method (Key b) (FunctionExpression async generator (Params) (Body))) (Property init (Computed (Identifier c)) (NumericLiteral 1)) (Property init shorthand (Key d) (Identifier d))))))"},
      {"#x in y", ""},
      {"function f() { () => new.target; class A { x = new.target } }", ""},
      {"x = 6e666 + 1.5e-1 + 1e3", "(Program (ExpressionStatement (AssignmentExpression = (Identifier x) (BinaryExpression + (BinaryExpression + (NumericLiteral inf) (NumericLiteral 0.14999999999999999)) (NumericLiteral 1000)))))"},
      {"@a.b(1) @(c) class A { @d m() {} @e x = 1 }", "(Program (ClassDeclaration (Decorator (CallExpression (StaticMemberExpression (Identifier a) b) (NumericLiteral 1))) (Decorator (ParenthesizedExpression (Identifier c))) A (Method method (Key m) (Function (Params) (Body))) (Property (Key x) (NumericLiteral 1))))"},
      {"'use strict'; let static = 1; var let2 = (a?.[0]?.(1));", "(Program (Directive \"use strict\") (VariableDeclaration let (VariableDeclarator (BindingIdentifier static) (NumericLiteral 1))) (VariableDeclaration var (VariableDeclarator (BindingIdentifier let2) (ParenthesizedExpression (ChainExpression (CallExpression optional (ComputedMemberExpression optional (Identifier a) (NumericLiteral 0)) (NumericLiteral 1)))))))"},
      {"do x(); while (y) z(); a: b: c; function f() { return\nx }", ""},
      {"`a\r\nb${c}d`", "(Program (ExpressionStatement (TemplateLiteral \"a\\nb\" (Identifier c) \"d\")))"},
      {"async function await() {} let = 5; let(1); let.x; let;", "(Program (FunctionDeclaration async await (Params) (Body)) (ExpressionStatement (AssignmentExpression = (Identifier let) (NumericLiteral 5))) (ExpressionStatement (CallExpression (Identifier let) (NumericLiteral 1))) (ExpressionStatement (StaticMemberExpression (Identifier let) x)) (ExpressionStatement (Identifier let)))"},
      {"async\nx => x", "(Program (ExpressionStatement (Identifier async)) (ExpressionStatement (ArrowFunctionExpression expression (Params (BindingIdentifier x)) (Body (ExpressionStatement (Identifier x))))))"},
      {"for (let {a = b in c} = {};;) break", "(Program (ForStatement (VariableDeclaration let (VariableDeclarator (ObjectPattern (BindingProperty shorthand (Key a) (AssignmentPattern (BindingIdentifier a) (BinaryExpression in (Identifier b) (Identifier c))))) (ObjectExpression))) (None) (None) (BreakStatement)))"},
      {"class A { static; get; set }", "(Program (ClassDeclaration A (Property (Key static)) (Property (Key get)) (Property (Key set))))"},
      {"class A { async\n m() {} }", "(Program (ClassDeclaration A (Property (Key async)) (Method method (Key m) (Function (Params) (Body)))))"},
      {"class A { public x = 1; private m() {} accessor y = 2 }", "(Program (ClassDeclaration A (Property (Key x) (NumericLiteral 1)) (Method method (Key m) (Function (Params) (Body))) (Accessor (Key y) (NumericLiteral 2))))"},
      {"class A { static\n x }", "(Program (ClassDeclaration A (Property static (Key x))))"},
      {"await (x); yield + 1", "(Program (ExpressionStatement (CallExpression (Identifier await) (Identifier x))) (ExpressionStatement (BinaryExpression + (Identifier yield) (NumericLiteral 1))))"},
  };
  for (const auto& c : cases) {
    Parsed p = run(c.text);
    // Checked before the tree, because a text with a diagnostic has an empty dump. When a row
    // fails to parse, this line shows the message that explains the mismatch below it.
    EXPECT_EQ(p.first_error, "") << c.text;
    // Tests the first character, so only the empty string skips the comparison. The row has still
    // been checked for diagnostics by then.
    if (c.dump[0] != 0) {  // "": parses, tree not compared
      EXPECT_EQ(p.dump, c.dump) << c.text;
    }
  }
}

// The same check as `Trees` for texts read as modules, where `import` and `export` declarations
// are allowed and `await` is an operator at the top level. The names in an export list need no
// declaration here: `export { a as default, b }` parses although neither name is declared.
TEST(Parser, ModuleTrees) {
  // The words `source` and `defer` are told apart by what follows. `import source from 'm'` binds
  // a default import named `source`, while `import source x from 'm'` marks the phase and binds
  // `x`. An export specifier is dumped with both names even if the source gives one, so `b`
  // becomes `b b`. Decorators before `export` end up on the class, as they do after it.
  const TreeCase cases[] = {
      {"import a, {b as c, 'd' as e} from 'm' with {type: 'json'};", "(Program (ImportDeclaration (ImportDefaultSpecifier a) (ImportSpecifier b c) (ImportSpecifier \"d\" e) \"m\" (WithClause (ImportAttribute type \"json\"))))"},
      {"import source from 'm'; import source x from 'm'; import defer * as ns from 'm'; import 'n'", "(Program (ImportDeclaration (ImportDefaultSpecifier source) \"m\") (ImportDeclaration source (ImportDefaultSpecifier x) \"m\") (ImportDeclaration defer (ImportNamespaceSpecifier ns) \"m\") (ImportDeclaration \"n\"))"},
      {"export { x as 'a b', let }; export { 'c d' } from 'm'", "(Program (ExportNamedDeclaration (ExportSpecifier x \"a b\") (ExportSpecifier let let)) (ExportNamedDeclaration (ExportSpecifier \"c d\" \"c d\") \"m\"))"},
      {"import(a, b,)", "(Program (ExpressionStatement (ImportExpression (Identifier a) (Identifier b))))"},
      {"import * as ns from 'm'", "(Program (ImportDeclaration (ImportNamespaceSpecifier ns) \"m\"))"},
      {"export * as x from 'm'", "(Program (ExportAllDeclaration x \"m\"))"},
      {"export { a as default, b }", "(Program (ExportNamedDeclaration (ExportSpecifier a default) (ExportSpecifier b b)))"},
      {"@d export class A {} export default @e class {}", "(Program (ExportNamedDeclaration (ClassDeclaration (Decorator (Identifier d)) A)) (ExportDefaultDeclaration (ClassDeclaration (Decorator (Identifier e)))))"},
      {"export default class {}", "(Program (ExportDefaultDeclaration (ClassDeclaration)))"},
      {"export const a = 1", "(Program (ExportNamedDeclaration (VariableDeclaration const (VariableDeclarator (BindingIdentifier a) (NumericLiteral 1)))))"},
      {"export * from 'm'; export * from 'n'; export default function () {}", "(Program (ExportAllDeclaration \"m\") (ExportAllDeclaration \"n\") (ExportDefaultDeclaration (FunctionDeclaration (Params) (Body))))"},
      {"await x; import.meta", "(Program (ExpressionStatement (AwaitExpression (Identifier x))) (ExpressionStatement (MetaProperty import meta)))"},
  };
  for (const auto& c : cases) {
    // The second argument selects the module grammar for the whole table, so a row that must be
    // read as a script belongs in `Trees`.
    Parsed p = run(c.text, true);
    EXPECT_EQ(p.first_error, "") << c.text;
    EXPECT_EQ(p.dump, c.dump) << c.text;
  }
}

// Pairs an invalid text with the message of its first diagnostic.
struct ErrorCase {
  const char* text;
  const char* message;
  // The default lets a row give two values for a script and add `true` for a module. A struct with
  // such a default can still be filled from a braced list since C++14. The flag matters to the
  // result: `import` and `export` rows need it, and so does `var await;`, where the name is
  // refused because the text is a module.
  bool module = false;
};

// After an identifier, `=>` and `:` are found whatever stands between them and the identifier
// (blanks, comments, line breaks, other white space), and an identifier followed by any other
// token is neither an arrow parameter nor a label.
TEST(Parser, ArrowsAndLabelsAfterAnIdentifier) {
  // Local to this test. One field serves for both outcomes, since a row expects either a node in
  // the tree or a message, and `run` supplies only one of the two.
  struct Case {
    const char* text;
    const char* kind;  // a node the tree holds, or the first error
  };
  const Case cases[] = {
      {"x => 1", "ArrowFunctionExpression"},
      {"x\t=> 1", "ArrowFunctionExpression"},
      {"x /* c */ => 1", "ArrowFunctionExpression"},
      {"x \u00A0=> 1", "ArrowFunctionExpression"},
      {"x\n=> 1", "Line terminator not permitted before arrow"},
      {"x // c\n=> 1", "Line terminator not permitted before arrow"},
      {"x == 1", "BinaryExpression"},
      {"x = 1", "AssignmentExpression"},
      {"x =>1", "ArrowFunctionExpression"},
      {"L = 1; L: x", "LabeledStatement"},
      {"x = y => y", "ArrowFunctionExpression"},
      {"L: x", "LabeledStatement"},
      {"L\t: x", "LabeledStatement"},
      {"L /* c */ : x", "LabeledStatement"},
      {"L\n: x", "LabeledStatement"},
      {"L ? a : b", "ConditionalExpression"},
      {"a; L\u3000: x", "LabeledStatement"},
      {"L:x", "LabeledStatement"},
      {"async : x", "LabeledStatement"},
      {"yield\t:x", "LabeledStatement"},
      {"let: x", "LabeledStatement"},
      {"L :: x", "Unexpected token"},
  };
  for (const Case& c : cases) {
    const Parsed p = run(c.text);
    // A diagnostic decides the row at once, because there is no tree to search. If the row
    // expected a node, the comparison fails and shows the message beside the node's name, which
    // tells a refused text from a wrongly shaped tree.
    if (!p.first_error.empty()) {
      EXPECT_EQ(p.first_error, c.kind) << c.text;
      continue;
    }
    // Searches for the name anywhere in the dump, so the node may be nested: in `x = y => y` the
    // arrow sits inside an assignment. A row that expects a message but parses also fails here,
    // since its message isn't part of any such dump. The dump is printed to show what was built
    // instead.
    EXPECT_NE(p.dump.find(c.kind), std::string::npos) << c.text << ": " << p.dump;
  }
}

// Pins the exact wording of the first diagnostic. Later diagnostics are ignored, so a row should
// hold one mistake, or have the one it is about come first.
TEST(Parser, FirstDiagnostics) {
  // Near neighbours often get different messages, and the rows fix which one wins. `if (a) let [x]
  // = y;` is refused as a lexical declaration, but in `if (a) let x = 1;` the word `let` is read
  // as a name and the complaint is the missing semicolon before `x`. `({ a }) = 1` is refused
  // although `({ a } = 1)` has the shape of a valid pattern, because the parentheses enclose the
  // pattern itself. In `(-a) ** 2; await a ** 2` the first statement is valid, so the message must
  // come from the second.
  const ErrorCase cases[] = {
      {"a ?? b || c", "Logical expressions and coalesce expressions cannot be mixed"},
      {"a || b ?? c", "Logical expressions and coalesce expressions cannot be mixed"},
      {"-a ** 2", "Unexpected exponentiation expression"},
      {"x as T", "Type assertion expressions can only be used in TypeScript files."},
      {"x satisfies T", "Type satisfaction expressions can only be used in TypeScript files."},
      {"<div/>", "Unexpected JSX expression"},
      {"x = <>a</>", "Unexpected JSX expression"},
      {"x = < 5", "Unexpected token"},
      {"@d function f() {}", "Unexpected token"},
      {"x = @d 1", "Decorators are not valid here."},
      {"@a export @b class A {}", "Decorators may not appear after 'export' or 'export default' if they also appear before 'export'.", true},
      {"class A { @d static {} }", "Decorators are not valid here."},
      {"@a[0] class A {}", "Expression must be enclosed in parentheses to be used as a decorator."},
      {"new a?.b", "Invalid optional chain from new expression."},
      {"new import('x')", "Cannot use new with dynamic import"},
      {"a?.`t`", "Tagged template expressions are not permitted in an optional chain"},
      {"a?.b`t`", "Tagged template expressions are not permitted in an optional chain"},
      {"a?.5", "Expected `:` but found `EOF`"},  // `?.` before a digit is `?` and `.5`
      {"class A { constructor() {} constructor() {} }", "Multiple constructor implementations are not allowed."},
      {"({a = 1})", "Invalid assignment in object literal"},
      {"() + 1", "Empty parenthesized expression"},
      {"(...a)", "Expected `=>` but found `EOF`"},
      {"() {}", "Expected `=>` but found `{`"},
      {"(a, b,) + 1", "Parenthesized expressions may not have a trailing comma."},
      {"async await => 1", "Cannot use `await` as an identifier in an async context"},
      {"function f(...a = 1) {}", "A rest element cannot have an initializer."},
      {"function if() {}", "Identifier expected. 'if' is a reserved word that cannot be used here."},
      {"(async function await() {})", "Cannot use `await` as an identifier in an async context"},
      {"(function* yield() {})", "Cannot use `yield` as an identifier in a generator context"},
      {"function f(public x) {}", "Parameter modifiers can only be used in TypeScript files."},
      {"function f(@d x) {}", "Decorators are not valid here."},
      {"class A { m() x }", "Expected function body"},
      {"(function () x)", "Expected `{` but found `Identifier`"},
      {"let [...a, b] = x;", "A rest element must be last in a destructuring pattern"},
      {"let { ...{ a } } = x;", "Invalid rest element"},
      {"let { \"a\" } = x;", "Expected `:` but found `}`"},
      {"({ #x: 1 })", "Private identifier '#x' is not allowed in property names"},
      {"({ +: 1 })", "Unexpected token"},
      {"a\n=> 1", "Line terminator not permitted before arrow"},
      {"`${a}\\u{g}`", "Bad escape sequence in untagged template literal"},
      {"import { 'a-b' } from 'm'", "Identifier expected.", true},
      {"import { default } from 'm'", "Identifier expected. 'default' is a reserved word that cannot be used here.", true},
      {"import source { x } from 'm'", "Only a single default import is allowed in a source phase import.", true},
      {"import defer x from 'm'", "Default imports are not allowed in a deferred import.", true},
      {"import defer { x } from 'm'", "Named imports are not allowed in a deferred import.", true},
      {"export { 'a b' }", "A string literal cannot be used as an exported binding without `from`", true},
      {"export { if }", "A reserved word cannot be used as an exported binding without `from`", true},
      {"export export var x;", "'export' modifier already seen.", true},
      {"export using x = y", "Using declarations cannot be exported directly.", true},
      {"import x = require('y')", "'import ... =' can only be used in TypeScript files.", true},
      {"import x = a.b.c;", "'import ... =' can only be used in TypeScript files.", true},
      {"import a from 'm' with { type: 'json', type: 'css' }", "Identifier `type` has already been declared", true},
      {"for (async of x) {}", "The left-hand side of a `for...of` statement may not be `async`"},
      {"for (let of x) {}", "The left-hand side of a `for...of` statement may not start with `let`"},
      {"for await (x of y) {}", "await can only be used in conjunction with `for...of` statements"},
      {"const x;", "Missing initializer in const declaration"},
      {"let [a];", "Missing initializer in destructuring declaration"},
      {"try {}", "Missing catch or finally clause"},
      {"switch (a) { foo }", "Expected switch clause"},
      {"if (a) class C {}", "Invalid class declaration"},
      {"if (a) const x = 1;", "Lexical declaration cannot appear in a single-statement context"},
      {"if (a) let [x] = y;", "Lexical declaration cannot appear in a single-statement context"},
      {"if (a) let x = 1;", "Expected a semicolon or an implicit semicolon after a statement, but found none"},
      {"switch (x) { case 1: using y = z; }", "Using declaration cannot appear in the bare case statement."},
      {"(a): b;", "Expected a semicolon or an implicit semicolon after a statement, but found none"},
      {"}", "Unexpected token"},
      {"a = 1 b = 2", "Expected a semicolon or an implicit semicolon after a statement, but found none"},
      {"while (a) async function f() {}", "Async functions can only be declared at the top level or inside a block"},
      {"while (a) function* f() {}", "Generators can only be declared at the top level or inside a block"},
      {"class A { get constructor() {} }", "Constructor can't have get/set modifier"},
      {"class A { *constructor() {} }", "Constructor can't be a generator"},
      {"class A { async constructor() {} }", "Constructor can't be an async method"},
      {"class A { constructor = 1 }", "Classes can't have a field named 'constructor'"},
      {"class A { static prototype() {} }", "Classes may not have a static property named 'prototype'"},
      {"class A { #constructor() {} }", "Classes can't have an element named '#constructor'"},
      {"class A { const x = 1 }", "A class member cannot have the 'const' keyword."},
      {"class A { export x }", "'export' modifier cannot appear on class elements of this kind."},
      {"class A { readonly accessor x }", "'accessor' modifier cannot be used with 'readonly' modifier."},
      {"class A { accessor 'constructor' }", "Classes may not have a field named 'constructor'"},
      {"class A { x = 1 y = 2 }", "Expected `;` but found `Identifier`"},
      {"class A { x = 1, y }", "Expected `;` but found `,`"},
      {"class A extends B extends C {}", "'extends' clause already seen"},
      {"class A { public static {} }", "Modifiers cannot appear here."},
      {"class A { static static m() {} }", "'static' modifier already seen."},
      {"class A { public private x }", "Accessibility modifier already seen."},
      {"class A {", "Expected `}` but found `EOF`"},
      {"class A extends B, C {}", "Classes can only extend a single class."},
      {"class A implements I {}", "'implements' clauses can only be used in TypeScript files."},
      {"import('a', 'b', 'c')", "Dynamic imports can only accept a module specifier and an optional set of attributes as arguments"},
      {"import()", "import() requires a specifier."},
      {"import.foo", "The only valid meta property for import is import.meta"},
      {"function f() { new.foo }", "The only valid meta property for new is new.target"},
      {"super", "'super' can only be used with function calls or in property accesses"},
      {"new super()", "'new super()' is not allowed"},
      {"function* g() { var yield; }", "Cannot use `yield` as an identifier in a generator context"},
      {"async function f() { var await; }", "Cannot use `await` as an identifier in an async context"},
      {"var await;", "Cannot use `await` as an identifier in an async context", true},
      {"return 1", "A 'return' statement can only be used within a function body."},
      {"x = a ? b", "Expected `:` but found `EOF`"},
      {"foo(a b)", "Expected `,` or `)` but found `Identifier`"},
      {"[a b]", "Expected `,` or `]` but found `Identifier`"},
      {"{a b}", "Expected a semicolon or an implicit semicolon after a statement, but found none"},
      {"interface Foo {}", "Expected a semicolon or an implicit semicolon after a statement, but found none"},
      {"throw\n1", "Illegal newline after throw"},
      {"({ get a(b) {} })", "A 'get' accessor must not have any formal parameters."},
      {"({ set a() {} })", "A 'set' accessor must have exactly one parameter."},
      {"({ set a(...b) {} })", "A 'set' accessor cannot have rest parameter."},
      {"function f(...a,) {}", "A rest parameter or binding pattern may not have a trailing comma."},
      {"let [...a,] = b", "A rest parameter or binding pattern may not have a trailing comma."},
      {"let {...a,} = b", "A rest parameter or binding pattern may not have a trailing comma."},
      {"[...a, b] = c", "Spread must be last element"},
      {"({...a, b} = c)", "Spread must be last element"},
      {"[...a, ] = c", "A rest parameter or binding pattern may not have a trailing comma."},
      {"({...a, } = c)", "A rest parameter or binding pattern may not have a trailing comma."},
      {"({...{a}} = c)", "Invalid rest operator's argument."},
      {"[...a = 1] = c", "Invalid rest operator's argument."},
      {"[a += 1] = c", "Only '=' operator can be used for specifying default value."},
      {"({ a }) = 1", "Cannot assign to this expression"},
      {"([a]) = 1", "Cannot assign to this expression"},
      {"let [...rest = 1] = arr;", "A rest element cannot have an initializer."},
      {"({ 'a' })", "Expected `:` but found `}`"},
      {"1 = 2", "Cannot assign to this expression"},
      {"a + 1 = 2", "Cannot assign to this expression"},
      {"a?.b = 1", "Cannot assign to this expression"},
      {"f() ||= 1", "Cannot assign to this expression"},
      {"[f()] = 1", "Cannot assign to this expression"},
      {"super() = 1", "Cannot assign to this expression"},
      {"a++ = 1", "Cannot assign to this expression"},
      {"using {a} = b", "Expected a semicolon or an implicit semicolon after a statement, but found none"},
      {"{ using x; }", "Using declarations must have an initializer."},
      {"function f() {", "Expected `}` but found `EOF`"},
      {"'unterminated", "Unterminated string"},
      {"function", "Expected function name"},
      {"function f", "Expected `(` but found `EOF`"},
      {"var if = 1", "Identifier expected. 'if' is a reserved word that cannot be used here."},
      {"#x", "Unexpected private identifier"},
      {"() => { new.target }", "Unexpected new.target expression"},
      {"async (await) => 1", "Cannot use `await` as an identifier in an async context"},
      {"class A { #a; m() { #a in #a in b } }", "Unexpected right-hand side of private-in expression"},
      {"function f() { await x }", "`await` is only allowed within async functions and at the top levels of modules"},
      {"function f() { yield 1 }", "A 'yield' expression is only allowed in a generator body."},
      {"(-a) ** 2; await a ** 2", "Unexpected exponentiation expression", true},
      {"export { a }; export { a };", "Duplicated export 'a'", true},
      {"export function f() {} export { f };", "Duplicated export 'f'", true},
      {"export * as ns from 'm'; export { x as ns };", "Duplicated export 'ns'", true},
      {"export default 1; export default 2;", "A module cannot have multiple default exports.", true},
      {"export { a as default }; export { b as default };", "Duplicated export 'default'", true},
      {"export var { a, b: [c, , ...d] } = o; export { d }", "Duplicated export 'd'", true},
      {"// @flow\nvar x: number = 1;", "Flow is not supported"},
  };
  for (const auto& c : cases) {
    Parsed p = run(c.text, c.module);
    // No row here expects an empty message, so a text that the parser accepts fails this
    // comparison as well as one refused with different words.
    EXPECT_EQ(p.first_error, c.message) << c.text;
  }
}

// Valid forms the conformance suite uses that the parser once refused, and the invalid neighbours
// that stay refused.
TEST(Parser, ConformanceForms) {
  // Local to this test. It has no module flag: all the rows are read as scripts.
  struct Case {
    const char* text;
    const char* message;  // "" when it parses
  };
  const Case cases[] = {
      // Escaped reserved words wherever any IdentifierName may stand, and escaped words that are
      // reserved only in strict code as names (the analysis judges strictness).
      {"({ bre\\u0061k: 1 }); o.bre\\u0061k; o?.\\u0069f;", ""},
      {"class C { bre\\u0061k() {} static \\u0069f = 1; }", ""},
      {"var { bre\\u0061k: x } = o; ({ n\\u0065w: y } = o);", ""},
      {"var impl\\u0065ments, l\\u0065t, st\\u0061tic;", ""},
      {"var \\u0069f;", "Identifier expected. 'if' is a reserved word that cannot be used here."},
      {"\\u0069f (1) ;", "Keywords cannot contain escape characters"},
      {"({ \\u0061sync m() {} });", "Keywords cannot contain escape characters"},
      // using and await using in for heads, and `await` as a using binding where it is a name.
      {"async function f() { for (await using x = r; ;) break; }", ""},
      {"for (using of = null;;) break;", ""},
      {"async function f() { for (await using of of []) ; }", ""},
      {"class C { static { () => { using await = null; }; } }", ""},
      // A non-ASCII space right after a keyword ends it.
      {"var\u00a0x; delete\u20090; typeof\u3000x;", ""},
      // An optional chain may follow `new` with arguments.
      {"new D(99)?.a;", ""},
      {"new a?.b();", "Invalid optional chain from new expression."},
      // A field named get or set, a line break, then a generator method.
      {"class C { get\n*a() {} set\n*b() {} }", ""},
      {"class C { get *a() {} }", "Expected `;` but found `*`"},
      // `await` as a name anywhere in an async arrow's parameters, nested arrows' parameters
      // included; names in nested function bodies and class fields, and the same text as a call,
      // are fine. A rest parameter takes no initialiser.
      {"async(a = (await) => {}) => {};", "Cannot use `await` as an identifier in an async context"},
      {"async(a = await => {}) => {};", "Cannot use `await` as an identifier in an async context"},
      {"async(x = await) => {};", "Cannot use `await` as an identifier in an async context"},
      {"async(...await) => {};", "Cannot use `await` as an identifier in an async context"},
      {"async(a = class { [await] = 1 }) => 1;", "Cannot use `await` as an identifier in an async context"},
      {"async(a = function await(b = await) {}, c = () => await, d = class { x = await }) => 1;", ""},
      {"async(a = (await) => {}, await);", ""},
      {"async(...x = []) => {};", "A rest element cannot have an initializer."},
  };
  // One comparison covers both kinds of row, because `run` leaves `first_error` empty for a text
  // that parses. Only acceptance is checked here; the shape of the tree is not.
  for (const Case& c : cases) EXPECT_EQ(run(c.text).first_error, c.message) << c.text;
}

// Every comma-separated list refuses a missing comma in one way: "Expected `,` or CLOSE", the
// primary label on the token found and "Opened here" on the list's opening token. Trailing commas
// and holes are read where the grammar has them.
TEST(Parser, CommaSeparatedLists) {
  // Adds the two label positions to the message. Local to this test, as no other table looks at
  // labels.
  struct Case {
    const char* text;
    const char* message;
    // Both count from zero in bytes of the source text. In `x = [a, , b c]` the list opens at 4
    // and the unexpected `c` stands at 12, and the hole between the commas doesn't shift the
    // blame.
    size_t found, opened;  // byte offsets of the token found and of the opening token
    bool module = false;
  };
  // The rows take the lists in turn: call arguments, a parenthesised sequence, array and object
  // literals, parameters, array and object patterns, import and export specifiers, and import
  // attributes. In the last row the label must point at the brace of the `with` clause at 23, not
  // at an earlier token. A new kind of list needs its own row, with the offsets counted by hand.
  const Case cases[] = {
      {"f(a b)", "Expected `,` or `)` but found `Identifier`", 4, 1},
      {"(a b)", "Expected `,` or `)` but found `Identifier`", 3, 0},
      {"x = [a, , b c]", "Expected `,` or `]` but found `Identifier`", 12, 4},
      {"x = {a: 1 b}", "Expected `,` or `}` but found `Identifier`", 10, 4},
      {"function f(a b) {}", "Expected `,` or `)` but found `Identifier`", 13, 10},
      {"let [a, , b c] = d", "Expected `,` or `]` but found `Identifier`", 12, 4},
      {"let {a b} = c", "Expected `,` or `}` but found `Identifier`", 7, 4},
      {"import {a b} from 'm'", "Expected `,` or `}` but found `Identifier`", 10, 7, true},
      {"export {a b}", "Expected `,` or `}` but found `Identifier`", 10, 7, true},
      {"import a from 'm' with {type: 'json' b: 'c'}", "Expected `,` or `}` but found `Identifier`", 37, 23, true},
  };
  for (const auto& c : cases) {
    jyr_allocator::Allocator alloc;
    // Calls `parse` directly instead of `run`, because the labels are part of the diagnostic and
    // `Parsed` keeps only its message.
    ParseResult r = parse(alloc, c.text, c.module ? jyr_span::SourceType::module() : jyr_span::SourceType::script());
    // Has to be an ASSERT: the next lines index the first diagnostic, which doesn't exist if the
    // text was accepted. It ends the test, so the rows after a failing one are not tried.
    ASSERT_FALSE(r.errors.empty()) << c.text;
    EXPECT_EQ(r.errors[0].message(), c.message) << c.text;
    const auto labels = r.errors[0].labels();
    // Tests that labels are present before asking for their number. Exactly two are required,
    // since the checks below read index 0 and index 1.
    ASSERT_TRUE(labels && labels->size() == 2) << c.text;
    // The order of the labels is part of what is checked: the token found comes first and the
    // opening token second. For `f(a b)` that is 4 for `b` and then 1 for the parenthesis.
    EXPECT_EQ((*labels)[0].offset, c.found) << c.text;
    EXPECT_EQ((*labels)[1].offset, c.opened) << c.text;
  }
  // Each text ends a list with a comma or leaves a hole where that is legal, except the last,
  // whose rest element must have nothing after it. `(a, b,) => a` is fine because the arrow makes
  // the parentheses a parameter list; `(a, b,) + 1` is refused in `FirstDiagnostics`.
  const char* fine[] = {
      "f(a, b,)", "x = [a, , b, ,]", "x = {a, b: 1,}", "function f(a, b,) {}", "let [, a, , b,] = c",
      "let {a, b: c,} = d", "(a, b,) => a", "({a, ...b} = c)",
  };
  for (const char* text : fine) EXPECT_EQ(run(text).first_error, "") << text;
  // Kept apart from the array above because `import` and `export` need the module grammar.
  const char* fine_modules[] = {"import {a, b as c,} from 'm'", "export {a, b as c,}; var a, b;",
                                "import a from 'm' with {type: 'json',}"};
  for (const char* text : fine_modules) EXPECT_EQ(run(text, true).first_error, "") << text;
}

// Nesting deeper than the parser's stack budget gives a SyntaxError, never a crash, on every
// recursive road: parentheses, arrays, objects, blocks, unary chains, class heritage, templates,
// arrow bodies and the `{} in {} in ...` form.
TEST(Parser, DeepNestingFailsCleanly) {
  // Far beyond what recursion on a normal thread stack can hold. With it the first text is 400,001
  // bytes long, and the class heritage text passes three million, so raising it makes the test
  // noticeably heavier.
  const size_t n = 200000;
  // Builds `k` copies of `s`. The full size is reserved first, so the string doesn't have to grow
  // and copy itself while hundreds of thousands of pieces are appended.
  auto repeat = [](const std::string& s, size_t k) {
    std::string out;
    out.reserve(s.size() * k);
    for (size_t i = 0; i < k; ++i) out += s;
    return out;
  };
  // Each text repeats one construct so that the nesting goes through one particular path. A
  // recursive path that doesn't check the depth would overflow the stack on its own row, even if
  // the other rows pass. Most of the texts are well formed apart from their depth: the same
  // parentheses, 300 deep, parse without a diagnostic below. In the last row the brackets are
  // shown to be an assignment target only by the `=` after the final one. A new recursive rule in
  // the parser needs a row here.
  const std::string texts[] = {
      repeat("(", n) + "a" + repeat(")", n),
      repeat("[", n) + repeat("]", n),
      "x = " + repeat("{a:", n) + "1" + repeat("}", n),
      repeat("{", n) + repeat("}", n),
      repeat("-", n) + "a",
      repeat("!", n) + "a",
      "x = " + repeat("class extends ", n) + "a {}" + repeat(" {}", n),
      repeat("`${", n) + repeat("}`", n),
      repeat("a => ", n) + "a",
      repeat("{} in ", n) + "{}",
      "x = {} / " + repeat("(", n),
      repeat("if (a) ", n) + ";",
      repeat("function f() {", n) + repeat("}", n),
      repeat("a?.(", n) + repeat(")", n),
      repeat("new ", n) + "a",
      repeat("a = ", n) + "1",
      repeat("a ? b : ", n) + "c",
      repeat("[a, ", n) + repeat("]", n) + " = b",
  };
  for (const auto& t : texts) {
    // Coming back from this call is the main result. A stack overflow would kill the whole test
    // process, not just fail one row.
    Parsed p = run(t);
    // Any message is accepted here; the exact one is checked for a single shape at the end of the
    // test. The label is cut to 40 characters, because printing a whole text would flood the log.
    EXPECT_FALSE(p.first_error.empty()) << t.substr(0, 40);
    // Skips the flag check when there was no diagnostic, so that a text wrongly accepted is
    // reported once and not twice.
    if (!p.first_error.empty()) {
      // Running out of depth must stop the parse as a whole, not be recorded as one more
      // diagnostic while parsing goes on.
      EXPECT_TRUE(p.panicked);
    }
  }
  // Moderate real-world nesting stays fine.
  // Moderate nesting stays fine, also in sanitizer builds whose frames are several times larger.
  Parsed ok = run(repeat("(", 300) + "a" + repeat(")", 300));
  // Sets a floor for the stack budget, where the loop above sets a ceiling. Lowering the budget,
  // or making the parser's frames larger, can break this line although the deep texts still fail
  // as they should.
  EXPECT_EQ(ok.first_error, "");
  // The same floor for statements, at 600 levels. Blocks recurse through the statement rules and
  // the parentheses above through the expression rules, so the two limits can move independently.
  Parsed blocks = run(repeat("{", 600) + repeat("}", 600));
  EXPECT_EQ(blocks.first_error, "");
  Parsed deep = run(repeat("[", n) + repeat("]", n));
  // Fixes the message itself. Without this line the loop would also be satisfied by an unrelated
  // syntax error.
  EXPECT_EQ(deep.first_error, kNestingTooDeep);
}

// Large real libraries parse with no diagnostic: lodash and jQuery (plain and minified) as scripts,
// the ES-module build of underscore as a module.
TEST(Parser, LibrariesParseCleanly) {
  // The flag picks the grammar for each file. The module build needs `true` because it contains
  // import or export declarations, which the script grammar doesn't take.
  const struct {
    const char* file;
    bool module;
  } libs[] = {
      {"lodash-4.17.21.js", false},
      {"jquery-3.7.1.js", false},
      {"jquery-3.7.1.min.js", false},
      {"underscore-1.13.6-esm.mjs", true},
  };
  for (const auto& lib : libs) {
    // `ZW_SOURCE_DIR` has to be a string literal, since it is joined to the next literal at
    // compile time. Binary mode hands the parser the file's bytes unchanged, with no translation
    // of line endings.
    std::ifstream in(std::string(ZW_SOURCE_DIR "/testdata/jyr/") + lib.file, std::ios::binary);
    // Stops at a file that can't be opened. Otherwise the text would be empty, and an empty text
    // would pass the check for diagnostics below.
    ASSERT_TRUE(in.good()) << lib.file;
    // The extra parentheses around the first iterator are needed: without them C++ reads the line
    // as the declaration of a function called `text`.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    jyr_allocator::Allocator alloc;
    ParseResult r = parse(alloc, text, lib.module ? jyr_span::SourceType::module() : jyr_span::SourceType::script());
    // The first error may be indexed here because gtest evaluates the streamed message only when
    // the check fails, and it fails only if there is at least one error.
    EXPECT_TRUE(r.errors.empty()) << lib.file << ": " << r.errors[0].message();
    // Must be an ASSERT, as the next line dereferences the pointer.
    ASSERT_NE(r.program, nullptr);
    // Guards against a parser that returns no diagnostics because it read nothing: the tree must
    // hold at least one statement.
    EXPECT_GT(r.program->body.size(), 0u) << lib.file;
  }
}

// A parse that keeps no comments (the compiler's) builds the same tree and the same diagnostics as
// one that keeps them, whatever the comments hold or where they break lines: only the comment list
// stays empty and no pure annotation marks a call or function.
TEST(Parser, CommentsSkippedUnkeptLeaveTreeAndDiagnostics) {
  // Read ahead of the table so that it can be one of its rows. The inner block closes the file as
  // soon as its contents are copied.
  std::string jquery;
  {
    std::ifstream in(std::string(ZW_SOURCE_DIR "/testdata/jyr/jquery-3.7.1.js"), std::ios::binary);
    ASSERT_TRUE(in.good());
    jquery.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string cases[] = {
      "a /* one line */ + b // tail",
      "return_ = a /*\n*/ ++b",             // a block comment holding a line break ends the line
      "a\n/* x */ ++b",
      "x = y /* */\n(z)",
      "function f() { return /*\n*/ 1 }",   // the break inside the comment ends the return
      "a = 1 /* x */ --> not a comment here\n",
      "x\n--> html comment\ny",
      "/*#__PURE__*/ f(); /* @__NO_SIDE_EFFECTS__ */ function g() {} const h = /*#__PURE__*/ new C();",
      "/** @license keep */ /*! legal */ //# sourceMappingURL=x.js",
      "a /* never closed",
      "let x = 1; // a\r\nlet x = 2;",
      "/* \u2028 */ a \u2028 b",
      jquery,
  };
  // Removes each ` pure` mark, five characters with its leading space, so that a dump with
  // annotations can be compared to one without. It takes the string by value and edits that copy.
  // It looks at text, not nodes, so a case must not contain an identifier that begins with `pure`:
  // that would be cut here and would also fail the last check in the loop.
  auto strip_pure = [](std::string d) {
    for (size_t at; (at = d.find(" pure")) != std::string::npos;) d.erase(at, 5);
    return d;
  };
  for (const std::string& text : cases) {
    // One allocator for each parse, since both trees must be alive together for the comparison.
    jyr_allocator::Allocator kept_alloc, skipped_alloc;
    ParseResult kept = parse(kept_alloc, text, jyr_span::SourceType::script());
    ParseOptions options;
    // The only difference between the two parses. The first call passes no options and stands for
    // the parse that keeps comments.
    options.keep_comments = false;
    ParseResult skipped = parse(skipped_alloc, text, jyr_span::SourceType::script(), options);
    const std::string label = text.substr(0, 60);
    // An ASSERT, because the loop below uses one index for both lists and would run past the end
    // of the shorter one.
    ASSERT_EQ(kept.errors.size(), skipped.errors.size()) << label;
    for (size_t i = 0; i < kept.errors.size(); ++i) {
      EXPECT_EQ(kept.errors[i].message(), skipped.errors[i].message()) << label;
      // Compares label positions as well as wording. Skipping a comment must not shift the offsets
      // that come after it, and this is where such a shift would show for a text with diagnostics.
      EXPECT_EQ(kept.errors[i].labels(), skipped.errors[i].labels()) << label;
    }
    EXPECT_EQ(kept.panicked, skipped.panicked) << label;
    // Required for the failing texts too: a program node has to exist even when the parse reports
    // errors, as it does for the unclosed comment. The checks below dereference it.
    ASSERT_NE(skipped.program, nullptr) << label;
    EXPECT_TRUE(skipped.program->comments.empty()) << label;
    const std::string skipped_dump = dump_program(*skipped.program);
    // Marks are stripped from the kept side only. Stripping both sides would hide marks that the
    // other parse had wrongly set, which the next check looks for.
    EXPECT_EQ(strip_pure(dump_program(*kept.program)), skipped_dump) << label;
    // Needed for the row with `#__PURE__` and `@__NO_SIDE_EFFECTS__`: those marks come from
    // comments, so a parse that skips comments must not show any.
    EXPECT_EQ(skipped_dump.find(" pure"), std::string::npos) << label;
  }
}

// Left-associative chains are built by loops, not recursion: a long one parses, and its dump
// elides what lies below the printer's depth bound instead of exhausting the stack.
TEST(Parser, LongChainsParseAndDump) {
  // Builds two statements, a sum with 200,000 additions and a member chain with 200,000 accesses.
  // Both group to the left, so `a+a+a` is `(a+a)+a` and the tree gets one level deeper with each
  // step, though the source has no brackets. If either chain were parsed by recursion, this length
  // would meet the same depth limit as the texts in `DeepNestingFailsCleanly`.
  std::string text = "x = a";
  for (int i = 0; i < 200000; ++i) text += "+a";
  text += "; y = b";
  for (int i = 0; i < 200000; ++i) text += ".c";
  jyr_allocator::Allocator alloc;
  ParseResult r = parse(alloc, text, jyr_span::SourceType::script());
  // Ends the test on a diagnostic before the program is used. Indexing the first error is fine,
  // since the message is evaluated only on failure.
  ASSERT_TRUE(r.errors.empty()) << r.errors[0].message();
  // The dump walks a tree far deeper than a recursive printer could follow to the bottom, so
  // returning at all is part of what is tested.
  const std::string dump = dump_program(*r.program);
  // The source contains no `...`, so these dots can come only from the printer cutting off at its
  // depth bound.
  EXPECT_NE(dump.find("..."), std::string::npos);
}

// The callback answers true whenever it is asked, so the parse must stop the first time it asks.
// The text is valid and would otherwise give no diagnostic at all.
TEST(Parser, InterruptStopsTheParse) {
  std::string text;
  // 20,000 statements of 11 bytes make 220,000 bytes, which leaves the parser plenty of input in
  // which to consult the callback. If it reached the end without asking, the checks below would
  // fail.
  for (int i = 0; i < 20000; ++i) text += "a = b + c;\n";
  jyr_allocator::Allocator alloc;
  // The default options are spelled out only because the callback is the argument after them.
  ParseResult r = parse(alloc, text, jyr_span::SourceType::script(), ParseOptions(), [] { return true; });
  // Exactly one diagnostic: stopping adds its own message, and the half-read text must not add
  // others. As an ASSERT it also protects the index on the next line.
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].message(), "Parsing interrupted");
  // Separate from `panicked`, which is set for nesting that runs too deep as well. This flag lets
  // a caller tell a parse that was stopped from a text that is at fault.
  EXPECT_TRUE(r.interrupted);
  EXPECT_TRUE(r.panicked);
}

}  // namespace
}  // namespace jyr_parser
