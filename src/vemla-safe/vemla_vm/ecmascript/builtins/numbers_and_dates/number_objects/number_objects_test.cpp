// The Number constructor, predicates and prototype methods from script: each case's completion
// text, or its uncaught error as "Kind: message".
#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/script_cases_test_support.h"

namespace vemla {
namespace {

using Case = testing_support::ScriptCase;
// L turns several results into one expected string, and its R prints a negative zero as "-0". Text
// that a method has already made is passed through unchanged, so the "0" expected from
// (-0).toString(2) really is the method's own answer.
class NumberObjects : public testing_support::ScriptCases {};

// BigInt arguments are converted by value, and rounding is checked on both sides of a tie. 2^53 +
// 1 lies halfway between 2^53 and 2^53 + 2 and goes to the even 2^53, while 2^53 + 3 goes up to
// 2^53 + 4. At 2^117 neighbours are 2^65 apart, so 2^64 alone would be a tie and the final + 1n,
// in the lowest 64-bit digit, decides it upwards. 2^1024 - 2^970 is the tie between the largest
// finite Number and 2^1024 and gives Infinity; one less stays finite.
TEST_F(NumberObjects, Constructor) {
  const Case cases[] = {
      {"L(Number(), Number(undefined), Number(null), Number(''), Number(' 12 '), Number('0x1f'), Number(-0))",
       "0,NaN,0,0,12,31,-0"},
      {"Number(Symbol())", "TypeError: cannot convert symbol to number"},
      {"L(Number(10n), Number(-(2n ** 64n)), Number(2n ** 1100n), Number(-(2n ** 1100n)))",
       "10,-18446744073709552000,Infinity,-Infinity"},
      // Ties to even, and correct rounding across 64-bit digits.
      {"L(Number(2n ** 53n + 1n) === 2 ** 53, Number(2n ** 117n + 2n ** 64n + 1n) === 2 ** 117 + 2 ** 65,"
       " Number(2n ** 53n + 3n) === 2 ** 53 + 4, Number(2n ** 1024n - 2n ** 970n), Number(2n ** 1024n - 2n ** 970n - 1n))",
       "true,true,true,Infinity,1.7976931348623157e+308"},
      {"var n = new Number(5); L(typeof n, n.valueOf(), Object.getPrototypeOf(n) === Number.prototype, new Number(1n).valueOf())",
       "object,5,true,1"},
      {"class N extends Number {} var n = new N(7); L(n instanceof N, n + 1)", "true,8"},
      // A new target whose "prototype" is no object: the realm's %Number.prototype%.
      {"function F() {} F.prototype = 1; var n = Reflect.construct(Number, [3], F);"
       " L(Object.getPrototypeOf(n) === Number.prototype, n.valueOf())",
       "true,3"},
  };
  check(cases);
}

// The predicates convert nothing, so the strings '5', 'NaN' and '1' give false where the global
// isNaN and isFinite would convert first. The safe range ends at 2^53 - 1, hence false for 2^53
// itself. Half of MIN_VALUE is a tie between 0 and 5e-324 and rounds to the even 0.
TEST_F(NumberObjects, PredicatesAndConstants) {
  const Case cases[] = {
      {"L(Number.isInteger(5.0), Number.isInteger(-0), Number.isInteger(5.5), Number.isInteger(NaN),"
       " Number.isInteger(Infinity), Number.isInteger('5'))",
       "true,true,false,false,false,false"},
      {"L(Number.isSafeInteger(2 ** 53 - 1), Number.isSafeInteger(2 ** 53), Number.isSafeInteger(-0),"
       " Number.isSafeInteger(1.5), Number.isSafeInteger(-(2 ** 53 - 1)))",
       "true,false,true,false,true"},
      {"L(Number.isNaN(NaN), Number.isNaN('NaN'), Number.isFinite(1e308), Number.isFinite('1'), Number.isFinite(-Infinity))",
       "true,false,true,false,false"},
      {"L(Number.MIN_VALUE, Number.MIN_VALUE / 2, Number.EPSILON === 2 ** -52, Number.parseInt === parseInt,"
       " Number.parseFloat === parseFloat, Number.MAX_SAFE_INTEGER, Number.MAX_VALUE)",
       "5e-324,0,true,true,true,9007199254740991,1.7976931348623157e+308"},
  };
  check(cases);
}

// A BigInt wrapper is refused like a string or a plain object, while %Number.prototype% is itself
// a Number object holding 0. In the logging case, converting the argument before checking the
// receiver would give "fTypeError".
TEST_F(NumberObjects, ValueOfAndReceivers) {
  const Case cases[] = {
      {"Number.prototype.valueOf.call('1')", "TypeError: Not a Number"},
      {"Number.prototype.toFixed.call(Object(1n))", "TypeError: Not a Number"},
      {"Number.prototype.toString.call({}, 16)", "TypeError: Not a Number"},
      {"L(Number.prototype.valueOf.call(new Number(3)), Number.prototype.valueOf())", "3,0"},
      // The receiver is checked before the argument is converted.
      {"var log = ''; try { Number.prototype.toFixed.call('x', {valueOf() { log += 'f'; return 1; }}); } catch (e) { log += e.name; } log",
       "TypeError"},
  };
  check(cases);
}

// A radix is truncated before its range check, so 2.9 acts as 2 and 10.5 as 10, which must still
// print the exponent form of plain ToString. Other radices write no exponent: 5e-324 is 2^-1074,
// so its binary text is "0." and 1074 digits, 1076 characters. 2^60 is 32^12, a 1 followed by
// twelve zeros.
TEST_F(NumberObjects, ToStringWithRadix) {
  const Case cases[] = {
      {"L((255).toString(16), (-255).toString(2), (0.5).toString(2), (NaN).toString(2), (-0).toString(2))",
       "ff,-11111111,0.1,NaN,0"},
      {"(0.1).toString(3).slice(0, 18)", "0.0022002200220022"},
      {"L((1e21).toString(36).indexOf('e'), (1e21).toString(10), (1e21).toString('10'), (1e21).toString(10.5))",
       "-1,1e+21,1e+21,1e+21"},
      {"(10).toString(1)", "RangeError: radix must be an integer at least 2 and no greater than 36"},
      {"(10).toString(37)", "RangeError: radix must be an integer at least 2 and no greater than 36"},
      {"(10).toString(Infinity)", "RangeError: radix must be an integer at least 2 and no greater than 36"},
      {"L((10).toString(2.9), (5e-324).toString(2).length, (-Infinity).toString(16), (2 ** 60).toString(32))",
       "1010,1076,-Infinity,1000000000000"},
      {"L((1234.5).toLocaleString('de-DE'), (1e21).toLocaleString())", "1234.5,1e+21"},
  };
  check(cases);
}

TEST_F(NumberObjects, ToFixed) {
  const Case cases[] = {
      {"L((1.005).toFixed(2), (2.5).toFixed(0), (-2.5).toFixed(0), (0.5).toFixed(0), (1.45).toFixed(1))",
       "1.00,3,-3,1,1.4"},
      {"L((-0.0001).toFixed(2), (-0).toFixed(2), (1e21).toFixed(2), (-1e21).toFixed(2), (0).toFixed(100).length)",
       "-0.00,0.00,1e+21,-1e+21,102"},
      {"(1.23).toFixed(25)", "1.2299999999999999822364316"},
      {"(0.1).toFixed(100)",
       "0.1000000000000000055511151231257827021181583404541015625000000000000000000000000000000000000000000000"},
      {"L((123.456).toFixed(), (2 ** 53).toFixed(2), (1e20 + 0.5).toFixed(1), (0.000001).toFixed(7), (5e-324).toFixed(3))",
       "123,9007199254740992.00,100000000000000000000.0,0.0000010,0.000"},
      {"(1).toFixed(101)", "RangeError: Fraction digits count out of range"},
      {"(1).toFixed(-1)", "RangeError: Fraction digits count out of range"},
      {"L((NaN).toFixed(2), (Infinity).toFixed(), (-Infinity).toFixed(3))", "NaN,Infinity,-Infinity"},
      {"(NaN).toFixed(1000)", "RangeError: Fraction digits count out of range"},
  };
  check(cases);
}

// Unlike toFixed, a non-finite x is answered before the range check, so NaN accepts 1000 digits;
// the argument's valueOf still runs, as the last case shows. An absent count means as many digits
// as the value needs, which differs from 0: 1.23456e+2 against 1e+2. Rounding 9.99 to one fraction
// digit carries into the exponent and gives 1.0e+1.
TEST_F(NumberObjects, ToExponential) {
  const Case cases[] = {
      {"L((123.456).toExponential(), (-123.456).toExponential(), (123.456).toExponential(0), (1.25).toExponential(1))",
       "1.23456e+2,-1.23456e+2,1e+2,1.3e+0"},
      {"L((0.00015).toExponential(1), (0).toExponential(), (0).toExponential(2), (-0).toExponential())",
       "1.5e-4,0e+0,0.00e+0,0e+0"},
      {"L((NaN).toExponential(1000), (Infinity).toExponential(-5), (9.99).toExponential(1), (5e-324).toExponential())",
       "NaN,Infinity,1.0e+1,5e-324"},
      {"(1).toExponential(101)", "RangeError: Fraction digits count out of range"},
      {"L((1e21).toExponential(3), (123456789).toExponential(20), (1e-7).toExponential())",
       "1.000e+21,1.23456789000000000000e+8,1e-7"},
      {"var log = ''; (NaN).toExponential({valueOf() { log += 'v'; return 1; }}) + log", "NaNv"},
  };
  check(cases);
}

TEST_F(NumberObjects, ToPrecision) {
  const Case cases[] = {
      {"L((123.456).toPrecision(4), (0.000123).toPrecision(2), (0.0000001).toPrecision(2), (123456).toPrecision(2))",
       "123.5,0.00012,1.0e-7,1.2e+5"},
      {"L((99.9).toPrecision(2), (0).toPrecision(3), (1e-200).toPrecision(3), (5).toPrecision(), (-1.5).toPrecision(1))",
       "1.0e+2,0.00,1.00e-200,5,-2"},
      {"(1).toPrecision(0)", "RangeError: Precision out of range"},
      {"(1).toPrecision(101)", "RangeError: Precision out of range"},
      {"L((NaN).toPrecision(1000), (-Infinity).toPrecision(0), (123).toPrecision(3), (0.000001).toPrecision(1))",
       "NaN,-Infinity,123,0.000001"},
  };
  check(cases);
}

}  // namespace
}  // namespace vemla
