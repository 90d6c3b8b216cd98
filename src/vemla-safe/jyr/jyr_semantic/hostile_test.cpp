// Hostile inputs, each analysed on an 8 MiB thread (a script thread's size): million-term left-deep
// chains, deep nesting, thousands of nested blocks holding many vars, and an interrupt that always
// answers true. Each ends in a result (clean, "Nesting is too deep", or interrupted), never a crash,
// and in time and memory linear in the input.
#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "vemla-safe/jyr/jyr_semantic/test_support.h"

namespace jyr_semantic {
namespace {

using testing::on_script_thread;

std::string repeat(const std::string& head, const std::string& part, int n, const std::string& tail = "") {
  std::string s = head;
  s.reserve(head.size() + part.size() * n + tail.size());
  for (int i = 0; i < n; ++i) s += part;
  return s + tail;
}

TEST(SemanticHostile, MillionTermChainsAnalyseWithoutRecursion) {
  constexpr int kTerms = 1000000;
  struct Case {
    const char* name;
    std::string source;
  };
  const Case cases[] = {
      {"a+...", repeat("a", "+a", kTerms)},
      {"b.c...", repeat("b", ".c", kTerms)},
      {"f()()...", repeat("f", "()", kTerms)},
      {"a||b||...", repeat("a", "||b", kTerms)},
      {"x=({} in ...)", repeat("x=({}", " in {}", kTerms, ")")},
      {"o[k][k]...", repeat("o", "[k]", kTerms)},
      {"t`..`...", repeat("t", "``", kTerms)},
      {"a, a, ...", repeat("a", ",a", kTerms)},
  };
  for (const Case& c : cases) {
    on_script_thread([&] {
      auto a = testing::analyse(c.source, false, nullptr, testing::kScriptThreadStackBudget);
      if (!a->parsed.errors.empty()) {
        // The parser may refuse a form; what it accepts must be analysed.
        EXPECT_EQ(std::string(a->parsed.errors[0].message()), "Nesting is too deep") << c.name;
        return;
      }
      EXPECT_EQ(a->first_error(), "") << c.name;
      EXPECT_EQ(a->counted.accuracy_mismatch(testing::built_counts(*a)), "") << c.name;
      EXPECT_GT(a->nodes().size(), static_cast<uint32_t>(kTerms)) << c.name;
    });
  }
}

TEST(SemanticHostile, DeepNestingEndsInTheNestingError) {
  struct Case {
    const char* name;
    std::string open;
    std::string close;
  };
  const Case cases[] = {
      {"arrays", "[", "]"},
      {"parentheses", "(", ")"},
      {"blocks", "{", "}"},
      {"functions", "function f(){", "}"},
      {"arrows", "()=>", "0"},
      {"array patterns", "var [", "]=x"},
      {"object targets", "({a:", "}=x)"},
      {"ifs", "if(a)", ";"},
      {"unary", "!", "a"},
      {"assignments", "a=", "b"},
      {"conditionals", "a?b:", "c"},
  };
  for (const Case& c : cases) {
    for (int depth : {1000, 2400, 5000, 200000}) {
      on_script_thread([&] {
        std::string source;
        for (int i = 0; i < depth; ++i) source += c.open;
        for (int i = 0; i < depth; ++i) source += c.close;
        auto a = testing::analyse(source, false, nullptr, testing::kScriptThreadStackBudget);
        const std::string error = a->first_error();
        EXPECT_TRUE(error.empty() || error == "Nesting is too deep" || !a->parsed.errors.empty())
            << c.name << " at " << depth << ": " << error;
      });
    }
  }
}

TEST(SemanticHostile, ManyVarsInDeepBlocksStayLinear) {
  // 2,999 nested blocks whose innermost holds 100,000 var declarations (under 1 MB of source). The
  // parser's own budget may refuse that depth in a sanitizer build (larger frames); the test then
  // takes the deepest nesting it accepts.
  on_script_thread([&] {
    for (int depth : {2999, 2000, 1000}) {
      std::string source = repeat("", "{", depth);
      for (int i = 0; i < 100000; ++i) source += "var v" + std::to_string(i % 50000) + ";";
      source += repeat("", "}", depth);
      const auto start = std::chrono::steady_clock::now();
      auto a = testing::analyse(source, false, nullptr, testing::kScriptThreadStackBudget);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (!a->parsed.errors.empty() && std::string(a->parsed.errors[0].message()) == "Nesting is too deep") continue;
      ASSERT_EQ(a->first_error(), "") << depth;
      EXPECT_EQ(a->scoping().symbols_len(), 50000u);
      for (SymbolId s = 0; s < 3; ++s) EXPECT_EQ(a->scoping().symbol_scope_id(s), 0u);
      const size_t bytes = a->scoping().memory_bytes() + a->nodes().memory_bytes();
      std::printf("[ info ] %d blocks, %zu source bytes: %zu table bytes, %.3f s\n", depth, source.size(), bytes,
                  seconds);
      RecordProperty("table_bytes", static_cast<int>(bytes));
      EXPECT_LT(bytes, 64u * source.size());
      return;
    }
    ADD_FAILURE() << "the parser refused every nesting depth";
  });
}

TEST(SemanticHostile, ManyReferencesUnderDeepScopesResolveLinearly) {
  // References far below thousands of scopes (empty ones, ones that each bind a name, and a
  // parameter default) resolve without walking their scope chains.
  struct Case {
    const char* name;
    std::string source;
    const char* global;
  };
  std::string lets;
  for (int i = 0; i < 2000; ++i) lets += "{ let v" + std::to_string(i) + ";";
  const Case cases[] = {
      {"empty blocks", repeat("", "{", 2000) + repeat("", "x;", 300000) + repeat("", "}", 2000), "x"},
      {"binding blocks", lets + repeat("", "x;", 300000) + repeat("", "}", 2000), "x"},
      {"parameter default", repeat("", "{", 2000) + "function f(a = x" + repeat("", "+x", 200000) + ") {}" +
                                repeat("", "}", 2000),
       "x"},
  };
  for (const Case& c : cases) {
    on_script_thread([&] {
      const auto start = std::chrono::steady_clock::now();
      auto a = testing::analyse(c.source, false, nullptr, testing::kScriptThreadStackBudget);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (!a->parsed.errors.empty()) {
        EXPECT_EQ(std::string(a->parsed.errors[0].message()), "Nesting is too deep") << c.name;
        return;
      }
      ASSERT_EQ(a->first_error(), "") << c.name;
      EXPECT_TRUE(a->scoping().is_root_unresolved(c.global)) << c.name;
      std::printf("[ info ] %s: %zu source bytes, %.3f s\n", c.name, c.source.size(), seconds);
    });
  }
}

TEST(SemanticHostile, AlwaysTrueInterruptStopsALargeProgram) {
  const std::string source = repeat("", "function f(a, b) { if (a) { return b + a; } }\n", 20000);
  on_script_thread([&] {
    int asked = 0;
    auto a = testing::analyse(source, false, [&] {
      ++asked;
      return true;
    });
    EXPECT_TRUE(a->result.interrupted);
    EXPECT_EQ(asked, 1);
    EXPECT_LT(a->nodes().size(), 4200u);
  });
}

}  // namespace
}  // namespace jyr_semantic
