// Array callback loops run as frames of the calling loop, through the harness: the answers equal
// the built-ins' own (inline calls off), a stop at any poll ends the loop and everything around
// it, an endless callback and a loop over holes alone reach the poll, and an agent stopped inside
// a loop runs the same program whole afterwards.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/testing/harness.h"

namespace vemla::bytecode {
namespace {

std::string run_with(const char* source, bool inline_calls) {
  testing::HarnessOptions options;
  options.tiers.inline_calls = inline_calls;
  return testing::run_script(source, options);
}

TEST(BuiltinLoops, AnswerAsTheBuiltIns) {
  struct Case {
    const char* source;
    const char* answer;
  };
  const Case cases[] = {
      {"[1, 2, 3].map(function (v, i, o) { return v * 10 + i + (o.length === 3); }).join()", "\"11,22,33\""},
      {"[1, , 3].filter(function (v) { return true; }).length + ',' + [1, , 3].map(function (v) { return v; }).length",
       "\"2,3\""},
      {"[4, 5].reduce(function (a, v, i, o) { return a + v + i + o.length; })", "12"},
      {"[4, 5].reduceRight(function (a, v) { return a + '' + v; }, 'x')", "\"x54\""},
      {"[1, 2, 3].findLast(function (v) { return v < 3; }) + ',' + [1, 2].findLastIndex(function (v) { return v > 5; })",
       "\"2,-1\""},
      {"[, 1].find(function (v) { return v === undefined; }) + ',' + [, 1].findIndex(function (v) { return v === undefined; })",
       "\"undefined,0\""},
      // A throw mid-loop leaves nothing behind for the caller's next loop.
      {"var n = 0; for (var i = 0; i < 5000; i++) { try { [1, 2, 3].some(function (v) { if (v == 2) throw v; }); } "
       "catch (e) { n += e; } } n + [1, 2].map(function (v) { return v; }).length",
       "10002"},
      // Thrown by the step between calls (a getter on the chain), after some calls.
      {"var a = [1, , 3]; Object.defineProperty(Array.prototype, 1, { get: function () { throw 'hole'; }, "
       "configurable: true }); var seen = ''; try { a.forEach(function (v) { seen += v; }); } catch (e) { seen += e; } "
       "delete Array.prototype[1]; seen",
       "\"1hole\""},
      // The sloppy this of a primitive is a new wrapper per call; the loop's own frame is reused.
      {"var w = [1, 2].map(function () { return this; }, 7); (w[0] === w[1]) + ',' + (w[0] == 7)", "\"false,true\""},
      {"var fs = [1, 2].map(function (v) { let k = v; return () => k; }); fs[0]() + fs[1]()", "3"},
      {"function f(x) { return [x].map(f); } try { f(1); } catch (e) { e.constructor.name + ': ' + e.message }",
       "\"RangeError: Maximum call stack size exceeded\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run_with(c.source, true), c.answer) << c.source;
    EXPECT_EQ(run_with(c.source, false), c.answer) << "inline calls off: " << c.source;
  }
}

// A stop at any poll of a program of nested loops ends the run with the termination error: no
// catch sees it, and nothing after it runs.
TEST(BuiltinLoops, EveryPollIndexStops) {
  const char* program =
      "var r = 'done', n = 0; try { [1, 2, 3, 4].forEach(function (x) { try { n += [x, x, x].map(function (v) { "
      "for (var i = 0; i < 300; i++) n++; return v; }).reduce(function (a, b) { return a + b; }); } catch (e) { "
      "r = 'callback caught'; } }); } catch (e) { r = 'caught'; } r + n";
  testing::Harness plain;
  const std::string answer = plain.run(program);
  ASSERT_EQ(answer, "\"done30\"");
  const uint64_t polls = plain.polls();
  ASSERT_GT(polls, 2u);
  for (uint64_t stop = 1; stop <= polls; ++stop) {
    testing::HarnessOptions options;
    options.interrupt_after_polls = stop;
    testing::Harness h(options);
    EXPECT_EQ(h.run(program), "Uncaught Error: Script terminated: interrupted") << "stop at poll " << stop;
    // No catch ran; the same agent runs the program whole once the host lets it.
    h.cancel_interrupt();
    EXPECT_EQ(h.run("r"), "\"done\"") << "stop at poll " << stop;
    EXPECT_EQ(h.run(program), answer) << "after a stop at poll " << stop;
  }
}

TEST(BuiltinLoops, EndlessCallbackAndHoleWalksReachThePoll) {
  testing::HarnessOptions options;
  options.interrupt_after_polls = 3;
  EXPECT_EQ(testing::run_script("[1, 2].forEach(function () { for (;;) {} }); 'after'", options),
            "Uncaught Error: Script terminated: interrupted");
  EXPECT_EQ(testing::run_script("[1, 2].reduce(function (a) { while (true) a++; }, 0)", options),
            "Uncaught Error: Script terminated: interrupted");
  // A loop over holes runs no bytecode: its own steps check the host.
  uint64_t checks = 0;
  testing::HarnessOptions counting;
  counting.on_interrupt_check = [&] { ++checks; };
  EXPECT_EQ(testing::run_script("var a = new Array(1 << 20); a.forEach(function () {}); a.some(function () {})",
                                counting),
            "false");
  EXPECT_GE(checks, 2u * (1u << 20) / Agent::kPollInterval);
}

}  // namespace
}  // namespace vemla::bytecode
