// The Math object from script: each case's completion text, or its uncaught error as
// "Kind: message". R(x) prints a number with its zero's sign ("-0").
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/script_cases_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/math_object/math_object.h"

namespace vemla {
namespace {

using Case = testing_support::ScriptCase;
// The fixture supplies the agent, the stop hooks, and run and check for scripts. In the cases, L
// joins its arguments with commas and, as the expected texts show, prints a negative zero as -0.
class MathObject : public testing_support::ScriptCases {};

// The names come back in creation order, so this list also pins the order in which the properties
// are defined, with sumPrecise last. getOwnPropertyNames leaves out symbols, hence the separate
// cases for Symbol.toStringTag. The constants are fully locked, while the functions can be
// replaced and deleted. The length of max and hypot is 2 although they take any number of
// arguments.
TEST_F(MathObject, PropertyTable) {
  const Case cases[] = {
      {"Object.getOwnPropertyNames(Math).join()",
       "E,LN10,LN2,LOG10E,LOG2E,PI,SQRT1_2,SQRT2,abs,acos,acosh,asin,asinh,atan,atanh,atan2,cbrt,ceil,clz32,cos,"
       "cosh,exp,expm1,floor,fround,hypot,imul,log,log1p,log10,log2,max,min,pow,random,round,sign,sin,sinh,sqrt,"
       "tan,tanh,trunc,sumPrecise"},
      {"Math[Symbol.toStringTag]", "Math"},
      {"var d = Object.getOwnPropertyDescriptor(Math, 'PI'); L(d.writable, d.enumerable, d.configurable)",
       "false,false,false"},
      {"var d = Object.getOwnPropertyDescriptor(Math, 'abs'); L(d.writable, d.enumerable, d.configurable)",
       "true,false,true"},
      {"var d = Object.getOwnPropertyDescriptor(Math, Symbol.toStringTag); L(d.writable, d.enumerable, d.configurable)",
       "false,false,true"},
      {"L(Math.random.length, Math.max.length, Math.hypot.length, Math.atan2.length, Math.sumPrecise.length)",
       "0,2,2,2,1"},
      {"L(Math.E, Math.PI, Math.SQRT1_2, Math.LN2)", "2.718281828459045,3.141592653589793,0.7071067811865476,0.6931471805599453"},
  };
  check(cases);
}

// Besides the special values, these cases pin the conversion rules. A missing argument is
// undefined and so becomes NaN, while null becomes 0. The object whose valueOf throws is passed
// second and must not be touched. Symbols and BigInts raise a TypeError instead of becoming NaN. 2
// ** 128 is past the largest float, so fround gives Infinity.
TEST_F(MathObject, OneArgumentSpecialCases) {
  const Case cases[] = {
      {"L(Math.abs(), Math.abs(-0), Math.sin(-0), Math.tan(-0), Math.cos(-0), Math.sin(Infinity))", "NaN,0,-0,-0,1,NaN"},
      // abs of an Integer, an inline and a heap double of both signs, NaN and the infinities.
      {"L(Math.abs(-9007199254740991), Math.abs(9007199254740991), Math.abs(-0.5), Math.abs(0.1), Math.abs(-0.1), "
       "Math.abs(NaN), Math.abs(-Infinity), Math.abs(Infinity), Math.abs(-5e-324), R(Math.abs(-0.0 * 1)))",
       "9007199254740991,9007199254740991,0.5,0.1,0.1,NaN,Infinity,Infinity,5e-324,0"},
      {"L(Math.exp(-Infinity), Math.expm1(-0), Math.expm1(-Infinity), Math.log(1), Math.log(-0), Math.log(-1))",
       "0,-0,-1,0,-Infinity,NaN"},
      {"L(Math.log1p(-1), Math.log10(1), Math.log2(8), Math.log2(-0), Math.log10(-1))", "-Infinity,0,3,-Infinity,NaN"},
      {"L(Math.atan(Infinity) === Math.PI / 2, Math.atanh(1), Math.atanh(-1.5), Math.atanh(-0), Math.acosh(1), Math.acosh(0.5))",
       "true,Infinity,NaN,-0,0,NaN"},
      {"L(Math.asin(1.5), Math.asin(-0), Math.asinh(-0), Math.cbrt(-8), Math.cosh(-Infinity), Math.tanh(-Infinity))",
       "NaN,-0,-0,-2,Infinity,-1"},
      {"L(Math.ceil(-0.5), Math.floor(-0), Math.floor(0.5), Math.floor(-0.5), Math.trunc(-0.9), Math.trunc(0.9))",
       "-0,-0,0,-1,-0,0"},
      {"L(Math.sqrt(-0), Math.sqrt(-Infinity), Math.sqrt(2), Math.sqrt(-1))", "-0,NaN,1.4142135623730951,NaN"},
      {"L(Math.fround(5.5), Math.fround(5.05), Math.fround(2 ** 128), Math.fround(NaN), Math.fround(-0))",
       "5.5,5.050000190734863,Infinity,NaN,-0"},
      {"var o = {valueOf() { throw new Error('no'); }}; L(Math.abs(1, o), Math.floor(2, o))", "1,2"},
      {"Math.cos(Symbol())", "TypeError: cannot convert symbol to number"},
      {"Math.cos(1n)", "TypeError: cannot convert bigint to number"},
      {"L(Math.floor('2.5'), Math.ceil(null), Math.abs('-3'), Math.trunc({valueOf() { return -4.5; }}))", "2,0,3,-4"},
  };
  check(cases);
}

// Lists of Numbers alone are folded in place by extreme_of_numbers; one string, boolean or object
// sends the whole list through to_doubles, so both routes need cases.
TEST_F(MathObject, MaxAndMin) {
  // A NaN may not end the walk early: the valueOf after it must still run, and its RangeError wins
  // over the NaN answer. In the logging case max converts a, b and c from left to right, while min
  // stops at b, which logs before it throws, so c is never converted and the result is abc:ab.
  const Case cases[] = {
      {"L(Math.max(), Math.min(), Math.max(1, 2, 3), Math.max(1.5, 2), Math.max(2.5, 2))", "-Infinity,Infinity,3,2,2.5"},
      {"L(Math.max(0, -0), Math.max(-0, 0), Math.min(0, -0), Math.min(-0, 0), Math.max(-0, -0))", "0,0,-0,-0,-0"},
      // Doubles among the arguments: the winner itself is the answer.
      {"L(Math.max(-Infinity, -Infinity), Math.min(Infinity, Infinity), Math.max(1, 2.5, 2), Math.min(1.5, 2, 0.5),"
       " Math.max(0.5, NaN), Math.min(NaN, 0.5), 1 / Math.min(-0, 0.5), 1 / Math.max(-0, -0.5), Math.max(-0.5, -0.25))",
       "-Infinity,Infinity,2.5,0.5,NaN,NaN,-Infinity,-Infinity,-0.25"},
      {"L(Math.max(1, '3'), Math.min(NaN, 1), Math.max(1, NaN, 3), Math.min(true, 2))", "3,NaN,NaN,1"},
      {"try { Math.max(NaN, {valueOf() { throw new RangeError('later'); }}); } catch (e) { e.name + ':' + e.message }",
       "RangeError:later"},
      {"Math.max(1, Symbol())", "TypeError: cannot convert symbol to number"},
      {"var log = ''; function o(n, t) { return {valueOf() { log += n; if (t) throw 0; return 1; }}; }"
       " Math.max(o('a'), o('b'), o('c')); var first = log; log = '';"
       " try { Math.min(o('a'), o('b', true), o('c')); } catch (e) {} first + ':' + log",
       "abc:ab"},
  };
  check(cases);
}

// Ties go toward +Infinity. For -2.5 the floor is -3 and the difference 0.5, so the answer is -2;
// for -0.5 the floor is -1, the step up gives 0, and the zero takes the argument's sign.
// 0.49999999999999994 must give 0, though adding 0.5 to it in double arithmetic would round to 1.
TEST_F(MathObject, RoundAndSign) {
  const Case cases[] = {
      {"L(Math.round(0.5), Math.round(-0.5), Math.round(2.5), Math.round(-2.5), Math.round(0.49999999999999994))",
       "1,-0,3,-2,0"},
      {"L(Math.round(-0.4), Math.round(2 ** 52 - 0.5) === 2 ** 52, Math.round(-0), Math.round(-4.6), Math.round(1e300))",
       "-0,true,-0,-5,1e+300"},
      {"L(Math.sign(-0), Math.sign(-3), Math.sign(''), Math.sign(7.5), Math.sign(NaN))", "-0,-1,0,1,NaN"},
  };
  check(cases);
}

// 3^33 stays within 2^53 - 1 and comes from the exact Integer path. 2^53 is one past that limit,
// and (-3)^39 fits in 64 bits but lies far beyond it, so both are computed as doubles.
TEST_F(MathObject, Pow) {
  // Some answers differ from the C library on purpose of the language: 1 to the power Infinity is
  // NaN here but 1 in C. Nor can exponent 0.5 be a bare square root: -0 must give 0 and -Infinity
  // must give Infinity, where sqrt gives -0 and NaN. The result 8be shows the base converted
  // before the exponent.
  const Case cases[] = {
      {"L(Math.pow(3, 33), Math.pow(2, 53), Math.pow(-2, 3), Math.pow(7, 0), Math.pow(NaN, 0))",
       "5559060566555523,9007199254740992,-8,1,1"},
      {"L(Math.pow(1, Infinity), Math.pow(-1, -Infinity), Math.pow(0.5, -Infinity), Math.pow(-0, -3), Math.pow(-0, -2))",
       "NaN,NaN,Infinity,-Infinity,Infinity"},
      {"L(Math.pow(-Infinity, 3), Math.pow(-8, 1 / 3), Math.pow(2, -1), Math.pow(-3, 39), Math.pow('2', '10'))",
       "-Infinity,NaN,0.5,-4052555153018976000,1024"},
      {"var log = ''; Math.pow({valueOf() { log += 'b'; return 2; }}, {valueOf() { log += 'e'; return 3; }}) + log",
       "8be"},
      // Exponents 2, -1 and 0.5 are one correctly rounded operation (node's answers; the C
      // library's pow is an ulp off for these bases), the operator agreeing.
      {"L(Math.pow(598.16145707268277, 2), Math.pow(792.04470657949275, -1), Math.pow(487.09760449165776, 0.5))",
       "357797.1287273149,0.001262554994298969,22.070287820770663"},
      {"L(598.16145707268277 ** 2, 792.04470657949275 ** -1, 487.09760449165776 ** 0.5, (-598.16145707268277) ** 2)",
       "357797.1287273149,0.001262554994298969,22.070287820770663,357797.1287273149"},
      {"L(Math.pow(-0, 2), Math.pow(-Infinity, 2), Math.pow(NaN, 2), Math.pow(1e200, 2), Math.pow(-1e-200, 2))",
       "0,Infinity,NaN,Infinity,0"},
      {"L(Math.pow(-0, -1), Math.pow(0, -1), Math.pow(-Infinity, -1), Math.pow(Infinity, -1), Math.pow(NaN, -1))",
       "-Infinity,Infinity,-0,0,NaN"},
      {"L(Math.pow(-0, 0.5), Math.pow(-Infinity, 0.5), Math.pow(-4, 0.5), Math.pow(Infinity, 0.5), Math.pow(2, 0.5) === Math.SQRT2)",
       "0,Infinity,NaN,Infinity,true"},
      {"L(Math.pow(5e-324, 0.5), Math.pow(5e-324, -1), Math.pow(1.7976931348623157e308, -1), (-0) ** -1, (-0) ** 0.5)",
       "2.2227587494850775e-162,Infinity,5.562684646268003e-309,-Infinity,0"},
  };
  check(cases);
}

// The rounding rules without the C library against it (floor, ceil, trunc bit for bit, -0
// included) and Math.round against floor(x + 1/2) in a wider format, over edges and random
// doubles of every magnitude.
TEST(MathRounding, AgreesWithTheCLibrary) {
  // The edges sit where a shortcut would fail: 0x1p52 - 0.5 is the last double with a fraction,
  // 0x1p52 + 1 would move to the next even integer if 0.5 were added in double arithmetic, and
  // 0x1p64 does not fit the int64 that the rules convert through.
  std::vector<double> xs = {0.0,  -0.0, 0.5, -0.5, 0.49999999999999994, -0.49999999999999994, 1.5, -1.5, 2.5, -2.5,
                            0x1p52 - 0.5, -(0x1p52 - 0.5), 0x1p52, -0x1p52, 0x1p52 + 1, 0x1p53 + 2, -0x1p63, 0x1p64,
                            1e300, -1e300, 5e-324, -5e-324, 0.9999999999999999, -0.9999999999999999,
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  // The fixed seed makes a failure repeatable.
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    const uint64_t exponent = 1023 - 60 + random() % 130;  // 2^-60 .. 2^69
    // The mask keeps the random sign and the 52 fraction bits and clears the exponent field, which
    // is then filled with the chosen exponent.
    const uint64_t bits = (random() & 0x800FFFFFFFFFFFFFull) | (exponent << 52);
    xs.push_back(std::bit_cast<double>(bits));
  }
  // Comparing bit patterns makes a wrong zero sign a failure, which == would let through.
  auto same = [](double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); };
  int failures = 0;
  for (double x : xs) {
    const bool ok = same(math_object::floor_f64(x), std::floor(x)) && same(math_object::ceil_f64(x), std::ceil(x)) &&
                    same(math_object::trunc_f64(x), std::trunc(x));
    // Math.round: floor(x + 0.5) computed without rounding (64 significand bits hold x + 0.5
    // for |x| from 2^-10 on), a zero taking x's sign.
    bool round_ok = true;
    if (std::fabs(x) >= 0x1p-10 && std::isfinite(x)) {
      double expected = static_cast<double>(std::floor(static_cast<long double>(x) + 0.5L));
      // For -0.5 the sum is 0 and its floor +0, but the rule promises -0.
      if (expected == 0) expected = std::copysign(0.0, x);
      round_ok = same(math_object::round_f64(x), expected);
    } else if (std::isfinite(x)) {
      // Below 2^-10 the nearest integer is plainly zero, so just the sign is left to check, and
      // the wide sum is not needed.
      round_ok = same(math_object::round_f64(x), std::copysign(0.0, x));
    } else {
      round_ok = same(math_object::round_f64(x), x);
    }
    // The first nine failures are printed, in hexadecimal so that the exact double can be copied
    // back; later ones are merely counted, which keeps a broken rule from flooding the log.
    if ((!ok || !round_ok) && ++failures < 10) ADD_FAILURE() << std::hexfloat << x;
  }
  EXPECT_EQ(failures, 0);
}

// hypot looks for infinities before NaN, so (NaN, Infinity) gives Infinity. clz32 and imul work on
// the argument modulo 2^32: 2 ** 32 wraps to 0 and has 32 leading zeros, and 2 ** 32 - 1 times 5
// leaves 0xFFFFFFFB, which reads as -5 when signed.
TEST_F(MathObject, HypotAtan2Clz32Imul) {
  const Case cases[] = {
      {"L(Math.hypot(), Math.hypot(3, 4), Math.hypot(NaN, Infinity), Math.hypot(-0, -0), Math.hypot(-3))",
       "0,5,Infinity,0,3"},
      // Scaled by the largest magnitude: no overflow and no underflow to 0.
      {"L(Math.hypot(1e200, 1e200), Math.hypot(1e-200, 1e-200) > 0, Math.hypot(NaN, 1))", "1.414213562373095e+200,true,NaN"},
      {"L(Math.atan2(0, -0) === Math.PI, Math.atan2(-0, -0) === -Math.PI, Math.atan2(-0, 1))", "true,true,-0"},
      {"L(Math.clz32(0), Math.clz32(1), Math.clz32(-1), Math.clz32(2 ** 32), Math.clz32(0.5), Math.clz32())", "32,31,0,32,32,32"},
      {"L(Math.imul(2 ** 32 - 1, 5), Math.imul(2 ** 31, 2), Math.imul(3, 4), Math.imul(-1, 8), Math.imul())", "-5,0,12,-8,0"},
  };
  check(cases);
}

TEST_F(MathObject, RandomStaysInRangeOnTheGrid) {
  // Multiplying by 2 ** 53 is exact, so a draw that is a multiple of 2^-53 must come out as an
  // integer.
  EXPECT_EQ(run("var ok = true; for (var i = 0; i < 1000; i++) { var r = Math.random();"
                " if (!(r >= 0 && r < 1) || r * 2 ** 53 !== Math.floor(r * 2 ** 53)) ok = false; } '' + ok"),
            "true");
  // Two agents of one process start from different words, the first one odd, and draw different
  // sequences.
  testing_support::StopHooks other_hooks;
  GcAgent other{{}, other_hooks};
  // Read before the draw below, which overwrites word 0. An odd word rules out the all-zero state,
  // from which xorshift128+ would return 0 forever.
  EXPECT_EQ(other.agent().math_random_state[0] & 1, 1u);
  EXPECT_NE(math_object::next_random(agent), math_object::next_random(other.agent()));
}

// Each value polls: a stop request reaches a sum over an array, whose iterator steps call nothing
// that would poll, while the same array alone finishes.
TEST_F(MathObject, SumPreciseStopsAtTheInterrupt) {
  // The array is built before the stop is requested, so that the request can only meet the runs
  // below.
  EXPECT_EQ(run("var a = []; for (var i = 0; i < 5000; i++) a.push(1); '' + a.length"), "5000");
  hooks.stop = true;
  EXPECT_EQ(run("'' + a[4999]"), "1");
  EXPECT_EQ(run("'' + Math.sumPrecise(a)"), "Error: Script terminated: interrupted");
}

// Strings are rejected, not converted, even when they look numeric. A bad value closes the
// iterator, so the generator's finally block runs before the error is caught; an error thrown by
// next itself must leave return uncalled.
TEST_F(MathObject, SumPrecise) {
  // Adding doubles one by one would give 0 for 1e20, 0.1, -1e20 and Infinity for 1e308, 1e308,
  // -1e308. The exact sum rounds once at the end, so just a total that is itself out of range
  // becomes Infinity. The last case mixes large negative values among small ones and compares an
  // array with iterators over the same values.
  const Case cases[] = {
      {"L(Math.sumPrecise([]), Math.sumPrecise([-0]), Math.sumPrecise([-0, -0]), Math.sumPrecise([-0, 0]), Math.sumPrecise([1, -1]))",
       "-0,-0,-0,0,0"},
      {"L(Math.sumPrecise([0.1, 0.2]), Math.sumPrecise([1e20, 0.1, -1e20]), Math.sumPrecise([1e308, 1e308, -1e308]), "
       "Math.sumPrecise([1e308, 1e308]))",
       "0.30000000000000004,0.1,1e+308,Infinity"},
      {"L(Math.sumPrecise([Infinity, 1]), Math.sumPrecise([Infinity, -Infinity]), Math.sumPrecise([NaN, Infinity]), "
       "Math.sumPrecise([-Infinity, -0]))",
       "Infinity,NaN,NaN,-Infinity"},
      {"Math.sumPrecise()", "TypeError: Argument cannot be converted into an object"},
      {"Math.sumPrecise(null)", "TypeError: Argument cannot be converted into an object"},
      {"Math.sumPrecise(5)", "TypeError: Iterator method cannot be undefined"},
      {"Math.sumPrecise('12')", "TypeError: Iterator may only contain numbers"},
      {"Math.sumPrecise([1, 2n])", "TypeError: Iterator may only contain numbers"},
      {"var log = ''; function* g() { try { yield 1; yield '2'; } finally { log += 'finally'; } }"
       " try { Math.sumPrecise(g()); } catch (e) { log += ':' + e.message; } log",
       "finally:Iterator may only contain numbers"},
      {"var closed = false; var it = {[Symbol.iterator]() { return this; }, next() { throw new Error('next'); },"
       " return() { closed = true; return {}; }}; try { Math.sumPrecise(it); } catch (e) {} '' + closed",
       "false"},
      {"Math.sumPrecise({[Symbol.iterator]() { return {next: 1}; }})", "TypeError: not a function"},
      // An array of 1000 values and the same values from an iterator without a length.
      {"var a = []; for (var i = 0; i < 1000; i++) a.push(i % 7 ? 1e-3 * i : -1e15 / (i + 1));"
       " function* g() { yield* a; } L(Math.sumPrecise(a) === Math.sumPrecise(g()), Math.sumPrecise(a.slice(1)) === "
       "Math.sumPrecise(a.slice(1).values()))",
       "true,true"},
  };
  check(cases);
}

}  // namespace
}  // namespace vemla
