/*
 * Parses short script sources and checks the declaration walks and contains_expression against the
 * resulting trees. Parsed owns the allocator and the parse result for one source, and joined turns
 * a name list into one comma-separated string, so that a single comparison covers content, order
 * and duplicates. Most tests run a table of sources with their expected answers and print the
 * source when one fails.
 */
#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_parser/parser.h"
#include "vemla-safe/vemla_vm/ecmascript/syntax_directed_operations/contains.h"
#include "vemla-safe/vemla_vm/ecmascript/syntax_directed_operations/declaration_walks.h"

namespace vemla::syntax_ops {
namespace {

namespace ast = jyr_ast;

// The allocator is declared before the result so that it is constructed first and destroyed last;
// the parser is given it to build the tree. Parse errors are reported as a non-fatal failure, so
// the test body still runs afterwards.
struct Parsed {
  jyr_allocator::Allocator allocator;
  jyr_parser::ParseResult result;
  explicit Parsed(std::string_view source, bool module = false)
      : result(jyr_parser::parse(allocator, source,
                                 module ? jyr_span::SourceType::module() : jyr_span::SourceType::script())) {
    EXPECT_TRUE(result.errors.empty()) << source;
  }
  const ast::Vec<ast::Statement>& body() const { return result.program->body; }
  // The first statement's function.
  const ast::Function& function() const { return *body()[0].as<ast::Function>(); }
};

// An empty list gives an empty string, which is how the tables express that nothing is found.
std::string joined(const std::vector<const ast::BindingIdentifier*>& names) {
  std::string out;
  for (const auto* n : names) {
    if (!out.empty()) out += ",";
    out += std::string(n->name.text);
  }
  return out;
}

// The true cases place an expression in a direct default, a computed key, a default nested inside
// an object property, and a default inside the rest parameter's pattern. The false cases cover
// plain names, rest elements and array holes, which need no evaluation.
TEST(ContainsExpression, ParameterListsAndPatterns) {
  struct Case {
    const char* source;
    bool expected;
  } cases[] = {
      {"function f(a, b) {}", false},
      {"function f(a = 1) {}", true},
      {"function f({[k]: v}) {}", true},
      {"function f({p: [x = 1]}) {}", true},
      {"function f({...r}) {}", false},
      {"function f([, , a]) {}", false},
      {"function f(...[a = 1]) {}", true},
      {"function f(...r) {}", false},
  };
  for (const Case& c : cases) {
    Parsed p(c.source);
    EXPECT_EQ(contains_expression(*p.function().params), c.expected) << c.source;
  }
}

// In the first source just `a` qualifies: q and c are lexical, while b and d belong to a function
// and an arrow function. The destructuring source checks that holes are skipped and that a rest
// name follows its siblings.
TEST(DeclarationWalks, VarDeclaredNamesInSourceOrder) {
  struct Case {
    const char* source;
    const char* names;
  } cases[] = {
      {"for (const q of xs) { if (c) { var a; } } function g() { var b; } () => { var d; }; let c;", "a"},
      {"for (var i = 0; ;) {} for (var k in o) {} for (let j = 0; ;) {}", "i,k"},
      {"try { var t; } catch (e) { var u; } finally { var w; }", "t,u,w"},
      {"var [x, , y = 1, ...z] = a; var { p: { q }, ...r } = o;", "x,y,z,q,r"},
      {"l: function h() {} m: { var v; } switch (s) { case 1: var s1; default: var s2; }", "v,s1,s2"},
      {"with (o) var wv; do var dv; while (0); while (0) var ww;", "wv,dv,ww"},
  };
  for (const Case& c : cases) {
    Parsed p(c.source);
    std::vector<const ast::BindingIdentifier*> names;
    var_declared_names(p.body(), names);
    EXPECT_EQ(joined(names), c.names) << c.source;
  }
  // Export declarations need the module goal, so this source is parsed separately. `w` must stay
  // out because it is declared with `let`.
  Parsed m("export var v = 1; export let w = 1;", true);
  std::vector<const ast::BindingIdentifier*> names;
  var_declared_names(m.body(), names);
  EXPECT_EQ(joined(names), "v");
}

// Function b counts as top level despite two labels, while c sits in a block and does not. The
// lexical list is expected as x, y, k, C, which gives the indexes used below.
TEST(DeclarationWalks, TopLevelDeclarations) {
  Parsed p("function a() {} l: m: function b() {} { function c() {} } let x, [y] = z; const k = 1; class C {} var v;");
  std::vector<const ast::Function*> functions;
  top_level_function_declarations(p.body(), functions);
  // The size is asserted fatally because the lines after it index into the vector.
  ASSERT_EQ(functions.size(), 2u);
  EXPECT_EQ(functions[0]->id->name.text, "a");
  EXPECT_EQ(functions[1]->id->name.text, "b");
  std::vector<LexicalDeclaration> lexical;
  top_level_lexical_declarations(p.body(), lexical);
  ASSERT_EQ(lexical.size(), 4u);
  EXPECT_EQ(lexical[1].name->name.text, "y");
  EXPECT_TRUE(lexical[2].is_constant);
  EXPECT_TRUE(lexical[3].is_class);
  EXPECT_TRUE(has_var_scoped_declarations(p.body()));
  // Lexical names, and a `var` inside a function expression, do not make the list declare anything
  // var-scoped.
  Parsed none("let a; { let b; } (function () { var c; });");
  EXPECT_FALSE(has_var_scoped_declarations(none.body()));
}

// Functions a and b stand in the list itself, the second under a label, and must be left out; the
// branches of an if are nested even without a block. The last source expects nothing, since
// function expressions and class static blocks are not entered.
TEST(DeclarationWalks, NestedFunctionDeclarationsSkipTheListsOwn) {
  struct Case {
    const char* source;
    const char* names;
  } cases[] = {
      {"function a() {} l: function b() {} { function c() {} } if (x) function d() {} else function e() {}", "c,d,e"},
      {"switch (s) { case 1: function f() {} default: { function g() {} } } try { function h() {} } "
       "catch (e) { function i() {} } finally { function j() {} }",
       "f,g,h,i,j"},
      {"while (0) { k: function k() {} } for (;;) { function m() {} } with (o) { function n() {} }", "k,m,n"},
      {"(function () { { function no() {} } }); class C { static { { function no2() {} } } }", ""},
  };
  for (const Case& c : cases) {
    Parsed p(c.source);
    FunctionList functions;
    nested_function_declarations(p.body(), functions);
    std::string got;
    for (const ast::Function* f : functions) got += (got.empty() ? "" : ",") + std::string(f->id->name.text);
    EXPECT_EQ(got, c.names) << c.source;
  }
}

// Each of the 300 blocks holds a single statement, so the walk replaces one pending block with its
// one child at every step until it reaches the `var`.
TEST(DeclarationWalks, DeepNestingUsesNoNativeStack) {
  std::string source;
  for (int i = 0; i < 300; ++i) source += "{";
  source += "var deep;";
  for (int i = 0; i < 300; ++i) source += "}";
  jyr_allocator::Allocator allocator;
  auto result = jyr_parser::parse(allocator, source, jyr_span::SourceType::script());
  ASSERT_TRUE(result.errors.empty());
  std::vector<const ast::BindingIdentifier*> names;
  var_declared_names(result.program->body, names);
  EXPECT_EQ(joined(names), "deep");
}

}  // namespace
}  // namespace vemla::syntax_ops
