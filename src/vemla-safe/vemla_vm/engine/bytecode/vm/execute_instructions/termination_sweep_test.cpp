// The termination sweep: for each program, a stop requested at every poll index the program
// reaches ends the run (the script, or the promise job it was in) with the termination error,
// and no further script code runs: no catch, no finally, no iterator's return method and no
// promise reaction sees the stop, which the program's global `r` shows afterwards. The programs
// loop inside single instructions (spreads, rests, object spread and rest, argument copies,
// for-in over long chains), resume generators (for-of, spread, yield*, return and throw) and
// async functions and generators (await, for await, Promise.all), destructure with defaults, and
// call back from the Array methods, so the batch polls of those instructions and the loops of
// the built-ins are among the stop points. Build it under ASan to check the unwinding from every
// point.

#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/testing/harness.h"

namespace vemla::bytecode {
namespace {

constexpr const char* kStopped = "Uncaught Error: Script terminated: interrupted";

// Each program completes with "done" and leaves r == "done" when it is not stopped (its promise
// jobs included); every catch, finally, return method and rejection handler that a stop could
// reach sets r to something else.
const char* const kPrograms[] = {
    // Spread and rest of a long array: the rest loops natively.
    "var r = 'done'; try { var a = []; for (var i = 0; i < 1500; i++) a[i] = i; var b = [...a, ...a]; var [h, ...t] = b; "
    "} catch (e) { r = 'caught'; } finally { if (r != 'done') r = 'finally'; } r",
    // A generic iterator whose return method would change the answer if it ran after a stop.
    "var r = 'done'; var o = {}; o[Symbol.iterator] = function () { var i = 0; return { next: function () { "
    "return { value: i, done: i++ > 40 }; }, return: function () { r = 'closed'; return {}; } }; }; "
    "try { for (var x of o) { var y = [...o]; } } catch (e) { r = 'caught'; } r",
    // Object spread and object rest of many keys.
    "var r = 'done'; try { var s = {}; for (var i = 0; i < 1200; i++) s['k' + i] = i; var c = { ...s }; var { k0, ...rest } = c; "
    "} catch (e) { r = 'caught'; } r",
    // for-in over a long prototype chain of objects without enumerable keys.
    "var r = 'done'; try { var o = {}; for (var i = 0; i < 1500; i++) { var n = {}; Reflect.setPrototypeOf(n, o); o = n; } "
    "for (var k in o) r = 'key'; for (var k in { a: 1, b: 2 }) ; } catch (e) { r = 'caught'; } r",
    // Array patterns over a protocol iterator, with a return method.
    "var r = 'done'; var o = {}; o[Symbol.iterator] = function () { var i = 0; return { next: function () { "
    "return { value: i, done: i++ > 500 }; }, return: function () { r = 'closed'; return {}; } }; }; "
    "try { for (var j = 0; j < 20; j++) { var [a, b, ...c] = o; } } catch (e) { r = 'caught'; } r",
    // Generators: for-of, spread and delegation over generators whose finally blocks and catch
    // clauses would change the answer if a stop reached them.
    "var r = 'done'; function* g(n) { try { for (var i = 0; i < n; i++) yield i; } catch (e) { r = 'gen caught'; } "
    "finally { if (r != 'done') r = 'gen finally'; } } function* d() { yield* g(300); yield* [1, 2]; } "
    "try { for (var x of d()) { var s = [...g(20)]; } var it = g(50); it.next(); it.return(1); } catch (e) { r = 'caught'; } r",
    // A generator resumed with throw and return inside try/finally.
    "var r = 'done'; function* g() { for (;;) { try { yield 1; } catch (e) { } finally { } } } "
    "try { var it = g(); for (var i = 0; i < 2000; i++) { it.next(); it.throw(0); } it.return(0); } catch (e) { r = 'caught'; } r",
    // Async functions: awaits inside try/catch/finally, Promise.all over many of them, and
    // handlers that would see a stop turned into a rejection.
    "var r = 'done'; async function f(n) { var s = 0; for (var i = 0; i < n; i++) { try { s += await i; "
    "if (i % 7 == 3) throw 1; } catch (e) { if (e !== 1) r = 'f caught'; } finally { if (r != 'done') r = 'f finally'; } } "
    "return s; } async function main() { try { await f(120); await Promise.all([f(30), f(30)]); var a = []; "
    "for (var i = 0; i < 300; i++) a.push(i); await Promise.all(a.map(function () { return f(2); })); } "
    "catch (e) { r = 'main caught'; } } main().then(function () {}, function () { r = 'rejected'; }); "
    "Promise.reject(0).catch(function () {}); r",
    // Async generators under for await, with their finally blocks.
    "var r = 'done'; async function* ag(n) { try { for (var i = 0; i < n; i++) { yield i; await null; } } "
    "catch (e) { r = 'ag caught'; } finally { if (r != 'done') r = 'ag finally'; } } "
    "(async function () { try { var s = 0; for await (var x of ag(250)) s += x; "
    "for await (var y of [1, Promise.resolve(2)]) s += y; } catch (e) { r = 'caught'; } })()"
    ".catch(function () { r = 'rejected'; }); r",
    // The Array methods' loops and their script callbacks, on Arrays and array-likes.
    "var r = 'done'; try { var a = []; for (var i = 0; i < 2500; i++) a.push(2500 - i); "
    "a.forEach(function (x) { if (x < 0) r = 'x'; }); "
    "var m = a.map(function (x) { return x * 2; }).filter(function (x) { return x % 3; }); "
    "var s = m.reduce(function (p, x) { return p + x; }, 0); a.sort(function (x, y) { return x - y; }); "
    "var like = { length: 5000 }; Array.prototype.indexOf.call(like, 1); Array.prototype.join.call(like); "
    "a.some(function (x) { return x < 0; }); Array.from({ length: 1500 }, function (_, i) { return i; }); "
    "} catch (e) { r = 'caught'; } finally { if (r != 'done') r = 'finally'; } r",
    // Destructuring with defaults that call, nested patterns, rests, and argument copies of a
    // spread call.
    "var r = 'done'; function f({ a, b: [c, ...d] = [1, 2, 3], ...e }, [g = 1, ...h] = []) { "
    "return a + c + d.length + g + h.length + arguments.length; } function n() { return 1; } "
    "function k() { return arguments.length; } "
    "try { var big = []; for (var i = 0; i < 700; i++) big.push(i); "
    "for (var j = 0; j < 60; j++) { var { x = n(), y: [p, q, ...rest] = big, ...others } = { z: 1, w: 2 }; "
    "f({ a: 1, k: 2 }, big); k(...big); } var [[u], { v = n() } = {}] = [[1]]; } "
    "catch (e) { r = 'caught'; } finally { if (r != 'done') r = 'finally'; } r",
    // Frames the property, operator and call instructions push for script code they call: proxy
    // get and set traps, valueOf of operands, f.call, f.apply, bound functions and Reflect.apply,
    // each with a catch or finally of its own that a stop must not reach.
    "var r = 'done'; var t = { a: 1 }; var p = new Proxy(t, { get: function (o, k) { try { return o[k]; } "
    "finally { if (r != 'done') r = 'trap finally'; } }, set: function (o, k, v) { try { o[k] = v; } "
    "catch (e) { r = 'trap caught'; } return true; } }); var n = { valueOf: function () { try { return 2; } "
    "finally { if (r != 'done') r = 'valueOf finally'; } } }; function add(a, b) { try { return a + b; } "
    "catch (e) { r = 'add caught'; } } var bound = add.bind(null, 1); "
    "try { var s = 0; for (var i = 0; i < 40; i++) { p.a = i; s += p.a + n * 3 + add.call(null, i, 1) + "
    "add.apply(null, [i, 2]) + bound(i) + Reflect.apply(add, null, [1, i]); } } "
    "catch (e) { r = 'caught'; } finally { if (r != 'done') r = 'finally'; } r",
};

TEST(TerminationSweep, EveryPollIndexStopsTheScript) {
  for (const char* program : kPrograms) {
    // The polls of the whole run with its promise jobs, unstopped.
    testing::Harness full;
    ASSERT_EQ(full.run(program), "\"done\"") << program;
    ASSERT_EQ(full.run_jobs(), "") << program;
    const uint64_t polls = full.polls();
    ASSERT_EQ(full.run("r"), "\"done\"") << program;
    ASSERT_GT(polls, 2u) << program;
    for (uint64_t stop = 1; stop <= polls; ++stop) {
      testing::HarnessOptions options;
      options.interrupt_after_polls = stop;
      testing::Harness h(options);
      const std::string answer = h.run(program);
      const std::string where = "stop at poll " + std::to_string(stop) + " of " + std::to_string(polls) + ": " + program;
      if (answer == kStopped) {
        // A stopped script leaves no jobs that could observe it.
        EXPECT_EQ(h.run_jobs(), "") << where;
      } else {
        EXPECT_EQ(answer, "\"done\"") << where;
        EXPECT_EQ(h.run_jobs(), kStopped) << where;
      }
      // What no handler may have changed (undefined: stopped before r's first assignment).
      h.cancel_interrupt();
      const std::string r = h.run("r");
      EXPECT_TRUE(r == "\"done\"" || r == "undefined") << "r is " << r << " after a " << where;
    }
  }
}

// Instructions that copy many keys or elements natively check the host's interrupt at least
// once per 256 of them, so a stop waits for a batch, never for the whole copy.
TEST(TerminationSweep, LongCopiesCheckTheInterruptPerBatch) {
  struct Case {
    const char* statement;
    uint64_t items;
  };
  const Case cases[] = {
      {"var c = { ...s }; 0", 20000},                 // CopyDataProperties, ordinary fast path
      {"var c = { a: 1, ...s, b: 2 }; 0", 20000},     // the same after other properties
      {"var { k0, ...rest } = s; 0", 20000},           // CopyDataPropertiesIntoObject (object rest)
      {"var [...r] = a; r.length", 20000},             // IteratorRestIntoArray
      {"var b = [...a]; b.length", 20000},             // array spread
  };
  for (const Case& c : cases) {
    uint64_t checks = 0;
    bool counting = false;
    testing::HarnessOptions options;
    options.on_interrupt_check = [&] {
      if (counting) ++checks;
    };
    testing::Harness h(options);
    ASSERT_EQ(h.run("var s = {}; for (var i = 0; i < 20000; i++) s['k' + i] = i; var a = Object.keys(s); 0"), "0");
    counting = true;
    const std::string answer = h.run(c.statement);
    counting = false;
    ASSERT_EQ(answer.rfind("Uncaught", 0), std::string::npos) << c.statement << ": " << answer;
    EXPECT_GE(checks, c.items / 256) << c.statement;
  }
}

}  // namespace
}  // namespace vemla::bytecode
