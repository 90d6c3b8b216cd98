#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_source.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/listing.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/verify.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode {
namespace {

struct ClassCompiled {
  Heap heap;
  ExecutableStore store;
  zw::Result<Executable, CompileFailure> result = zw::Err(CompileFailure{});
  explicit ClassCompiled(std::string_view source, bool module = false) {
    CompileSourceOptions o;
    o.module = module;
    o.completion_values = false;
    result = compile_source(heap, store, source, o);
    for (size_t i = 0; i < store.size(); ++i) {
      auto v = verify_executable(heap, store.get(Executable::from_id(static_cast<uint32_t>(i + 1))));
      EXPECT_TRUE(v.ok()) << source << ": " << (v.ok() ? "" : v.error());
    }
  }
  std::string body() { return result ? instruction_lines(heap, store.get(*result)) : "error: " + result.error().message; }
  std::string all() { return result ? listings_depth_first(heap, store, *result) : "error: " + result.error().message; }
};

// The instruction names of a listing, in order, one per line, without offsets and operands.
std::vector<std::string> opcodes(const std::string& lines) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < lines.size()) {
    size_t end = lines.find('\n', at);
    if (end == std::string::npos) end = lines.size();
    std::string line = lines.substr(at, end - at);
    size_t colon = line.find(": ");
    if (colon != std::string::npos) {
      std::string op = line.substr(colon + 2);
      out.push_back(op.substr(0, op.find('(')));
    }
    at = end + 1;
  }
  return out;
}

bool contains_in_order(const std::string& lines, const std::vector<std::string>& wanted) {
  size_t at = 0;
  for (const std::string& w : wanted) {
    at = lines.find(w, at);
    if (at == std::string::npos) return false;
    at += w.size();
  }
  return true;
}

TEST(Classes, ListingRules) {
  struct Row {
    const char* source;
    std::vector<std::string> in_order;
  } rows[] = {
      // A getter/setter pair is one name: the static field's index follows one instance method.
      {"class C { get #a(){} set #a(v){} static #s = 1 }",
       {"EnterPrivateEnvironment(2)", "ClassDefinePrivateMethod(0, 1)", "ClassDefinePrivateMethod(1, 2)",
        "ClassDefinePrivateProperty(s, 1)", "ClassInitializePrivateValue(1)"}},
      {"class C { #a; #m() {} static #s; }",
       {"EnterPrivateEnvironment(3)", "ClassDefinePrivateProperty(a, 0)", "ClassDefinePrivateMethod(0, 0)",
        "ClassDefinePrivateProperty(s, 1)", "ClassInitializePrivateValue(2)"}},
      // Two static blocks capturing `let x` each make an environment of their own.
      {"class C { static { let x = 1; f = () => x; } static { let x = 2; g = () => x; } }",
       {"EnterClassStaticElementEnvironment", "EnterDeclarativeEnvironment", "CreateMutableBinding(x)",
        "ExitDeclarativeEnvironment", "EnterDeclarativeEnvironment", "CreateMutableBinding(x)",
        "ExitDeclarativeEnvironment", "ExitVariableEnvironment"}},
      // Hidden key bindings.
      {"class C { [k()] = 1; \"a\" = 2; 3 = 4 }",
       {"CreateImmutableBinding(^0)", "EvaluateCall(0)", "ResolveBinding(^0)", "CreateImmutableBinding(^1)",
        "CreateImmutableBinding(^2)"}},
      // extends null: derived, constructor parent %Function.prototype%.
      {"class N extends null { constructor() {} }", {"ObjectCreate", "StoreConstant(null)", "ObjectSetPrototype",
                                                      "LoadConstant", "ClassDefineConstructor(0, 1)"}},
      // The inner binding only when the name is used inside.
      {"class A { m() { return A } }", {"CreateImmutableBinding(A)", "StoreCopy", "ResolveBinding(A)"}},
      {"(class {})", {"LoadConstant()", "ClassDefineDefaultConstructor(0)"}},
      {"x = class {}", {"StoreConstant(x)", "EnterDeclarativeEnvironment", "Load", "ObjectCreate", "Swap"}},
  };
  for (const Row& r : rows) {
    ClassCompiled c(r.source);
    ASSERT_TRUE(c.result.ok()) << r.source << ": " << c.result.error().message;
    EXPECT_TRUE(contains_in_order(c.all(), r.in_order)) << r.source << "\n" << c.all();
  }
}

// Past a few names the private-name list is looked up by name rather than scanned: a getter and
// setter declared apart still make one name, however many names stand between them.
TEST(Classes, PrivateAccessorPairAmongManyNames) {
  struct Row {
    int fields_before, fields_between;
  } rows[] = {{0, 0}, {7, 0}, {8, 0}, {6, 3}, {10, 1}, {300, 300}};
  for (const Row& r : rows) {
    std::string source = "class C { ";
    int n = 0;
    for (int i = 0; i < r.fields_before; ++i) source += "#f" + std::to_string(n++) + "; ";
    source += "get #a(){} static #s = 1; ";
    for (int i = 0; i < r.fields_between; ++i) source += "#f" + std::to_string(n++) + "; ";
    source += "set #a(v){} }";
    ClassCompiled c(source);
    ASSERT_TRUE(c.result.ok()) << source << ": " << c.result.error().message;
    // The fields, one accessor name and the static field; the static follows the instance names.
    const std::string names = "EnterPrivateEnvironment(" + std::to_string(n + 2) + ")";
    const std::string methods = "ClassDefinePrivateMethod(0, 1)";
    const std::string pair_half = "ClassDefinePrivateMethod(1, 2)";
    const std::string statics = "ClassInitializePrivateValue(" + std::to_string(n + 1) + ")";
    EXPECT_TRUE(contains_in_order(c.all(), {names, methods, pair_half, statics})) << source << "\n" << c.all();
  }
}

TEST(Classes, SwapRulesOfTheElementWalk) {
  struct Row {
    const char* source;
    std::vector<std::string> ops;  // from the constructor's Load to the PopStack of the prototype
  } rows[] = {
      {"class C { static m() {} n() {} }",
       {"Load", "LoadConstant", "ObjectDefineMethod", "Swap", "LoadConstant", "ObjectDefineMethod", "PopStack"}},
      {"class C { n() {} }", {"Load", "Swap", "LoadConstant", "ObjectDefineMethod", "PopStack"}},
      {"class C { static m() {} }", {"Load", "LoadConstant", "ObjectDefineMethod", "Swap", "PopStack"}},
      {"class C { get x() {} set x(v) {} }",
       {"Load", "Swap", "LoadConstant", "ObjectDefineGetter", "LoadConstant", "ObjectDefineSetter", "PopStack"}},
  };
  for (const Row& r : rows) {
    ClassCompiled c(r.source);
    ASSERT_TRUE(c.result.ok()) << c.result.error().message;
    std::vector<std::string> ops = opcodes(c.body());
    auto first = std::find(ops.begin(), ops.end(), "ClassDefineDefaultConstructor");
    ASSERT_NE(first, ops.end());
    auto last = std::find(first, ops.end(), "PopStack");
    ASSERT_NE(last, ops.end());
    EXPECT_EQ(std::vector<std::string>(first + 1, last + 1), r.ops) << r.source << "\n" << c.body();
  }
}

TEST(Classes, InitialisersAndConstructors) {
  // A base class with fields and a constructor: the fields start the constructor's executable.
  // Simple parameters are in their slots first (the fields' temporaries lie above them); other
  // lists are bound from the call's list once the fields are defined.
  struct Row {
    const char* source;
    std::vector<std::string> in_order;
    uint8_t simple;
  };
  const Row rows[] = {
      {"class C { a = 1; constructor(x) { this.x = x; } }",
       {"ResolveThisBinding", "LoadConstant(a)", "ObjectDefineProperty", "Store", "GetValueFromIndex(0)"}, 1},
      {"class C { a = 1; constructor(x, ...r) { this.x = x; } }",
       {"ResolveThisBinding", "LoadConstant(a)", "ObjectDefineProperty", "Store", "BeginSimpleArrayBindingPattern",
        "IteratorPop"},
       0},
  };
  for (const Row& r : rows) {
    ClassCompiled base(r.source);
    ASSERT_TRUE(base.result.ok()) << r.source;
    const auto& root = base.store.get(*base.result);
    ASSERT_EQ(root.functions.size(), 1u);
    const auto& ctor = base.store.get(root.functions[0].summary.executable);
    EXPECT_TRUE(contains_in_order(instruction_lines(base.heap, ctor), r.in_order)) << r.source << "\n" << ::testing::PrintToString(instruction_lines(base.heap, ctor));
    EXPECT_EQ(ctor.arguments_layout.flag, r.simple) << r.source;
  }
  // A derived class keeps its initialiser apart, attached to the constructor.
  ClassCompiled derived("class D extends B { a = super.x; constructor() { super(); } }");
  ASSERT_TRUE(derived.result.ok());
  const auto& d = derived.store.get(derived.store.get(*derived.result).functions[0].summary.executable);
  EXPECT_TRUE(d.field_initializer);
  // Without a constructor, the class initialiser record holds it.
  ClassCompiled plain("class E { #p = 1; }");
  ASSERT_TRUE(plain.result.ok());
  const auto& e = plain.store.get(*plain.result);
  ASSERT_EQ(e.classes.size(), 1u);
  EXPECT_TRUE(e.classes[0].field_initializer);
  EXPECT_TRUE(contains_in_order(instruction_lines(plain.heap, plain.store.get(e.classes[0].field_initializer)),
                                {"ResolveThisBinding", "Load", "ClassInitializePrivateElements", "StoreConstant(1)",
                                 "ClassInitializePrivateValue(0)", "Store"}));
  // Auto-accessors are refused with their message.
  ClassCompiled accessor("class F { accessor x = 1; }");
  ASSERT_TRUE(accessor.result.ok());
  EXPECT_NE(accessor.body().find("Class auto-accessors are not supported"), std::string::npos);
}

TEST(Exports, DefaultNamingAndBindings) {
  struct Row {
    const char* source;
    std::vector<std::string> in_order;
  } rows[] = {
      {"export default function () {}",
       {"StoreConstant(default)", "InstantiateOrdinaryFunctionExpression", "ResolveBinding(*default*)",
        "InitializeReferencedBinding"}},
      {"export default (() => 1);", {"StoreConstant(default)", "InstantiateArrowFunctionExpression", "*default*"}},
      {"export default class C {}", {"ResolveBindingAtSite(C", "InitializeReferencedBinding", "*default*"}},
      {"export default 1 + 2;", {"ApplyBinaryOperatorWithConstant", "ResolveBinding(*default*)"}},
  };
  for (const Row& r : rows) {
    ClassCompiled c(r.source, true);
    ASSERT_TRUE(c.result.ok()) << r.source << ": " << c.result.error().message;
    EXPECT_TRUE(contains_in_order(c.body(), r.in_order)) << r.source << "\n" << c.body();
  }
  ClassCompiled named("export { a as b }; export * from 'm'; var a;", true);
  ASSERT_TRUE(named.result.ok()) << named.result.error().message;
  EXPECT_EQ(opcodes(named.body()), std::vector<std::string>{"Return"});
}

}  // namespace
}  // namespace vemla::bytecode
