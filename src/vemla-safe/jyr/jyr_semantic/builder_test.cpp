// The semantic builder over small programs: binding-time redeclarations, reference flags,
// resolution, direct-eval and strictness marks, scope flags, the pre-count, the node and class
// tables, labels and the interrupt poll.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "vemla-safe/jyr/jyr_semantic/test_support.h"

namespace jyr_semantic {
namespace {

using testing::analyse;
using testing::Analysis;

constexpr const char* kRedeclared = "Identifier `{}` has already been declared";

std::string redeclared(const std::string& name) {
  std::string m = kRedeclared;
  return m.replace(m.find("{}"), 2, name);
}

TEST(SemanticBinding, RedeclarationOutcomes) {
  struct Case {
    const char* source;
    bool module;
    std::string error;  // "" when the program is accepted
  };
  const Case cases[] = {
      {"var x; var x;", false, ""},
      {"let x; var x;", false, redeclared("x")},
      {"var x; let x;", false, redeclared("x")},
      {"const x = 1; let x;", false, redeclared("x")},
      {"{ var x; let x; }", false, redeclared("x")},
      {"{ var x; } let x;", false, redeclared("x")},
      {"{ let x; } var x;", false, ""},
      {"{ { var x; } let x; }", false, redeclared("x")},
      {"{ let x; { var x; } }", false, redeclared("x")},
      {"function f() { let a; { var a; } }", false, redeclared("a")},
      {"for (let i;;) { var i; }", false, redeclared("i")},
      {"switch (x) { case 1: let y; case 2: let y; }", false, redeclared("y")},
      {"switch (x) { case 1: let y; default: var y; }", false, redeclared("y")},
      {"function f(a, a) {}", false, ""},
      {"function f(a, a) { 'use strict' }", false, redeclared("a")},
      {"function f(a, a = 1) {}", false, redeclared("a")},
      {"function f(a, ...a) {}", false, redeclared("a")},
      {"({ m(a, a) {} })", false, redeclared("a")},
      // Each list is judged on its own, with lists nested in default values between its names.
      {"function f(x = function (a, a) {}) {}", false, ""},
      {"function f(x = function (a, a = 1) {}) {}", false, redeclared("a")},
      {"function f(a, b = function (c, c) {}, a) {}", false, redeclared("a")},
      {"function f(a, a, b = (c) => function (d, d) {}) {}", false, redeclared("a")},
      {"function f(a, a) { function g(b, b) {} function h(c = 1, c) {} }", false, redeclared("c")},
      {"function f(a, a) {} function g(b, b, c = 1) {}", false, redeclared("b")},
      {"(a, a) => 1", false, redeclared("a")},
      {"function f(a) { var a; }", false, ""},
      {"function f(a) { let a; }", false, redeclared("a")},
      {"try {} catch (e) { var e; }", false, ""},
      {"try {} catch (e) { { var e; } }", false, ""},
      {"try {} catch ([e]) { var e; }", false, redeclared("e")},
      {"try {} catch (e) { let e; }", false, redeclared("e")},
      {"try {} catch ({ a, a }) {}", false, redeclared("a")},
      // A var may redeclare a simple catch parameter, but not a catch pattern further out.
      {"try {} catch ([e]) { try {} catch (e) { var e; } }", false, redeclared("e")},
      {"try {} catch (e) { try {} catch (e) { var e; } }", false, ""},
      // A var in a block meets a function of the enclosing function or script body: var-like, fine.
      {"function a() {} { var a; }", false, ""},
      {"'use strict'; async function a() {} try {} catch (b) { var a; }", false, ""},
      {"function g() { function a() {} { var a; } }", false, ""},
      {"function a() {} { var a; }", true, redeclared("a")},
      {"let [a, a] = x;", false, redeclared("a")},
      {"var [a, a] = x;", false, ""},
      {"var f; function f() {}", false, ""},
      {"function f() {} var f;", false, ""},
      {"function f() {} function f() {}", false, ""},
      {"let f; function f() {}", false, redeclared("f")},
      {"function f() {} let f;", false, redeclared("f")},
      {"class A {} class A {}", false, redeclared("A")},
      {"class A {} var A;", false, redeclared("A")},
      {"let A; class A {}", false, redeclared("A")},
      {"(function f() { var f; let g; })", false, ""},
      {"(function f() { let f; })", false, ""},
      {"(class C { m() { let C; } })", false, ""},
      // Sloppy block functions: hoisted out of their block unless that would be an error.
      {"{ function f() {} } let f;", false, ""},
      {"{ function f() {} } var f;", false, ""},
      {"{ function f() {} let f; }", false, redeclared("f")},
      {"{ function f() {} var f; }", false, redeclared("f")},
      {"{ function f() {} { var f; } }", false, redeclared("f")},
      {"{ function f() {} function f() {} }", false, ""},
      {"'use strict'; { function f() {} } let f;", false, ""},
      {"{ let f; { function f() {} } }", false, ""},
      {"{ { function f() {} } let f; }", false, ""},
      {"try {} catch (f) { { function f() {} } }", false, ""},
      // A sloppy if-body function stands in a block of its own: a lexical declaration of its name
      // beside the if takes the name, before or after it.
      {"if (1) function a() {} let a;", false, ""},
      {"let a; if (1) function a() {}", false, ""},
      {"if (1) function a() {} class a {}", false, ""},
      {"function g() { if (1) function a() {} const a = 1; }", false, ""},
      {"{ if (1) function a() {} let a; }", false, ""},
      {"{ let a; if (1) function a() {} }", false, ""},
      {"if (1) function a() {} else function a() {} let a;", false, ""},
      {"if (1) function a() {} var a;", false, ""},
      {"if (1) function a() {} var a; let a;", false, redeclared("a")},
      {"if (1) function a() {} function a() {} let a;", false, redeclared("a")},
      {"let a; let a; if (1) function a() {}", false, redeclared("a")},
      // Imports.
      {"import a from 'm'; import a from 'n';", true, redeclared("a")},
      {"import { a, b as a } from 'm';", true, redeclared("a")},
      {"import * as a from 'm'; import { a } from 'n';", true, redeclared("a")},
      {"import a from 'm'; export { a };", true, ""},
      // A var that redeclares a block-level function at the top level of a module.
      {"function f() {} var f;", true, redeclared("f")},
  };
  for (const Case& c : cases) {
    auto a = analyse(c.source, c.module);
    EXPECT_EQ(a->first_error(), c.error) << c.source;
  }
}

TEST(SemanticBinding, RedeclarationLabelsBothDeclarations) {
  auto a = analyse("let abc; var abc;");
  ASSERT_EQ(a->result.errors.size(), 1u);
  const auto& labels = a->result.errors[0].labels();
  ASSERT_TRUE(labels.has_value());
  ASSERT_EQ(labels->size(), 2u);
  EXPECT_EQ((*labels)[0].offset, 4u);
  EXPECT_EQ((*labels)[1].offset, 13u);
}

TEST(SemanticBinding, JoinedDeclarationsKeepRecords) {
  // var x; var x;: one symbol, two records, the first one the symbol's own first declaration.
  auto a = analyse("var x; var x;");
  ASSERT_EQ(a->symbols_named("x").size(), 1u);
  const SymbolId x = a->symbols_named("x")[0];
  const auto& records = a->scoping().symbol_redeclarations(x);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].span, a->scoping().symbol_span(x));
  EXPECT_EQ(a->nodes().kind(records[1].declaration), AstKind::VariableDeclarator);

  // An import joined by a later let: one symbol, both flags (the import-value check reports it).
  auto m = analyse("import a from 'm'; let a;", true);
  ASSERT_EQ(m->symbols_named("a").size(), 1u);
  const SymbolId s = m->symbols_named("a")[0];
  EXPECT_EQ(m->scoping().symbol_flags(s), jyr_syntax::symbol_flags::Import | jyr_syntax::symbol_flags::BlockScopedVariable);
  EXPECT_EQ(m->scoping().symbol_redeclarations(s).size(), 2u);
}

TEST(SemanticBinding, DeclarationNodesAndScopes) {
  struct Case {
    const char* source;
    const char* name;
    AstKind declaration;
    ScopeId scope;  // the scope the symbol ends up bound in
  };
  const Case cases[] = {
      {"let x = 1;", "x", AstKind::VariableDeclarator, 0},
      {"function h() {}", "h", AstKind::Function, 0},
      {"(function g() {})", "g", AstKind::Function, 1},
      {"class C {}", "C", AstKind::Class, 0},
      {"(class D {})", "D", AstKind::Class, 1},
      {"function f(a) {}", "a", AstKind::FormalParameter, 1},
      {"function f(...r) {}", "r", AstKind::FormalParameterRest, 1},
      {"try {} catch (e) {}", "e", AstKind::CatchParameter, 3},  // moved into the catch body's scope
      {"{ var v; }", "v", AstKind::VariableDeclarator, 0},
      {"{ function b() {} }", "b", AstKind::Function, 0},  // hoisted out of the block
      {"'use strict'; { function b() {} }", "b", AstKind::Function, 1},
      {"{ function* b() {} }", "b", AstKind::Function, 1},
      {"if (x) function b() {}", "b", AstKind::Function, 0},
  };
  for (const Case& c : cases) {
    auto a = analyse(c.source);
    ASSERT_EQ(a->first_error(), "") << c.source;
    const auto symbols = a->symbols_named(c.name);
    ASSERT_EQ(symbols.size(), 1u) << c.source;
    EXPECT_EQ(a->nodes().kind(a->scoping().symbol_declaration(symbols[0])), c.declaration) << c.source;
    EXPECT_EQ(a->scoping().symbol_scope_id(symbols[0]), c.scope) << c.source;
    EXPECT_EQ(a->scoping().get_binding(c.scope, a->scoping().symbol_name_id(symbols[0])), symbols[0]) << c.source;
  }
}

TEST(SemanticBinding, CatchVarKeepsTheParameterAndDeclaresAVar) {
  // The initializer assigns the catch parameter; the function still gets a var of the name.
  auto a = analyse("function f() { try {} catch (e) { var e = 1; } return e; }");
  ASSERT_EQ(a->first_error(), "");
  const auto e = a->symbols_named("e");
  ASSERT_EQ(e.size(), 2u);
  EXPECT_TRUE(a->scoping().symbol_flags(e[0]) & jyr_syntax::symbol_flags::CatchVariable);
  EXPECT_EQ(a->scoping().symbol_scope_id(e[1]), 1u);  // the function's scope
  const ReferenceId ret = a->references_named("e")[0];
  EXPECT_EQ(a->scoping().get_reference(ret).symbol_id, e[1]);
}

TEST(SemanticBinding, CancelledHoistReresolvesEarlierReferences) {
  // The default value is resolved in the parameter batch, before the later let cancels the hoist.
  auto a = analyse("{ function f() {} } function g(p = f) {} let f;");
  ASSERT_EQ(a->first_error(), "");
  const auto f = a->symbols_named("f");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(a->scoping().symbol_scope_id(f[0]), 1u);  // back in its block
  EXPECT_EQ(a->scoping().symbol_scope_id(f[1]), 0u);
  EXPECT_EQ(a->scoping().get_reference(a->references_named("f")[0]).symbol_id, f[1]);
  EXPECT_TRUE(a->scoping().resolved_references(f[0]).empty());
}

TEST(SemanticBinding, IfBodyFunctionLeavesTheNameToALexicalDeclaration) {
  for (const char* source : {"a; if (1) function a() {} let a; a;", "a; let a; if (1) function a() {} a;",
                             "function g() { a; if (1) function a() {} let a; a; }",
                             "{ a; if (1) function a() {} let a; a; }"}) {
    auto an = analyse(source);
    ASSERT_EQ(an->first_error(), "") << source;
    const auto a = an->symbols_named("a");
    ASSERT_EQ(a.size(), 2u) << source;
    const SymbolId function = an->scoping().symbol_flags(a[0]) == jyr_syntax::symbol_flags::Function ? a[0] : a[1];
    const SymbolId lexical = function == a[0] ? a[1] : a[0];
    EXPECT_TRUE(an->scoping().symbol_flags(lexical) & jyr_syntax::symbol_flags::BlockScopedVariable) << source;
    // Both references (one in the temporal dead zone) are the lexical binding's; the function's
    // symbol is bound in no scope.
    for (ReferenceId r : an->references_named("a")) {
      EXPECT_EQ(an->scoping().get_reference(r).symbol_id, lexical) << source;
    }
    EXPECT_TRUE(an->scoping().resolved_references(function).empty()) << source;
    const ScopeId scope = an->scoping().symbol_scope_id(lexical);
    EXPECT_EQ(an->scoping().get_binding(scope, an->scoping().names().find("a")), lexical) << source;
  }
}

std::string flags_of(const Analysis& a, ReferenceId r) {
  return jyr_syntax::reference_flags_text(a.scoping().get_reference(r).flags);
}

// Every node's recorded subtree end is the first id after its descendants, as the parent column
// gives them (ids are pre-order), including chains the walk builds without recursion and
// functions, classes and patterns.
TEST(SemanticNodes, SubtreeEndsMatchTheParentColumn) {
  const char* sources[] = {
      "",
      "a + b + c + d;",
      "f()()(); a.b.c.d = x || y || z;",
      // Chains of one link beside longer ones, with literals and names as their leaves.
      "a.b; x + 1; f(x); a.b.c(d)[e] + g(h).i * 2; t`u${v}`; o?.p.q; (k - 1)['s'] || null;",
      "function f(a, {b, c: [d = 1]} = {}) { return () => this.x + arguments[0]; }",
      "class C extends B { #p = 1; static { let q = 2; } m() { return super.m(); } }",
      "label: for (let i = 0; i < 3; i++) { switch (i) { case 1: continue label; default: break; } }",
      "class C0 extends Base {\n  #a = 1; static #s = 0; b = () => this.#a; [key0()] = 2;\n"
      "  constructor({x, y = 1, ...rest}, [p, , q] = []) { super(x, y); this.r = rest; this.p = p + q; }\n"
      "  get #v() { return this.#a; } set #v(v) { this.#a = v; }\n"
      "  *items(n) { for (let i = 0; i < n; i++) yield [i, this.#v]; }\n"
      "  async load({url, opts: {retries = 3} = {}}) { for (const [k, v] of Object.entries(opts)) await fetch(url, k, v); }\n"
      "  static { let cache = new Map(); C0.lookup = (k) => cache.get(k); }\n}\n"
      "function* walk0(tree, [head, ...tail] = tree.kids) { const {left, right: {value = 0} = {}} = tree;"
      " yield* walk0(left); [tree.a, tree.b] = [tree.b, tree.a]; ({a: tree.c, ...tree.d} = tree); return value; }\n"
      "async function run0(...args) { let [first = 0, second] = args; return await first + second; }\n",
  };
  for (const char* source : sources) {
    auto a = analyse(source);
    const AstNodes& nodes = a->nodes();
    std::vector<NodeId> expected(nodes.size(), nodes.size());
    std::vector<NodeId> open;
    for (NodeId n = 0; n < nodes.size(); ++n) {
      while (!open.empty() && n != 0 && open.back() != nodes.parent_id(n)) {
        expected[open.back()] = n;
        open.pop_back();
      }
      open.push_back(n);
    }
    for (NodeId n = 0; n < nodes.size(); ++n) EXPECT_EQ(nodes.subtree_end(n), expected[n]) << source << " node " << n;
  }
}

TEST(SemanticNodes, IdCellsOfTheNodesFoundFromTheTree) {
  // The compiler finds a function, an arrow, a static block, a parameter list, a body and a class
  // field's initialiser in the table from the tree: their cells hold their ids, whatever else the
  // walk leaves unwritten.
  auto a = analyse(
      "class C { x = a + 1; static y = (b); static { g(); } m(p = 1) { return () => p; } }\n"
      "function f(q) { return function () {}; }");
  ASSERT_EQ(a->first_error(), "");
  const AstNodes& nodes = a->nodes();
  std::vector<AstKind> found;
  for (NodeId n = 1; n < nodes.size(); ++n) {
    const AstNode& node = nodes.get_node(n);
    const AstNode& parent = nodes.parent_node(n);
    const bool field_value =
        parent.kind == AstKind::PropertyDefinition && parent.as<jyr_ast::PropertyDefinition>().value.node == node.node;
    if (!keeps_id_cell(node.kind) && !field_value) continue;
    EXPECT_EQ(jyr_syntax::from_cell(node.node->node_id), n) << jyr_ast::debug_name(node.kind);
    found.push_back(node.kind);
  }
  const auto count = [&](AstKind k) { return std::count(found.begin(), found.end(), k); };
  EXPECT_EQ(count(AstKind::Function), 3);
  EXPECT_EQ(count(AstKind::ArrowFunctionExpression), 1);
  EXPECT_EQ(count(AstKind::StaticBlock), 1);
  EXPECT_EQ(count(AstKind::FormalParameters), 4);
  EXPECT_EQ(count(AstKind::FunctionBody), 4);
  EXPECT_EQ(count(AstKind::BinaryExpression), 1);
  EXPECT_EQ(count(AstKind::ParenthesizedExpression), 1);
}

TEST(SemanticReferences, FlagsOfEveryAssignmentForm) {
  struct Case {
    const char* source;
    const char* name;
    std::vector<std::string> flags;  // of each reference to the name, in order
    bool module = false;
  };
  const Case cases[] = {
      {"x = 1", "x", {"Write"}},
      {"x += 1", "x", {"Read | Write"}},
      {"x ||= 1", "x", {"Read | Write"}},
      {"x ?\?= 1", "x", {"Read | Write"}},
      {"x++", "x", {"Read | Write"}},
      {"--x", "x", {"Read | Write"}},
      {"x = x + 1", "x", {"Write", "Read"}},
      {"a = b = c", "b", {"Write"}},
      {"a.b = 1", "a", {"Read"}},
      {"a.b += 1", "a", {"Read"}},
      {"a[i] = 1", "i", {"Read"}},
      {"a[i] = 1", "a", {"Read"}},
      {"a.b++", "a", {"Read"}},
      {"class C { #p; m() { a.#p = 1 } }", "a", {"Read"}},
      {"[x] = arr", "x", {"Write"}},
      {"[x = 1] = arr", "x", {"Write"}},
      {"[...x] = arr", "x", {"Write"}},
      {"[a, b] = c", "b", {"Write"}},
      {"[x.y] = arr", "x", {"Read"}},
      {"({ x = 1 } = o)", "x", {"Write"}},
      {"({ x } = o)", "x", {"Write"}},
      {"({ k: x } = o)", "x", {"Write"}},
      {"({ k: x = 1 } = o)", "x", {"Write"}},
      {"({ ...x } = o)", "x", {"Write"}},
      {"({ [x]: y } = o)", "x", {"Read"}},
      {"for (k in o);", "k", {"Write"}},
      {"for (k of o);", "k", {"Write"}},
      {"for (x.y in o);", "x", {"Read"}},
      {"for ([k] of o);", "k", {"Write"}},
      {"for (const k of o);", "k", {}},
      // A call as a target is only made, never written: its callee and arguments are read.
      {"f() = 1", "f", {"Read"}},
      {"f() += 1", "f", {"Read"}},
      {"f(x)++", "x", {"Read"}},
      {"--f()", "f", {"Read"}},
      {"for (f() in o);", "f", {"Read"}},
      {"for (a.f() of o);", "a", {"Read"}},
      {"export default x;", "x", {"Read | Type"}, true},
      {"var x; export default x;", "x", {"Read"}, true},
      {"export default (x);", "x", {"Read"}, true},
      {"export { q } from 'm';", "q", {}, true},
  };
  for (const Case& c : cases) {
    auto a = analyse(c.source, c.module);
    ASSERT_EQ(a->first_error(), "") << c.source;
    std::vector<std::string> got;
    for (ReferenceId r : a->references_named(c.name)) got.push_back(flags_of(*a, r));
    EXPECT_EQ(got, c.flags) << c.source;
  }
}

TEST(SemanticReferences, Resolution) {
  struct Case {
    const char* source;
    const char* name;     // the first reference to this name
    const char* resolves;  // the declaring node kind of its symbol, or "global"
  };
  const Case cases[] = {
      {"f(); function f() {}", "f", "Function"},
      {"let x; { x; let x; }", "x", "VariableDeclarator"},
      {"{ let y; } y;", "y", "global"},
      {"function g(a = b, b) {}", "b", "FormalParameter"},
      {"function g(a = x) {}", "x", "global"},
      {"function g(a = x) { var x; }", "x", "global"},
      {"function g(a = () => x) { var x; }", "x", "global"},
      {"function g(a = x) { let x; }", "x", "global"},
      {"var x; function g(a = x) { var x; }", "x", "VariableDeclarator"},
      {"function o() { function i(q = x) {} var x; }", "x", "VariableDeclarator"},
      {"(function g(a = g) {})", "g", "Function"},
      {"function f() { return x; } let x;", "x", "VariableDeclarator"},
      {"try {} catch ({ a = a }) {}", "a", "CatchParameter"},
      {"try {} catch (e) { e; }", "e", "CatchParameter"},
      {"(function f() { f; })", "f", "Function"},
      {"(function f() { var f; f; })", "f", "VariableDeclarator"},
      {"{ function h() {} } h();", "h", "Function"},
      {"'use strict'; { function h() {} } h();", "h", "global"},
      {"function f(a) { var a; a; }", "a", "FormalParameter"},
      {"{ function f() {} } let f; f;", "f", "VariableDeclarator"},
      {"switch (x) { case 1: let x; }", "x", "global"},
      {"with (o) { f(); } function f() {}", "f", "Function"},
      {"class C extends C {}", "C", "Class"},
      {"var C = class C { m() { C; } }", "C", "Class"},
  };
  for (const Case& c : cases) {
    auto a = analyse(c.source);
    ASSERT_EQ(a->first_error(), "") << c.source;
    const auto refs = a->references_named(c.name);
    ASSERT_FALSE(refs.empty()) << c.source;
    const Reference& r = a->scoping().get_reference(refs[0]);
    const std::string got = r.symbol_id == kNoId
                                ? "global"
                                : std::string(jyr_ast::debug_name(a->nodes().kind(a->scoping().symbol_declaration(r.symbol_id))));
    EXPECT_EQ(got, c.resolves) << c.source;
    if (r.symbol_id == kNoId) {
      EXPECT_TRUE(a->scoping().is_root_unresolved(c.name)) << c.source;
    }
  }
}

// Every reference of a name, in order, against the symbols of that name (by their place among
// the name's symbols, or -1 for a global): names bound in one scope only (at the program, in a
// nested block or function, seen from inside, from outside and from a sibling), names bound in
// several scopes (shadowing, and the outer binding again after a shadowing scope closes, from
// blocks that bind nothing), references before a lexical declaration, with and eval, parameter
// lists and catch clauses, and scopes of many names.
TEST(SemanticReferences, ResolutionOfEveryReference) {
  struct Case {
    std::string source;
    const char* name;
    std::vector<int> symbols;
  };
  std::string many = "function m() {";
  for (int i = 0; i < 30; ++i) many += " let n" + std::to_string(i) + ";";
  many += " n7; { n7; let n7; n7; } } n7;";
  const Case cases[] = {
      {"var x; x; { x; } function f() { x; }", "x", {0, 0, 0}},
      {"x; var x; x;", "x", {0, 0}},
      {"{ let y; y; { y; } } y; { y; }", "y", {0, 0, -1, -1}},
      {"function f() { var z; z; { z; } } z; function g() { z; }", "z", {0, 0, -1, -1}},
      {"{ { let w; } w; } { let w; w; }", "w", {-1, 1}},
      {"let v; v; { v; let v; v; { v; } } v;", "v", {0, 1, 1, 1, 0}},
      {"var u; function f() { u; { u; var u; } } u;", "u", {1, 1, 0}},
      {"{ b; } { let b; b; } { b; }", "b", {-1, 0, -1}},
      {"t; let t; function f() { t; }", "t", {0, 0}},
      {"let s; { const s = s; } s;", "s", {1, 0}},
      {"with (o) { r; } var r; r;", "r", {0, 0}},
      {"function f() { eval('q'); q; var q; } q;", "q", {0, -1}},
      {"function f(a = p, p) { p; } p;", "p", {0, 0, -1}},
      {"function f(a = n) { var n; n; } var n; n;", "n", {1, 0, 1}},
      {"try {} catch (e) { e; { let e; e; } } e;", "e", {0, 1, -1}},
      {"for (let i = 0; i < 2; i++) { i; } i;", "i", {0, 0, 0, -1}},
      {"for (var k = 0; k < 2; k++) { k; } k;", "k", {0, 0, 0, 0}},
      {"{ function h() {} } h(); function g() { h(); }", "h", {0, 0}},
      {"class C { m() { C; } } C; { C; }", "C", {0, 0, 0}},
      {"function f() { var d; { let d; { { d; } } } { { d; } } d; } { let d; } d;", "d", {1, 0, 0, -1}},
      {"{ let c; { let c; { c; } } c; } { c; } let c;", "c", {1, 0, 2}},
      {many, "n7", {0, 1, 1, -1}},
  };
  for (const Case& c : cases) {
    auto a = analyse(c.source);
    ASSERT_EQ(a->first_error(), "") << c.source;
    const std::vector<SymbolId> symbols = a->symbols_named(c.name);
    std::vector<int> got;
    for (ReferenceId r : a->references_named(c.name)) {
      const SymbolId symbol = a->scoping().get_reference(r).symbol_id;
      const auto at = std::find(symbols.begin(), symbols.end(), symbol);
      got.push_back(symbol == kNoId ? -1 : at == symbols.end() ? -2 : static_cast<int>(at - symbols.begin()));
    }
    EXPECT_EQ(got, c.symbols) << c.source;
    const bool any_global = std::find(c.symbols.begin(), c.symbols.end(), -1) != c.symbols.end();
    EXPECT_EQ(a->scoping().is_root_unresolved(c.name), any_global) << c.source;
  }
}

// Each symbol's resolved references, as places among the name's references: in reference order,
// with several references to a name of several scopes starting in one scope, next to references
// in the scopes around it and in sibling scopes that bind nothing, and a parameter list's batch.
TEST(SemanticReferences, EachSymbolListsItsReferencesInOrder) {
  struct Case {
    const char* source;
    const char* name;
    std::vector<std::vector<int>> lists;  // by the symbol's place among the name's symbols
  };
  const Case cases[] = {
      {"let a; { let a; a; a; } a; { a; a; }", "a", {{2, 3, 4}, {0, 1}}},
      {"let a; a; { a; let a; a; { a; a; } a; } a; { a; }", "a", {{0, 6, 7}, {1, 2, 3, 4, 5}}},
      {"function f(p, q = p) { p; { let p; p; p; } p; }", "p", {{0, 1, 4}, {2, 3}}},
      {"var v; function g() { v; v; function h() { v; var v; v; } v; } v;", "v", {{0, 1, 4, 5}, {2, 3}}},
  };
  for (const Case& c : cases) {
    auto a = analyse(c.source);
    ASSERT_EQ(a->first_error(), "") << c.source;
    const std::vector<SymbolId> symbols = a->symbols_named(c.name);
    const std::vector<ReferenceId> refs = a->references_named(c.name);
    std::vector<std::vector<int>> got;
    for (SymbolId symbol : symbols) {
      std::vector<int> list;
      for (ReferenceId r : a->scoping().resolved_references(symbol)) {
        const auto at = std::find(refs.begin(), refs.end(), r);
        list.push_back(at == refs.end() ? -1 : static_cast<int>(at - refs.begin()));
      }
      got.push_back(list);
    }
    EXPECT_EQ(got, c.lists) << c.source;
  }
}

// The final resolution follows the reference list while its work stays linear and answers the
// rest by names: stopped after any amount of work, it gives every reference the same symbol, every
// symbol the same references in the same order and the same globals.
TEST(SemanticReferences, ListOrderAndByNamesResolutionsAgree) {
  const char* sources[] = {
      "let v; v; { v; let v; v; { v; } } v;",
      "var u; function f() { u; { u; var u; } } u;",
      "function f(a = n) { var n; n; } var n; n;",
      "function f(p, q = p) { p; { let p; p; p; } p; }",
      "try {} catch (e) { e; { let e; e; } } e;",
      "{ function h() {} } h(); function g() { h(); }",
      "{ function f() {} } function g(p = f) {} let f;",
      "function f() { var d; { let d; { { d; } } } { { d; } } d; } { let d; } d;",
      "{ let c; { let c; { c; } } c; } { c; } let c; x; y; x;",
      "class C { m() { C; } } C; { C; } function f() { eval('q'); q; var q; } q; with (o) { r; } var r; r;",
  };
  const auto analysed = [](const char* source, uint64_t limit) {
    auto a = std::make_unique<testing::Analysis>();
    a->source = source;
    a->parsed = jyr_parser::parse(a->alloc, a->source, jyr_span::SourceType::script());
    SemanticBuilder builder;
    builder.check_syntax_error = true;
    builder.list_order_work_limit = limit;
    a->result = std::move(builder).build(*a->parsed.program);
    return a;
  };
  const auto resolutions = [](const testing::Analysis& a) {
    const Scoping& scoping = a.scoping();
    std::vector<std::vector<uint32_t>> out;
    std::vector<uint32_t> by_reference;
    for (ReferenceId r = 0; r < scoping.references_len(); ++r) by_reference.push_back(scoping.get_reference(r).symbol_id);
    out.push_back(by_reference);
    for (SymbolId s = 0; s < scoping.symbols_len(); ++s) {
      const auto& refs = scoping.resolved_references(s);
      out.emplace_back(refs.begin(), refs.end());
    }
    for (const auto& [name, refs] : scoping.root_unresolved_references()) {
      out.push_back({name});
      out.back().insert(out.back().end(), refs.begin(), refs.end());
    }
    return out;
  };
  for (const char* source : sources) {
    const auto expected = analysed(source, 0);
    ASSERT_EQ(expected->first_error(), "") << source;
    for (uint64_t limit : {1, 2, 3, 5, 8}) {
      const auto stopped = analysed(source, limit);
      EXPECT_EQ(resolutions(*stopped), resolutions(*expected)) << source << " stopped after " << limit;
    }
  }
}

TEST(SemanticReferences, GlobalsKeepEveryReferenceInOrder) {
  auto a = analyse("x; y; x; { x; }");
  const auto& globals = a->scoping().root_unresolved_references();
  ASSERT_EQ(globals.size(), 2u);
  EXPECT_EQ(a->scoping().names().text(globals[0].first), "x");
  EXPECT_EQ(globals[0].second, (std::vector<ReferenceId>{0, 2, 3}));
  EXPECT_EQ(globals[1].second, (std::vector<ReferenceId>{1}));
  EXPECT_FALSE(analyse("let a; a;")->scoping().is_root_unresolved("a"));
}

std::vector<ScopeId> scopes_with(const Analysis& a, uint16_t flag) {
  std::vector<ScopeId> out;
  for (ScopeId s = 0; s < a.scoping().scopes_len(); ++s) {
    if (a.scoping().scope_flags(s) & flag) out.push_back(s);
  }
  return out;
}

TEST(SemanticScopes, DirectEvalMarks) {
  struct Case {
    const char* source;
    std::vector<ScopeId> marked;
  };
  const Case cases[] = {
      {"eval(s)", {0}},
      {"function f() { eval(s) }", {0, 1}},
      {"function f() { (eval)(s) }", {0, 1}},
      {"function f() { ((eval))(s) }", {0, 1}},
      {"function f() { eval?.(s) }", {}},
      {"function f() { o.eval(s) }", {}},
      {"function f() { (0, eval)(s) }", {}},
      {"function f() { new eval(s) }", {}},
      {"function f() { { eval(s) } } function g() {}", {0, 1, 2}},
      {"function f(a = eval(s)) {}", {0, 1}},
      {"x => eval(x)", {0, 1}},
      {"class A { static { eval(s) } }", {0, 1, 2}},
  };
  for (const Case& c : cases) {
    auto a = analyse(c.source);
    ASSERT_EQ(a->first_error(), "") << c.source;
    EXPECT_EQ(scopes_with(*a, jyr_syntax::scope_flags::DirectEval), c.marked) << c.source;
  }
}

TEST(SemanticScopes, FlagsAndStrictness) {
  struct Case {
    const char* source;
    bool module;
    std::vector<std::string> flags;  // of every scope in id order
  };
  const Case cases[] = {
      {"", false, {"Top"}},
      {"", true, {"StrictMode | Top"}},
      {"'use strict'; function f() {}", false, {"StrictMode | Top", "StrictMode | Function"}},
      {"function f() { 'use strict' } function g() {}", false, {"Top", "StrictMode | Function", "Function"}},
      {"class A { get x() {} set x(v) {} constructor() {} m() {} }", false,
       {"Top", "StrictMode", "StrictMode | Function | GetAccessor", "StrictMode | Function | SetAccessor",
        "StrictMode | Function | Constructor", "StrictMode | Function"}},
      {"({ get x() {}, set x(v) {} })", false, {"Top", "Function | GetAccessor", "Function | SetAccessor"}},
      {"({ get [function () {}]() {} })", false, {"Top", "Function", "Function | GetAccessor"}},
      {"x => x", false, {"Top", "Function | Arrow"}},
      {"with (o) { f(); }", false, {"Top", "With", "(empty)"}},
      {"try {} catch (e) {} finally {}", false, {"Top", "(empty)", "CatchClause", "(empty)", "(empty)"}},
      {"class A { static {} }", false, {"Top", "StrictMode", "StrictMode | ClassStaticBlock"}},
      {"for (let i = 0; i < n; i++) {}", false, {"Top", "(empty)", "(empty)"}},
      {"switch (x) { case 1: }", false, {"Top", "(empty)"}},
  };
  for (const Case& c : cases) {
    auto a = analyse(c.source, c.module);
    ASSERT_EQ(a->first_error(), "") << c.source;
    std::vector<std::string> got;
    for (ScopeId s = 0; s < a->scoping().scopes_len(); ++s) {
      got.push_back(jyr_syntax::scope_flags_text(a->scoping().scope_flags(s)));
    }
    EXPECT_EQ(got, c.flags) << c.source;
  }
}

TEST(SemanticScopes, DiscriminantAndWithObjectStayOutside) {
  auto a = analyse("switch (x) { case 1: let x; } with (o) { f(); }");
  EXPECT_EQ(a->scoping().get_reference(a->references_named("x")[0]).scope_id, 0u);
  EXPECT_EQ(a->scoping().get_reference(a->references_named("o")[0]).scope_id, 0u);
  const ScopeId f_scope = a->scoping().get_reference(a->references_named("f")[0]).scope_id;
  EXPECT_EQ(a->scoping().scope_flags(a->scoping().scope_parent_id(f_scope)), jyr_syntax::scope_flags::With);
}

TEST(SemanticStats, PreCountMatchesTheBuild) {
  struct Case {
    const char* source;
    bool module;
    Stats counted;
  };
  const Case cases[] = {
      {"", false, {1, 1, 0, 0}},
      {"#!/usr/bin/env node\n", false, {2, 1, 0, 0}},
      {"'a'; 'b';", false, {5, 1, 0, 0}},
      {"var a; var a;", false, {7, 1, 2, 0}},
      {"x = x + 1", false, {7, 1, 0, 2}},
      {"a.b(c) + 1;", false, {9, 1, 0, 2}},
      {"{}", false, {2, 2, 0, 0}},
      {"switch (x) {}", false, {3, 2, 0, 1}},
      {"import a, { b as c } from 'm';", true, {8, 1, 2, 0}},
      {"`a${x}b${y}c`", false, {8, 1, 0, 2}},
      {"[a, , b] = c; let [d, , e] = c;", false, {13, 1, 2, 4}},
      {"function f() { new.target }", false, {9, 2, 1, 0}},
      {"function f(a, ...r) { 'x' }", false, {12, 2, 3, 0}},
  };
  for (const Case& c : cases) {
    auto a = analyse(c.source, c.module);
    ASSERT_EQ(a->first_error(), "") << c.source;
    EXPECT_EQ(a->counted, c.counted) << c.source;
    EXPECT_EQ(a->counted.accuracy_mismatch(testing::built_counts(*a)), "") << c.source;
  }
  // Two var declarations of one name count two binding identifiers and build one symbol.
  auto a = analyse("var a; var a;");
  EXPECT_EQ(a->scoping().symbols_len(), 1u);
}

TEST(SemanticNodes, OrderParentsAndFlags) {
  auto a = analyse("`a${x}b${y}c`");
  std::vector<AstKind> kinds;
  for (NodeId n = 0; n < a->nodes().size(); ++n) kinds.push_back(a->nodes().kind(n));
  EXPECT_EQ(kinds, (std::vector<AstKind>{AstKind::Program, AstKind::ExpressionStatement, AstKind::TemplateLiteral,
                                         AstKind::TemplateElement, AstKind::TemplateElement, AstKind::TemplateElement,
                                         AstKind::IdentifierReference, AstKind::IdentifierReference}));
  EXPECT_EQ(a->nodes().parent_id(0), 0u);
  EXPECT_EQ(a->nodes().parent_kind(0), AstKind::Program);
  EXPECT_EQ(a->nodes().parent_kind(6), AstKind::TemplateLiteral);
  EXPECT_EQ(jyr_syntax::from_cell(a->parsed.program->node_id), 0u);

  // Only the innermost ordinary function containing a yield gets HasYield; arrows pass it outward.
  auto y = analyse("function* g() { function* h() { yield 1 } } function* k() { () => 1; yield 2 }");
  std::vector<uint8_t> function_flags;
  for (NodeId n = 0; n < y->nodes().size(); ++n) {
    if (y->nodes().kind(n) == AstKind::Function) function_flags.push_back(y->nodes().flags(n));
  }
  EXPECT_EQ(function_flags, (std::vector<uint8_t>{0, jyr_syntax::node_flags::HasYield, jyr_syntax::node_flags::HasYield}));

  // The Class flag covers the inside of a class, not the class node; it survives a nested class.
  auto c = analyse("class A { m() { class B {} x; } }");
  ASSERT_EQ(c->nodes().kind(1), AstKind::Class);
  for (NodeId n = 1; n < c->nodes().size(); ++n) {
    EXPECT_EQ((c->nodes().flags(n) & jyr_syntax::node_flags::Class) != 0, n != 1) << n;
  }
}

TEST(SemanticNodes, UnusedLabels) {
  struct Case {
    const char* source;
    size_t unused;
  };
  const Case cases[] = {
      {"lbl: for (;;) { break lbl; }", 0},
      {"lbl: x;", 1},
      {"a: b: ;", 2},
      {"a: { b: { break a; } }", 1},
      {"a: for (;;) { (function () { a: for (;;) { continue a; } }); }", 1},
  };
  for (const Case& c : cases) {
    auto a = analyse(c.source);
    ASSERT_EQ(a->first_error(), "") << c.source;
    EXPECT_EQ(a->result.semantic.unused_labels.size(), c.unused) << c.source;
  }
  // The inner statement is left, and listed, first.
  auto a = analyse("a: b: ;");
  EXPECT_GT(a->result.semantic.unused_labels[0], a->result.semantic.unused_labels[1]);
}

TEST(SemanticClasses, ElementsAndPrivateReferences) {
  auto a = analyse("class A { get #x() {} set #x(v) {} #f; #f2; m() { this.#x; this.#f; #f2 in o; } }");
  ASSERT_EQ(a->first_error(), "");
  const ClassTable& t = a->result.semantic.classes;
  ASSERT_EQ(t.size(), 1u);
  const auto& refs = t.private_identifier_references(0);
  ASSERT_EQ(refs.size(), 3u);
  auto ids = [](const ElementIds& l) { return std::vector<ElementId>(l.begin(), l.end()); };
  EXPECT_EQ(ids(refs[0].element_ids), (std::vector<ElementId>{0, 1}));
  EXPECT_EQ(ids(refs[1].element_ids), (std::vector<ElementId>{2}));
  EXPECT_EQ(ids(refs[2].element_ids), (std::vector<ElementId>{3}));

  // A use before the declaring field is still found; an outer class's name is not the inner's.
  auto b = analyse("class A { #x; m() { class B { n() { this.#x; } } this.#y; } #y; }");
  const ClassTable& u = b->result.semantic.classes;
  ASSERT_EQ(u.size(), 2u);
  EXPECT_EQ(u.parent(1), std::optional<ClassId>(0));
  EXPECT_TRUE(u.private_identifier_references(1)[0].element_ids.empty());
  EXPECT_FALSE(u.has_private_definition(1, "x"));
  EXPECT_EQ(ids(u.private_identifier_references(0)[0].element_ids), (std::vector<ElementId>{2}));

  // Computed keys without a static name and constructors add nothing; accessor fields do.
  auto c = analyse("class A { [k]() {} constructor() {} accessor z; static ['s']() {} }");
  const auto& elements = c->result.semantic.classes.elements(0);
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0].name.view(), "z");
  EXPECT_EQ(elements[0].kind, element_kind::Accessor);
  EXPECT_EQ(elements[1].name.view(), "s");
  EXPECT_TRUE(elements[1].is_static);

  // A superclass expression is visited while the enclosing class is current.
  auto d = analyse("class C { #p; m() { class A extends (o.#p, B) {} } }");
  EXPECT_EQ(d->first_error(), "");
  EXPECT_EQ(d->result.semantic.classes.private_identifier_references(0).size(), 1u);
}

TEST(SemanticDriver, InterruptStopsTheWalkAtNode4096) {
  std::string source;
  for (int i = 0; i < 3000; ++i) source += "a + b;\n";  // 1 + 3000 * 4 nodes
  int asked = 0;
  auto a = analyse(source, false, [&] {
    ++asked;
    return true;
  });
  EXPECT_TRUE(a->result.interrupted);
  EXPECT_EQ(asked, 1);
  // Nothing after the statement being visited at node 4096 is entered.
  EXPECT_LT(a->nodes().size(), 4100u);
  // Without a check the builder never stops.
  auto b = analyse(source);
  EXPECT_FALSE(b->result.interrupted);
  EXPECT_EQ(b->nodes().size(), 12001u);
}

TEST(SemanticDriver, NestingBeyondTheStackBudgetStopsCleanly) {
  std::string source;
  for (int i = 0; i < 400; ++i) source += "[";
  for (int i = 0; i < 400; ++i) source += "]";
  jyr_allocator::Allocator alloc;
  auto parsed = jyr_parser::parse(alloc, source, jyr_span::SourceType::script());
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0].message();
  SemanticBuilder builder;
  builder.stack_budget = zw::StackBudget::here(4 * 1024);
  auto result = std::move(builder).build(*parsed.program);
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_EQ(result.errors[0].message(), "Nesting is too deep");
}

}  // namespace
}  // namespace jyr_semantic
