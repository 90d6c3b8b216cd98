// The BigInt function, asIntN, asUintN and %BigInt.prototype% from script: each case's
// completion text, or its uncaught error as "Kind: message".
#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/script_cases_test_support.h"

namespace vemla {
namespace {

using Case = testing_support::ScriptCase;
class BigIntObjects : public testing_support::ScriptCases {};

TEST_F(BigIntObjects, Conversion) {
  const Case cases[] = {
      {"BigInt(1.5)", "RangeError: Can't convert number to BigInt because it isn't an integer"},
      {"BigInt(NaN)", "RangeError: Can't convert number to BigInt because it isn't an integer"},
      {"BigInt(-Infinity)", "RangeError: Can't convert number to BigInt because it isn't an integer"},
      {"L(BigInt(-0), BigInt(2 ** 60), BigInt(1e20), BigInt(-(2 ** 55)), BigInt(Number.MAX_VALUE) === 2n ** 1024n - 2n ** 971n)",
       "0,1152921504606846976,100000000000000000000,-36028797018963968,true"},
      {"L(BigInt('0x10'), BigInt(true), BigInt(false), BigInt(' -12 '), BigInt({valueOf() { return 7; }}))", "16,1,0,-12,7"},
      {"BigInt(Symbol())", "TypeError: Cannot convert Symbol to BigInt"},
      {"BigInt(null)", "TypeError: Invalid primitive 'null'"},
      {"BigInt()", "TypeError: Invalid primitive 'undefined'"},
      {"new BigInt(1)", "TypeError: BigInt is not a constructor"},
      {"BigInt('1.5')", "SyntaxError: Cannot convert 1.5 to a BigInt"},
  };
  check(cases);
}

TEST_F(BigIntObjects, AsIntNAndAsUintN) {
  const Case cases[] = {
      {"L(BigInt.asIntN(8, 255n), BigInt.asUintN(8, -1n), BigInt.asIntN(64, 2n ** 63n), BigInt.asIntN(0, 5n))",
       "-1,255,-9223372036854775808,0"},
      {"L(BigInt.asUintN(64, -1n), BigInt.asIntN(1, 1n), BigInt.asIntN(65, 2n ** 64n), BigInt.asUintN(65, -1n))",
       "18446744073709551615,-1,-18446744073709551616,36893488147419103231"},
      {"L(BigInt.asIntN(200, -(2n ** 199n)), BigInt.asIntN(200, 2n ** 199n) === -(2n ** 199n),"
       " BigInt.asUintN(100, 2n ** 100n + 5n), BigInt.asIntN(3, 25n), BigInt.asUintN(3, -25n))",
       "-803469022129495137770981046170581301261101496891396417650688,true,5,1,7"},
      // ECMAScript for widths of 2^32 and more: the value when it fits, the size cap otherwise.
      {"L(BigInt.asIntN(2 ** 32, 1n), BigInt.asUintN(2 ** 32, 5n), BigInt.asIntN(2 ** 53 - 1, -3n))", "1,5,-3"},
      {"BigInt.asUintN(2 ** 32, -1n)", "RangeError: BigInt is too large to allocate"},
      {"BigInt.asUintN(2000000, -1n)", "RangeError: BigInt is too large to allocate"},
      {"var m = BigInt.asUintN(2 ** 20, -1n).toString(16); L(BigInt.asUintN(2000000, 5n), m.length, m.slice(0, 3) + m.slice(-3))",
       "5,262144,ffffff"},
      {"BigInt.asIntN(-1, 1n)", "RangeError: Index is out of range"},
      {"BigInt.asIntN(2 ** 53, 1n)", "RangeError: Index is out of range"},
      {"BigInt.asUintN(8, 1)", "TypeError: Cannot convert Number to BigInt"},
      {"var log = ''; try { BigInt.asIntN({valueOf() { log += 'b'; return -1; }}, {valueOf() { log += 'x'; return 1n; }}); }"
       " catch (e) { log += ':' + e.name; } log",
       "b:RangeError"},
  };
  check(cases);
}

TEST_F(BigIntObjects, Prototype) {
  const Case cases[] = {
      {"L((255n).toString(16), (-255n).toString(2), (10n).toString(16.9), (2n ** 64n).toString(36), (-(2n ** 70n)).toString(8))",
       "ff,-11111111,a,3w5e11264sgsg,-200000000000000000000000"},
      {"(10n).toString(37)", "RangeError: radix must be an integer at least 2 and no greater than 36"},
      {"(10n).toString(1)", "RangeError: radix must be an integer at least 2 and no greater than 36"},
      {"L(BigInt.prototype.valueOf.call(Object(3n)), (12n).toLocaleString('de'), (2n ** 100n).toString(),"
       " Object.prototype.toString.call(1n))",
       "3,12,1267650600228229401496703205376,[object BigInt]"},
      {"BigInt.prototype.toString.call(3)", "TypeError: Not a BigInt"},
      {"BigInt.prototype.valueOf.call({})", "TypeError: Not a BigInt"},
      {"Object.getOwnPropertyNames(BigInt.prototype).join()", "constructor,toLocaleString,toString,valueOf"},
  };
  check(cases);
}

// The quadratic text of a huge BigInt is charged before it runs: past the countdown the poll runs
// at once and a stop request ends the script there.
TEST_F(BigIntObjects, HugeTextsAreChargedFirst) {
  hooks.stop = true;
  // (A shift makes the huge value without a poll; a power would poll on its own.)
  EXPECT_EQ(run("var x = 1n << 1048575n; x > 0n ? 'made' : ''"), "made");
  EXPECT_EQ(run("(1n << 1048575n).toString(7)"), "Error: Script terminated: interrupted");
  EXPECT_EQ(run("(1n << 1048575n).toString()"), "Error: Script terminated: interrupted");
}

// Arithmetic on the largest operands polls the host as it goes (about every millisecond of digit
// work, so several times for the long ones), and a stop asked at its last poll ends the script
// there: the operation is abandoned, not finished first. Without a stop the results are the
// exact ones (digests checked).
TEST_F(BigIntObjects, LongArithmeticPollsAndStopsMidway) {
  ASSERT_EQ(run("var x = (1n << 1048575n) - 12345n; var y = (1n << 524287n) + 99n; var d = '7'.repeat(300000);"
                " 'made'"),
            "made");
  struct Case {
    const char* statement;
    const char* answer;
    uint64_t polls;  // at least this many polls in the statement
  };
  const Case cases[] = {
      {"var t = x.toString(); t.length + ':' + t.slice(0, 6) + t.slice(-6)", "315653:337057777223", 8},
      {"var t = x.toString(7); t.length + ':' + t.slice(0, 6) + t.slice(-6)", "373510:623640403114", 8},
      {"var q = BigInt(d); (q % 1000003n) + ':' + (q > x)", "302665:false", 4},
      {"var q = y * y; '' + q % 1000003n", "977529", 1},
      // The largest division is a few milliseconds of work: it may end before its first poll.
      {"var q = x / y; '' + q % 1000003n", "366870", 0},
      {"var q = x % (y * y >> 262144n); '' + q % 1000003n", "232515", 1},
      {"var q = 3n ** 600000n; '' + q % 1000003n", "66968", 3},
  };
  for (const Case& c : cases) {
    hooks.checks = 0;
    hooks.stop_at = 0;
    agent.poll_countdown = Agent::kPollInterval;
    // No collection runs in the statement: the polls counted are the arithmetic's own (a
    // collection asks the host too, at a point after the work where a stop ends nothing).
    agent.collection_budget = UINT64_MAX;
    EXPECT_EQ(run(c.statement), c.answer) << c.statement;
    const uint64_t polls = hooks.checks;
    EXPECT_GE(polls, c.polls) << c.statement;
    if (polls == 0) continue;
    // The same statement with a stop at its last poll.
    hooks.checks = 0;
    hooks.stop_at = polls;
    agent.termination = TerminationReason::None;
    agent.poll_countdown = Agent::kPollInterval;
    agent.collection_budget = UINT64_MAX;
    EXPECT_EQ(run(c.statement), "Error: Script terminated: interrupted") << c.statement;
    hooks.stop_at = 0;
    agent.termination = TerminationReason::None;
  }
}

}  // namespace
}  // namespace vemla
