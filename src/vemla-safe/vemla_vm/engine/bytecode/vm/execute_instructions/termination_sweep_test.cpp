// The termination sweep of the iteration families: for each program, a stop requested at every
// poll index the program reaches ends the run with the termination error, which no catch, no
// finally and no iterator's return method can turn into another completion. The programs loop
// inside single instructions (spreads, rests, object spread, for-in over long chains) and resume
// generators (for-of, spread, yield*, return and throw), so the
// batch polls of those instructions are among the stop points. Build it under ASan to check the
// unwinding from every point.

#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/testing/harness.h"

namespace vemla::bytecode {
namespace {

constexpr const char* kStopped = "Uncaught Error: Script terminated: interrupted";

// Each program completes with "done" when it is not stopped; every catch and finally answers
// something else, so a swallowed stop shows in the answer.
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
};

TEST(TerminationSweep, EveryPollIndexStopsTheScript) {
  for (const char* program : kPrograms) {
    // The polls of the whole run, unstopped.
    testing::Harness full;
    ASSERT_EQ(full.run(program), "\"done\"") << program;
    const uint64_t polls = full.polls();
    ASSERT_GT(polls, 2u) << program;
    for (uint64_t stop = 1; stop <= polls; ++stop) {
      testing::HarnessOptions options;
      options.interrupt_after_polls = stop;
      EXPECT_EQ(testing::run_script(program, options), kStopped) << "stop at poll " << stop << " of " << polls << ": " << program;
    }
  }
}

}  // namespace
}  // namespace vemla::bytecode
