#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_source.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/listing.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/verify.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode {
namespace {

std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Compiles and verifies every executable the compile made.
struct Compiled {
  Heap heap;
  ExecutableStore store;
  zw::Result<Executable, CompileFailure> result = zw::Err(CompileFailure{});

  explicit Compiled(std::string_view source, bool completion_values = true, zw::StackBudget budget = zw::StackBudget::here(),
                    bool module = false) {
    CompileSourceOptions o;
    o.completion_values = completion_values;
    o.module = module;
    o.budget = budget;
    result = compile_source(heap, store, source, o);
    for (size_t i = 0; i < store.size(); ++i) {
      auto v = verify_executable(heap, store.get(Executable::from_id(static_cast<uint32_t>(i + 1))));
      EXPECT_TRUE(v.ok()) << (v.ok() ? "" : v.error());
    }
  }
  std::string error() const { return result ? "" : result.error().message; }
  std::string listing() { return result ? instruction_lines(heap, store.get(*result)) : "error: " + error(); }
};

TEST(CompilerGolden, ListingsMatchTheCommittedFiles) {
  const std::filesystem::path dir = std::filesystem::path(ZW_SOURCE_DIR) / "testdata/vemla/bytecode";
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << "missing corpus " << dir;
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".js") continue;
    ++files;
    std::string source = read_text(entry.path());
    // A first line "// vemla-compile: OPTIONS" holds the tool's options for the file.
    const std::string options = source.rfind("// vemla-compile: ", 0) == 0 ? source.substr(0, source.find('\n')) : "";
    const bool completion_values = options.find("--no-completion-values") == std::string::npos;
    const bool module = options.find("--module") != std::string::npos;
    std::filesystem::path golden = entry.path();
    golden.replace_extension(".listing");
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
    Compiled c(source, completion_values, zw::StackBudget::here(), module);
    ASSERT_TRUE(c.result.ok()) << entry.path() << ": " << c.error();
    EXPECT_EQ(listings_depth_first(c.heap, c.store, *c.result), read_text(golden))
        << entry.path() << " (regenerate with tools/vemla_compile/regenerate_goldens.sh after an intended change)";
  }
  EXPECT_GE(files, 20u);
}

// Every valid program of the parser corpus compiles and verifies.
TEST(CompilerCorpus, ParserPassTestsCompileAndVerify) {
  const std::filesystem::path dir = std::filesystem::path(ZW_SOURCE_DIR) / "testdata/jyr/test262-parser-tests/pass";
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << "missing corpus " << dir;
  size_t compiled = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".js") continue;
    Heap heap;
    ExecutableStore store;
    CompileSourceOptions o;
    o.module = name.find(".module.js") != std::string::npos;
    auto r = compile_source(heap, store, read_text(entry.path()), o);
    if (!r) {
      ADD_FAILURE() << name << ": " << r.error().message;
      continue;
    }
    ++compiled;
    for (size_t i = 0; i < store.size(); ++i) {
      auto v = verify_executable(heap, store.get(Executable::from_id(static_cast<uint32_t>(i + 1))));
      EXPECT_TRUE(v.ok()) << name << ": " << (v.ok() ? "" : v.error());
    }
  }
  EXPECT_GT(compiled, 1900u);
}

TEST(Compiler, FailuresCarryTheFirstMessage) {
  struct Case {
    std::string source;
    std::string error;
  };
  std::string names;
  for (int i = 0; i <= 65536; ++i) names += "a" + std::to_string(i) + ";";
  const Case cases[] = {
      {"let x = ;", "Unexpected token"},
      {"let x; let x;", "Identifier `x` has already been declared"},
      {names, "too many identifiers and constants in one function or script"},
  };
  for (const Case& c : cases) {
    Compiled r(c.source);
    EXPECT_EQ(r.error(), c.error) << c.source.substr(0, 40);
  }
}

TEST(Compiler, DeepNestingIsASyntaxErrorNotACrash) {
  // A small budget makes analysis or compilation stop at the nesting.
  std::string source;
  for (int i = 0; i < 20000; ++i) source += "if (a) ";
  source += "f();";
  Compiled c(source, true, zw::StackBudget::here(256 * 1024));
  EXPECT_EQ(c.error(), "Nesting is too deep");
}

TEST(Compiler, LongLeftDeepChainsCompileWithoutRecursion) {
  struct Case {
    const char* what;
    std::string head, link;
    Instruction repeated;  // one per link, or its fused form below
    Instruction fused;
    std::string tail = ";";
    int extra = 0;  // more of them than links
    int links = 1000000;  // mixed chains: 10^5, a hundred times where native recursion stopped
  };
  const Case cases[] = {
      {"a + b + ...", "a", " + b", Instruction::ApplyAdditionBinaryOperator, Instruction::ApplyBinaryOperatorAndMove},
      {"a || b || ...", "a", " || b", Instruction::JumpIfTrueKeep, Instruction::JumpIfTrueKeep},
      {"a.b.c...", "a", ".b", Instruction::GetPropertyWithCache, Instruction::GetPropertyWithCache},
      {"f()()...", "f", "()", Instruction::EvaluateCall, Instruction::EvaluateCall},
      // Calls and member accesses in turn: method chaining.
      {"a.b().b()...", "a", ".b()", Instruction::EvaluateCallOnThis, Instruction::EvaluateCallOnThis, ";", 0, 100000},
      {"a[0]()[0]()...", "a", "[0]()", Instruction::EvaluateCall, Instruction::EvaluateCall, ";", 0, 100000},
      {"a?.b().c...", "a", "?.b().c", Instruction::IsNullOrUndefined, Instruction::IsNullOrUndefined, ";", 0, 100000},
      {"f`a``b`...", "f", "`a`", Instruction::EvaluateCall, Instruction::EvaluateCall, ";", 0, 100000},
      // As a condition: one conditional jump per operand.
      {"if (a && b && ...)", "if (a", " && b", Instruction::JumpIfNot, Instruction::JumpIfNot, ");", 1},
      {"while (a || b || ...)", "while (a", " || b", Instruction::JumpIfTrue, Instruction::JumpIfNot, ");", 1},
  };
  for (const Case& k : cases) {
    std::string source = k.head;
    source.reserve(k.links * k.link.size() + 8);
    for (int i = 0; i < k.links; ++i) source += k.link;
    source += k.tail;
    Compiled c(source, false);
    ASSERT_TRUE(c.result.ok()) << k.what << ": " << c.error();
    InstructionIter it(c.store.get(*c.result).code->instructions());
    DecodedInstruction d;
    int seen = 0;
    while (it.next(d) == InstructionIter::Step::Instruction) seen += d.op == k.repeated || d.op == k.fused;
    EXPECT_EQ(seen, k.links + k.extra) << k.what;
  }
}

TEST(Compiler, NamesDeepInBlocksFindTheirBindingsPlace) {
  // Twelve blocks put the name further from its binding than a short scope-chain walk goes, so
  // the scope ranges decide: a closure between binding and name moves the binding into the
  // environment, a plain block nesting leaves it in a slot, and a with body makes the read a
  // run-time lookup.
  const std::string open(12, '{'), close(12, '}');
  struct Case {
    std::string source;
    bool in_environment;
    const char* read;
  };
  const Case cases[] = {
      {"function f(){ let a = 1; " + open + " a; " + close + " }", false, nullptr},
      {"function f(){ let a = 1; " + open + " g(() => a); " + close + " }", true, "GetBindingAtSite(a, 0)"},
      {"function f(){ let a = 1; g(() => { " + open + " a; " + close + " }); }", true, "GetBindingAtSite(a, 0)"},
      {"function f(o){ let a = 1; g(() => { with (o) { " + open + " a; " + close + " } }); }", true,
       "ResolveBinding(a)"},
  };
  for (const Case& k : cases) {
    Compiled c(k.source);
    ASSERT_TRUE(c.result) << k.source << ": " << c.error();
    const std::string all = listings_depth_first(c.heap, c.store, *c.result);
    EXPECT_EQ(all.find("CreateMutableBinding(a)") != std::string::npos, k.in_environment) << k.source << "\n" << all;
    if (k.read) {
      EXPECT_NE(all.find(k.read), std::string::npos) << k.source << "\n" << all;
    }
  }
}

size_t count_of(const std::string& text, const std::string& word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
  return n;
}

TEST(Compiler, RepeatedBlockFunctionsMakeTheirBindingOnce) {
  // A name declared by more than one function of a block lives in the environment: its first
  // declaration creates and initialises the binding, the later ones assign it. A name declared
  // once keeps its slot.
  struct Case {
    std::string source;
    size_t creates, puts;
  };
  std::string many = "{";
  for (int i = 0; i < 3000; ++i) many += "function f" + std::to_string(i % 1000) + "(){}";
  many += "function g(){} }";
  const Case cases[] = {
      {"{ function a(){} function b(){} function a(){} function c(){} function b(){} }", 2, 2},
      {"{ function a(){} function a(){} function a(){} }", 1, 2},
      {"{ function a(){} function b(){} l: function a(){} }", 1, 1},
      {"{ function a(){} function b(){} }", 0, 0},
      {many, 1000, 2000},
  };
  for (const Case& k : cases) {
    Compiled c(k.source);
    ASSERT_TRUE(c.result) << k.source << ": " << c.error();
    const std::string lines = c.listing();
    EXPECT_EQ(count_of(lines, "CreateMutableBinding("), k.creates) << k.source.substr(0, 80);
    EXPECT_EQ(count_of(lines, "PutValue"), k.puts) << k.source.substr(0, 80);
  }
}

TEST(Compiler, SitesPastTheLastFallBackToRunTimeLookups) {
  std::string source;
  for (int i = 0; i < 65537; ++i) source += "x;";
  Compiled c(source, false);
  ASSERT_TRUE(c.result.ok()) << c.error();
  EXPECT_EQ(c.store.get(*c.result).code->sites().size(), 65536u);
  std::string lines = c.listing();
  EXPECT_NE(lines.find("GetGlobalAtSite(x, 65535)"), std::string::npos);
  EXPECT_NE(lines.find("ResolveBindingWithCache(x, 0)"), std::string::npos);
}

// A binding site's name is the identifier of the instructions that use it: the executable takes
// the names recorded while the code was appended, so every site instruction of every body is
// checked against its site's word (globals read, written, declared and tested; function locals
// in the environment, kept captures of loops, names that fuse with the instruction before).
TEST(Compiler, EverySiteIsNamedByTheIdentifierOfItsInstructions) {
  static const char* const kCases[] = {
      "a = b + c; b = a; typeof d; c += 1; e++;",
      "let x = 1; const y = x; class K {} x = y; typeof K;",
      "var v; function f(p) { var q = p; return function () { return q + p + v; }; }",
      "function g() { let s = 0; for (let i = 0; i < 3; i++) { s += i; (() => i)(); } return s; }",
      "function h(o) { with (o) { w = w + 1; } }",
      "if (undefinedName) { NaN; Infinity; undefined; longerGlobalName = longerGlobalName * 2; }",
  };
  for (const char* source : kCases) {
    Compiled c(source);
    ASSERT_TRUE(c.result.ok()) << source << ": " << c.error();
    size_t checked = 0;
    for (size_t e = 0; e < c.store.size(); ++e) {
      const ExecutableHeapData& record = c.store.get(Executable::from_id(static_cast<uint32_t>(e + 1)));
      const std::span<const uint8_t> ops = record.code->instructions();
      const std::span<const Value> constants = record.code->constants();
      const std::span<const BindingSite> sites = record.code->sites();
      for (size_t at = 0; at < ops.size();) {
        ASSERT_TRUE(is_defined_opcode(ops[at])) << source;
        const auto op = static_cast<Instruction>(ops[at]);
        const InstructionInfo& i = info(op);
        if (i.fields[0] == Field::Identifier && i.fields[1] == Field::Site) {
          const uint16_t identifier = read_u16(ops.data() + at + 1);
          const uint16_t site = read_u16(ops.data() + at + 3);
          ASSERT_LT(identifier, constants.size()) << source;
          ASSERT_LT(site, sites.size()) << source;
          EXPECT_EQ(sites[site].name, site_name_word(constants[identifier])) << source << ": " << name(op);
          ++checked;
        }
        at += length(op);
      }
    }
    EXPECT_GT(checked, 0u) << source;
  }
}

// An object literal takes the shape form only when its identifier keys are distinct, whether its
// keys are compared pairwise (a few) or sorted (many): a repeated key anywhere, first and last
// included, keeps the general form, whose later definition wins.
TEST(Compiler, ObjectLiteralShapesNeedDistinctKeys) {
  auto literal = [](int keys, int repeat_first_at) {
    std::string s = "({";
    for (int i = 0; i < keys; ++i) {
      const std::string key = i == repeat_first_at ? std::string("k0") : "k" + std::to_string(i);
      s += key + ": " + std::to_string(i) + ", ";
    }
    return s + "__proto__: null});";
  };
  struct Case {
    int keys;
    int repeat_first_at;  // -1: all distinct
    bool shaped;
  };
  static const Case kCases[] = {{1, -1, true},  {2, 1, false},  {16, -1, true}, {16, 15, false},
                                {17, -1, true}, {17, 16, false}, {40, -1, true}, {40, 39, false}};
  for (const Case& k : kCases) {
    const std::string source = literal(k.keys, k.repeat_first_at);
    Compiled c(source);
    ASSERT_TRUE(c.result.ok()) << source << ": " << c.error();
    EXPECT_EQ(c.listing().find("ObjectCreateWithShape") != std::string::npos, k.shaped) << source;
  }
}

// Once the constant table nears its end, a property name keeps the identifier form only when it
// already has a short index; a name first met there is loaded as a wide constant instead.
TEST(Compiler, PropertyNamesPastTheShortIndexesUseExpressionKeys) {
  std::string source;
  for (int i = 0; i < 70000; ++i) source += "o.p" + std::to_string(i) + ";";
  source += "o.p5; o.p69999; o.p5 = 1; o.p69999 = 1;";
  Compiled c(source, false);
  ASSERT_TRUE(c.result.ok()) << c.error();
  const std::string lines = c.listing();
  const std::string tail = lines.substr(lines.rfind("GetPropertyWithCache(p5, 5)"));
  const char* wanted[] = {"GetPropertyWithCache(p5, 5)", "StoreConstantWide(", "GetValueWithExpressionKey",
                          "PutPropertyWithCache(p5, 5)", "StoreConstantWide(", "EvaluatePropertyAccessWithExpressionKey",
                          "PutValue"};
  size_t at = 0;
  for (const char* w : wanted) {
    at = tail.find(w, at);
    ASSERT_NE(at, std::string::npos) << w << "\n" << tail;
  }
}

TEST(Compiler, RefusedConstructsCompileToAThrower) {
  Compiled c("{ using r = open(); }");
  ASSERT_TRUE(c.result.ok()) << c.error();
  EXPECT_EQ(c.listing(), "  0: StoreConstant(using declarations are not supported)\n  3: ThrowError(65535)\n");
}

// A regular-expression literal: one template object per literal, made at compile time (two
// literals of the same text are two templates), then the instruction that makes each
// evaluation's object from it. The parser refuses a bad pattern or flag before any compile.
TEST(Compiler, RegExpLiteralsLoadTheirTemplateAndInstantiateIt) {
  Compiled c("x = /a+b/gi; y = /a+b/gi;", false);
  ASSERT_TRUE(c.result.ok()) << c.error();
  EXPECT_EQ(c.listing(),
            "  0: StoreConstant(/a+b/gi)\n  3: InstantiateRegExpLiteral\n  4: ResolveGlobalAtSite(x, 0)\n"
            "  9: PutValueAtSite(x, 0)\n  14: StoreConstant(/a+b/gi)\n  17: InstantiateRegExpLiteral\n"
            "  18: ResolveGlobalAtSite(y, 1)\n  23: PutValueAtSite(y, 1)\n  28: Return\n");
  ASSERT_EQ(c.heap.kinds().reg_exps.size(), 2u);
  for (const RegExpRecord& r : c.heap.kinds().reg_exps) {
    EXPECT_EQ(c.heap.string_bytes(r.source), "a+b");
    EXPECT_EQ(r.flags, 0x03);
  }
  const struct {
    const char* source;
    const char* message;
  } bad[] = {
      {"x = /(/;", "Invalid regular expression: Unterminated capturing group"},
      {"x = /\\u{110000}/u;", "Invalid regular expression"},
      {"x = /a/gg;", "Flag g is mentioned twice in regular expression literal"},
      {"x = /a/q;", "Unexpected flag q in regular expression literal"},
  };
  for (const auto& b : bad) {
    Compiled e(b.source);
    ASSERT_FALSE(e.result.ok()) << b.source;
    EXPECT_FALSE(e.result.error().unbuilt) << b.source;
    EXPECT_NE(e.error().find(b.message), std::string::npos) << b.source << ": " << e.error();
  }
}


// The operand lists (the text between the parentheses) of every `form` instruction in the
// listings of `source`, in order.
std::vector<std::string> operand_lists(const std::string& source, const std::string& form) {
  Compiled c(source);
  EXPECT_TRUE(c.result) << source << ": " << c.error();
  std::vector<std::string> lists;
  if (!c.result) return lists;
  const std::string all = listings_depth_first(c.heap, c.store, *c.result);
  const std::string head = form + "(";
  for (size_t at = all.find(head); at != std::string::npos; at = all.find(head, at + 1)) {
    const size_t open = at + head.size();
    lists.push_back(all.substr(open, all.find(')', open) - open));
  }
  return lists;
}

// A pushing operator's word names its dead operands: only the answer of `+`, `-`, `*`, `/` or
// `%` (in parentheses too), never a binding, an assignment's value, a conditional, a comparison,
// `**`, a bitwise operator or a unary operator's answer, which may be a value held elsewhere.
// `slot OP right` flags a right operand that is such an answer, and nothing else.
TEST(Compiler, OperatorsNameOnlyArithmeticAnswersAsDeadOperands) {
  struct Case {
    const char* expression;  // inside `function f(a, b, c, d) { return g(...); }`
    const char* words;       // the pushing ApplyBinaryOperatorAndMove forms' index bits, in order
    const char* flags;       // the ApplyBinaryOperatorToIndexWithResult forms' flags, in order
  };
  const Case cases[] = {
      {"a * b + c * d + a", "0 3 1", ""},
      {"(a * b) + c + d", "0 1 1", ""},
      {"a + b + c + d", "0 1 1", ""},
      {"a % b - c + d", "0 1 1", ""},
      {"a / b * (c - d) + a", "0 3 1", ""},
      {"(t = a * b) + c + d", "0 1", ""},
      {"(a ? b * c : d) + c + d", "0 1", ""},
      {"(a * b < c) + c + d", "0 0 1", ""},
      {"a ** b + c + d", "0 1", ""},
      {"(a | b) + c + d", "0 0 1", ""},
      {"-(a * b) + c + d", "0 1", ""},
      {"(a, b * c) + c + d", "0 0 1", ""},
      {"a * (b * c + c)", "0", "push, 2"},
      {"a - (b + c), a / (b % c)", "", "push, 2 push, 2"},
      {"a * (t = b * c)", "", "push, 0"},
      {"a * (b ? b * c : c)", "", "push, 0"},
      {"a * -(b * c)", "", "push, 0"},
      {"a * (b | c)", "", "push, 0"},
      {"a * (b ** c)", "", "push, 0"},
  };
  for (const Case& k : cases) {
    const std::string source = std::string("function f(a, b, c, d) { return g(") + k.expression + "); }";
    std::string words, flags;
    for (const std::string& ops : operand_lists(source, "ApplyBinaryOperatorAndMove")) {
      const size_t push = ops.find(", push");
      if (push == std::string::npos) continue;
      const size_t comma = ops.find(", ");
      words += (words.empty() ? "" : " ") + ops.substr(comma + 2, push - comma - 2);
    }
    for (const std::string& ops : operand_lists(source, "ApplyBinaryOperatorToIndexWithResult")) {
      // The operator and slot, then the push flag if any and the dead-operand flag.
      const size_t second = ops.find(", ", ops.find(", ") + 2);
      flags += (flags.empty() ? "" : " ") + ops.substr(second + 2);
    }
    EXPECT_EQ(words, k.words) << source;
    EXPECT_EQ(flags, k.flags) << source;
  }
}

// A plain `+`, `-`, `*` or `/` whose answer goes to an element, a local or through a reference
// keeps its dead operands in ApplyBinaryOperatorReusingOperand: the word's slot when the answer
// goes to a slot (with kAnswerToSlot, 4, in the flags) and the dead-operand flags. A compound
// assignment's read value is never dead; no other operator takes the form.
TEST(Compiler, StoredOperatorAnswersKeepTheirDeadOperands) {
  struct Case {
    const char* statement;  // inside `function f(a, b, c, d) { var v, t, x = []; ...; return [x, v]; }`
    const char* forms;      // each ApplyBinaryOperatorReusingOperand's operands, in order
  };
  const Case cases[] = {
      {"x[a] = (a * b) / c", "ApplyDivisionBinaryOperator, 0, 1"},
      {"x[a] = (a + b) * (c - d)", "ApplyMultiplicationBinaryOperator, 0, 3"},
      {"v = (a * b) - c", "ApplySubtractionBinaryOperator, 4, 5"},
      {"v = d * ((a - b) / c)", "ApplyDivisionBinaryOperator, 0, 1"},
      {"x[a] += b * c", "ApplyAdditionBinaryOperator, 0, 2"},
      {"x[0] = (a * b) - c", "ApplySubtractionBinaryOperator, 0, 1"},
      {"x[a] = c / (a * b)", ""},
      {"x[a] = a / b", ""},
      {"x[a] = (t = a * b) / c", ""},
      {"x[a] = (a * b) ** c", ""},
      {"v = (a * b) | c", ""},
      {"x[a] = (a * b) % c", ""},
  };
  for (const Case& k : cases) {
    const std::string source = std::string("function f(a, b, c, d) { var v, t, x = []; ") + k.statement + "; return [x, v]; }";
    std::string forms;
    for (const std::string& ops : operand_lists(source, "ApplyBinaryOperatorReusingOperand"))
      forms += (forms.empty() ? "" : " ") + ops;
    EXPECT_EQ(forms, k.forms) << source;
  }
}

}  // namespace
}  // namespace vemla::bytecode
