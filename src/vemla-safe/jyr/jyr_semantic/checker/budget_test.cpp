// The work budget of the early-error checks: hostile inputs that would make a check quadratic are
// analysed in work linear in their size, and the quadratic closest-name search is charged to the
// budget so that the interrupt check (the deadline) stops it.
#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <functional>
#include <string>

#include "vemla-safe/jyr/jyr_semantic/test_support.h"

namespace jyr_semantic {
namespace {

using testing::on_script_thread;

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Polls of a run that is never stopped: one per 4096 nodes plus one per 4096 units of check work.
TEST(CheckBudget, HundredKilobyteUndefinedLabelCostsNoEditDistance) {
  const std::string name(100 * 1024, 'a');
  const std::string other = std::string(100 * 1024 - 1, 'a') + "b";
  const std::string source = other + ": { " + other + ": ; break " + name + "; }";
  int polls = 0;
  const auto start = std::chrono::steady_clock::now();
  auto a = testing::analyse(source, false, [&] {
    ++polls;
    return false;
  });
  ASSERT_FALSE(a->result.errors.empty());
  EXPECT_EQ(std::string(a->result.errors[0].message()), "Label `" + other + "` has already been declared");
  EXPECT_EQ(std::string(a->result.errors[1].message()), "Use of undefined label");
  EXPECT_FALSE(a->result.errors[1].help());  // names that long are never suggested
  EXPECT_LE(polls, 2);
  EXPECT_LT(seconds_since(start), 1.0);
}

TEST(CheckBudget, UndefinedExportsReachTheInterrupt) {
  // 10^5 declared names of one length and 10^5 undefined exports of that length: every export
  // would compare itself with every name. The charges bring the interrupt check round.
  constexpr int kNames = 100000;
  std::string source;
  for (int i = 0; i < kNames; ++i) source += "let v" + std::to_string(1000000 + i) + ";";
  for (int i = 0; i < kNames; ++i) source += "export { u" + std::to_string(1000000 + i) + " };";
  on_script_thread([&] {
    int polls = 0;
    const auto start = std::chrono::steady_clock::now();
    auto a = testing::analyse(source, true, [&] { return ++polls > 200; });
    const double seconds = seconds_since(start);
    EXPECT_TRUE(a->result.interrupted);
    EXPECT_EQ(polls, 201);
    EXPECT_LT(seconds, 5.0);
    std::printf("[ info ] %d undefined exports: interrupted after %d polls, %.3f s\n", kNames, polls, seconds);
  });
}

TEST(CheckBudget, SuggestionsStopOnceTheirAllowanceIsSpent) {
  // Without a deadline the same program still ends soon: suggestions (help texts only) stop once
  // the analysis has spent its allowance on them.
  constexpr int kNames = 100000;
  std::string source;
  for (int i = 0; i < kNames; ++i) source += "let v" + std::to_string(1000000 + i) + ";";
  for (int i = 0; i < kNames; ++i) source += "export { u" + std::to_string(1000000 + i) + " };";
  on_script_thread([&] {
    const auto start = std::chrono::steady_clock::now();
    auto a = testing::analyse(source, true);
    const double seconds = seconds_since(start);
    ASSERT_EQ(a->result.errors.size(), static_cast<size_t>(kNames));
    EXPECT_TRUE(a->result.errors.front().help());
    EXPECT_FALSE(a->result.errors.back().help());
    EXPECT_LT(seconds, 10.0);
    std::printf("[ info ] %d undefined exports without a deadline: %.3f s\n", kNames, seconds);
  });
}

TEST(CheckBudget, StrictArgumentsChainIsLinear) {
  // Each `arguments` reference is checked against the context stack, not by climbing the chain.
  constexpr int kTerms = 1000000;
  std::string source = "'use strict'; arguments";
  source.reserve(source.size() + 12 * kTerms);
  for (int i = 0; i < kTerms; ++i) source += "+arguments";
  on_script_thread([&] {
    int polls = 0;
    const auto start = std::chrono::steady_clock::now();
    auto a = testing::analyse(source, false, [&] {
      ++polls;
      return false;
    }, testing::kScriptThreadStackBudget);
    const double seconds = seconds_since(start);
    ASSERT_EQ(a->first_error(), "");
    EXPECT_LE(polls, static_cast<int>(a->nodes().size() / 4096 + 2));
    std::printf("[ info ] %d-term strict arguments chain: %d polls, %.3f s\n", kTerms, polls, seconds);
    // And an interrupt stops it part way.
    int asked = 0;
    auto stopped = testing::analyse(source, false, [&] { return ++asked == 10; }, testing::kScriptThreadStackBudget);
    EXPECT_TRUE(stopped->result.interrupted);
    EXPECT_EQ(asked, 10);
  });
}

TEST(CheckBudget, ArgumentsInDeepFieldInitializerChain) {
  // `arguments` deep inside a chain in a class field: the innermost receiver answers at once.
  constexpr int kTerms = 300000;
  std::string source = "class C { x = a";
  for (int i = 0; i < kTerms; ++i) source += ".b";
  source += " + arguments; }";
  on_script_thread([&] {
    auto a = testing::analyse(source, false, nullptr, testing::kScriptThreadStackBudget);
    EXPECT_EQ(a->first_error(), "'arguments' is not allowed in class field initializer");
  });
}

}  // namespace
}  // namespace jyr_semantic
