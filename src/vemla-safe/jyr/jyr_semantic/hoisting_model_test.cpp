// The var-hoisting bookkeeping against a brute-force model. The builder keeps one entry per
// (var scope, name) with the highest scope a var of the name came from; the model keeps what that
// entry stands for literally: every block a var passed through gets the name in a set of its own,
// and every declaration looks through the sets of every scope it passes. Random programs of nested
// blocks and functions declaring var and let names must get the same first redeclaration (at the
// same declaration) from both, and an accepted program must bind every var in its var scope.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "vemla-safe/jyr/jyr_semantic/test_support.h"

namespace jyr_semantic {
namespace {

struct ModelScope {
  ModelScope* parent = nullptr;
  bool var_scope = false;
  std::map<char, bool> bindings;  // name -> is a var
  std::set<char> hoisted;         // names a var carried out of this block
};

class Generator {
 public:
  explicit Generator(uint32_t seed) : rng_(seed) {}

  // Emits a program and runs the model over it as it goes; answers the source.
  std::string program() {
    source_.clear();
    scopes_.clear();
    first_error_ = -1;
    ModelScope* top = make_scope(nullptr, true);
    body(top, 0);
    return source_;
  }
  // The offset of the name of the first declaration the model reports, or -1.
  int first_error() const { return first_error_; }

 private:
  ModelScope* make_scope(ModelScope* parent, bool var_scope) {
    scopes_.push_back(std::make_unique<ModelScope>());
    ModelScope* s = scopes_.back().get();
    s->parent = parent;
    s->var_scope = var_scope;
    return s;
  }

  void body(ModelScope* scope, int depth) {
    const int count = 1 + static_cast<int>(rng_() % 4);
    for (int i = 0; i < count; ++i) statement(scope, depth);
  }

  void statement(ModelScope* scope, int depth) {
    const char name = static_cast<char>('a' + rng_() % 3);
    switch (rng_() % (depth < 4 ? 5 : 2)) {
      case 0: declare_var(scope, name); break;
      case 1: declare_let(scope, name); break;
      case 2:
      case 3: {
        source_ += "{ ";
        body(make_scope(scope, false), depth + 1);
        source_ += "} ";
        break;
      }
      default: {
        source_ += "function g() { ";
        body(make_scope(scope, true), depth + 1);
        source_ += "} ";
        break;
      }
    }
  }

  void report(int offset) {
    if (first_error_ < 0) first_error_ = offset;
  }

  void declare_let(ModelScope* scope, char name) {
    source_ += "let ";
    const int offset = static_cast<int>(source_.size());
    source_ += std::string(1, name) + "; ";
    if (scope->bindings.count(name) || scope->hoisted.count(name)) {
      report(offset);
      return;
    }
    scope->bindings[name] = false;
  }

  void declare_var(ModelScope* scope, char name) {
    source_ += "var ";
    const int offset = static_cast<int>(source_.size());
    source_ += std::string(1, name) + "; ";
    std::vector<ModelScope*> between;
    ModelScope* target = scope;
    while (!target->var_scope) {
      between.push_back(target);
      target = target->parent;
    }
    bool found = false;
    for (ModelScope* s : between) {
      auto it = s->bindings.find(name);
      if (it != s->bindings.end()) {
        if (!it->second) report(offset);
        found = true;
        break;
      }
      if (s->hoisted.count(name)) {
        found = true;
        break;
      }
    }
    if (!found) {
      auto it = target->bindings.find(name);
      if (it != target->bindings.end() && !it->second) report(offset);
      if (it == target->bindings.end()) target->bindings[name] = true;
    }
    for (ModelScope* s : between) s->hoisted.insert(name);
  }

  std::mt19937 rng_;
  std::string source_;
  std::vector<std::unique_ptr<ModelScope>> scopes_;
  int first_error_ = -1;
};

TEST(SemanticHoistingModel, FirstRedeclarationMatchesTheBruteForceModel) {
  Generator gen(20261216);
  int rejected = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string source = gen.program();
    auto a = testing::analyse(source);
    ASSERT_TRUE(a->parsed.errors.empty()) << source;
    int ours = -1;
    if (!a->result.errors.empty()) {
      const auto& labels = a->result.errors[0].labels();
      ASSERT_TRUE(labels && labels->size() == 2) << source;
      ours = static_cast<int>((*labels)[1].offset);
      ++rejected;
    }
    ASSERT_EQ(ours, gen.first_error()) << source;
    if (ours < 0) {
      for (SymbolId s = 0; s < a->scoping().symbols_len(); ++s) {
        if (a->scoping().symbol_flags(s) & jyr_syntax::symbol_flags::FunctionScopedVariable) {
          EXPECT_TRUE(a->scoping().scope_flags(a->scoping().symbol_scope_id(s)) & jyr_syntax::scope_flags::Var)
              << source;
        }
      }
    }
  }
  // The programs exercise both outcomes.
  EXPECT_GT(rejected, 300);
  EXPECT_LT(rejected, 2700);
}

}  // namespace
}  // namespace jyr_semantic
