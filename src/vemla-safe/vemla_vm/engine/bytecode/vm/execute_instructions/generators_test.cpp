// Generators through the harness: suspension and the three resumptions, the return-resumption
// decision (return at a yield inside and outside try/finally, in yield*, at a bare Return),
// delegation, generator-based iteration and the generator object's states.

#include <algorithm>
#include <cstdint>
#include <string>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/family_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"

namespace vemla::bytecode {
namespace {

using family_test::Case;

// Steps of an iterator as one string: "value/done" per step.
#define STEPS "function steps(it, n, f) { var out = []; for (var i = 0; i < n; i++) { var r = f ? f(it, i) : it.next(); " \
              "push(out, r.value + '/' + r.done); } return join(out, ' '); } "

TEST(Generators, NextAndYield) {
  const Case cases[] = {
      {IN_FUNCTION(STEPS "function* g() { yield 1; yield 2; return 3; }", "steps(g(), 4)"),
       "\"1/false 2/false 3/true undefined/true\""},
      // The sent value is the value of the yield; the first one is dropped.
      {IN_FUNCTION("function* g() { var a = yield 1; var b = yield a + 1; return a * b; } var it = g();",
                   "join([it.next(9).value, it.next(10).value, it.next(4).value, it.next().done])"),
       "\"1,11,40,true\""},
      // Parameters and declarations are bound at the call, the body runs at the first next.
      {IN_FUNCTION("var log = []; function* g(a, b = a * 2) { push(log, 'body'); yield a + b; } var it = g(1); push(log, 'made');",
                   "it.next().value + ':' + join(log)"),
       "\"3:made,body\""},
      {IN_FUNCTION("function* g() { yield this.v; } var o = { v: 7, g: g };", "o.g().next().value"), "7"},
      {IN_FUNCTION("function* g() { yield arguments.length; }", "g(1, 2, 3).next().value"), "3"},
      // Locals survive suspensions and loops resume in place.
      {IN_FUNCTION("function* g(n) { for (var i = 0; i < n; i++) { let k = i * i; yield k; } }",
                   "join([...g(5)])"),
       "\"0,1,4,9,16\""},
      // Closures made before a yield see the generator's bindings afterwards.
      {IN_FUNCTION("function* g() { let x = 1; var f = () => x; yield f; x = 5; yield f; } var it = g(); var f = it.next().value;",
                   "f() + ':' + (it.next(), f())"),
       "\"1:5\""},
      // A parameter default that throws throws at the call.
      {IN_FUNCTION("function* g(a = (() => { throw 1; })()) {} var r; try { g(); r = 'no'; } catch (e) { r = e; }", "r"), "1"},
  };
  FAMILY_TABLE(cases);
}

TEST(Generators, ReturnResumption) {
  const Case cases[] = {
      // At a yield outside any try: completes with the value, no more code runs.
      {IN_FUNCTION("var r, log = []; function* g() { yield 1; push(log, 'after'); } var it = g(); it.next();",
                   "(r = it.return(5), r.value + '/' + r.done) + log.length + (r = it.next(), r.value + '/' + r.done)"),
       "\"5/true0undefined/true\""},
      // Inside try/finally: the finally block runs, then the generator completes with the value.
      {IN_FUNCTION("var log = []; function* g() { try { yield 1; push(log, 'no'); } finally { push(log, 'f'); } } "
                   "var it = g(); it.next(); var r = it.return(5);",
                   "r.value + '/' + r.done + ':' + join(log)"),
       "\"5/true:f\""},
      // A yield inside the finally block suspends again; the pending return completes later.
      {IN_FUNCTION(STEPS "function* g() { try { yield 1; } finally { yield 2; } } var it = g(); it.next();",
                   "steps(it, 3, function (it, i) { return i == 0 ? it.return(9) : it.next(); })"),
       "\"2/false 9/true undefined/true\""},
      // A finally block's own return replaces the pending one.
      {IN_FUNCTION("function* g() { try { yield 1; } finally { return 4; } } var it = g(); it.next();", "it.return(9).value"),
       "4"},
      // Before the start: completes without running the body.
      {IN_FUNCTION("var log = []; function* g() { push(log, 'ran'); try { yield 1; } finally { push(log, 'f'); } } "
                   "var it = g(); var r = it.return(3);",
                   "r.value + '/' + r.done + ':' + log.length + ':' + it.next().done"),
       "\"3/true:0:true\""},
      // After completion.
      {IN_FUNCTION("function* g() {} var it = g(); it.next();", "it.return(5).value"), "5"},
      // In yield*: the inner iterator's return runs and its finally too.
      {IN_FUNCTION("var log = []; function* inner() { try { yield 1; yield 2; } finally { push(log, 'inner'); } } "
                   "function* outer() { try { yield* inner(); } finally { push(log, 'outer'); } } "
                   "var it = outer(); it.next(); var r = it.return(7);",
                   "r.value + '/' + r.done + ':' + join(log)"),
       "\"7/true:inner,outer\""},
  };
  FAMILY_TABLE(cases);
}

TEST(Generators, ThrowResumption) {
  const Case cases[] = {
      {IN_FUNCTION("function* g() { try { yield 1; } catch (x) { yield 'caught ' + x; } } var it = g(); it.next();",
                   "it.throw('e').value + ':' + it.next().done"),
       "\"caught e:true\""},
      {IN_FUNCTION("function* g() { yield 1; } var it = g(); it.next(); var r; try { it.throw('e'); } catch (x) { r = x; }",
                   "r + ':' + it.next().done"),
       "\"e:true\""},
      // Before the start: throws without running, and the generator completes.
      {IN_FUNCTION("var ran = false; function* g() { ran = true; try { yield 1; } catch (x) {} } var it = g(); var r; "
                   "try { it.throw('e'); } catch (x) { r = x; }",
                   "r + ':' + ran + ':' + it.next().done"),
       "\"e:false:true\""},
      // Finally blocks run on the way out.
      {IN_FUNCTION("var log = []; function* g() { try { yield 1; } finally { push(log, 'f'); } } var it = g(); it.next(); "
                   "try { it.throw(2); } catch (x) { push(log, x); }",
                   "join(log)"),
       "\"f,2\""},
      // An error thrown by the body completes the generator.
      {IN_FUNCTION("function* g() { yield 1; throw new Error('boom'); } var it = g(); it.next(); var r; "
                   "try { it.next(); } catch (e) { r = e.message; }",
                   "r + ':' + it.next().done"),
       "\"boom:true\""},
  };
  FAMILY_TABLE(cases);
}

TEST(Generators, Delegation) {
  const Case cases[] = {
      {IN_FUNCTION("function* inner() { yield 1; var x = yield 2; return x * 10; } "
                   "function* outer() { var r = yield* inner(); yield r; } var it = outer();",
                   "join([it.next().value, it.next().value, it.next(4).value, it.next().done])"),
       "\"1,2,40,true\""},
      {IN_FUNCTION("function* g() { yield* [1, 2]; yield* [3]; }", "join([...g()])"), "\"1,2,3\""},
      // The inner result objects pass through unchanged.
      {IN_FUNCTION("var res = { value: 5, done: false }; var it = { next() { return res; }, [Symbol.iterator]() { return this; } }; "
                   "function* g() { yield* it; }",
                   "g().next() === res"),
       "true"},
      // throw() goes to the inner generator's catch.
      {IN_FUNCTION("function* inner() { try { yield 1; } catch (e) { yield 'in ' + e; } } function* outer() { yield* inner(); } "
                   "var it = outer(); it.next();",
                   "it.throw('x').value"),
       "\"in x\""},
      // An inner iterator without throw: closed, then TypeError.
      {IN_FUNCTION("var closed = false; var it = { next() { return { value: 1, done: false }; }, return() { closed = true; return {}; }, "
                   "[Symbol.iterator]() { return this; } }; function* g() { yield* it; } var o = g(); o.next(); var r; "
                   "try { o.throw(1); } catch (e) { r = e instanceof TypeError; }",
                   "r + ':' + closed"),
       "\"true:true\""},
      // return() at a yield*: an error of the inner return (or of its result) is thrown as it
      // is; the inner throw method is never asked for.
      {IN_FUNCTION("var asked = 0; var it = { next() { return { value: 1, done: false }; }, get throw() { asked++; }, "
                   "return() { throw 'inner'; }, [Symbol.iterator]() { return this; } }; function* g() { yield* it; } "
                   "var o = g(); o.next(); var r; try { o.return(5); } catch (e) { r = e; }",
                   "r + ':' + asked"),
       "\"inner:0\""},
      {IN_FUNCTION("var it = { next() { return { value: 1, done: false }; }, "
                   "return() { return { get done() { throw 'done'; } }; }, [Symbol.iterator]() { return this; } }; "
                   "function* g() { yield* it; } var o = g(); o.next(); var r; try { o.return(5); } catch (e) { r = e; }",
                   "r"),
       "\"done\""},
  };
  FAMILY_TABLE(cases);
}

TEST(Generators, Iteration) {
  const Case cases[] = {
      {IN_FUNCTION("function* g() { yield 1; yield 2; yield 3; } var s = 0; for (var x of g()) s += x;", "s"), "6"},
      {IN_FUNCTION("function* g() { yield 1; yield 2; }", "join([0, ...g(), 3])"), "\"0,1,2,3\""},
      {IN_FUNCTION("function* g() { yield 1; yield 2; yield 3; } var [a, , b] = g();", "a + b"), "4"},
      {IN_FUNCTION("function* g() { yield 1; yield 2; yield 3; } var [a, ...r] = g();", "a + ':' + join(r)"), "\"1:2,3\""},
      {IN_FUNCTION("function* g(a, b) { yield a; yield b; } function f(x, y) { return x * y; }", "f(...g(6, 7))"), "42"},
      // break closes the generator: its finally runs.
      {IN_FUNCTION("var log = []; function* g() { try { yield 1; yield 2; } finally { push(log, 'closed'); } } "
                   "for (var x of g()) { push(log, x); break; }",
                   "join(log)"),
       "\"1,closed\""},
      // A destructuring that stops early closes the generator too.
      {IN_FUNCTION("var log = []; function* g() { try { yield 1; yield 2; } finally { push(log, 'closed'); } } var [a] = g();",
                   "a + ':' + join(log)"),
       "\"1:closed\""},
      // An error thrown by the generator reaches the loop's try without calling its return.
      {IN_FUNCTION("var log = []; function* g() { try { yield 1; throw 'bad'; } finally { push(log, 'f'); } } var it = g(); "
                   "it.return = function () { push(log, 'return called'); return {}; }; "
                   "try { for (var x of it) push(log, x); } catch (e) { push(log, e); }",
                   "join(log)"),
       "\"1,f,bad\""},
      // Infinite generators with early exits.
      {IN_FUNCTION("function* nat() { var i = 0; for (;;) yield i++; } var s = 0; for (var x of nat()) { if (x > 100) break; s += x; }",
                   "s"),
       "5050"},
  };
  FAMILY_TABLE(cases);
}

TEST(Generators, ObjectsAndStates) {
  const Case cases[] = {
      {IN_FUNCTION("function* g() {}",
                   "Object.getPrototypeOf(g()) === g.prototype && "
                   "Object.getPrototypeOf(g.prototype) === Object.getPrototypeOf(function* () {}).prototype"),
       "true"},
      {IN_FUNCTION("function* g() {} g.prototype = null; var p = Object.getPrototypeOf(g());",
                   "p === Object.getPrototypeOf(function* () {}).prototype"),
       "true"},
      {IN_FUNCTION("function* g() {} var d = Object.getOwnPropertyDescriptor(g, 'prototype');",
                   "d.writable + ':' + d.enumerable + ':' + d.configurable"),
       "\"true:false:false\""},
      {IN_FUNCTION("function* g() {} var r; try { new g(); } catch (e) { r = e instanceof TypeError; }", "r"), "true"},
      // Re-entry from the generator's own body.
      {IN_FUNCTION("var it; function* g() { try { it.next(); } catch (e) { yield e.message; } } it = g();", "it.next().value"),
       "\"The generator is currently running\""},
      {IN_FUNCTION("function* g() {} var r; try { g.prototype.next.call({}); } catch (e) { r = e.message; }", "r"),
       "\"Generator expected\""},
      {IN_FUNCTION("var o = { *m() { yield 1; } }; class C { *n() { yield 2; } static *s() { yield 3; } }",
                   "o.m().next().value + new C().n().next().value + C.s().next().value"),
       "6"},
      {IN_FUNCTION("var g = function* () { yield typeof this; };", "g.call(5).next().value"), "\"object\""},
      // Properties set on a generator object.
      {IN_FUNCTION("function* g() {} var it = g(); it.tag = 4;", "it.tag + ':' + keys(it)"), "\"4:tag\""},
  };
  FAMILY_TABLE(cases);
}

// for-of over a generator resumes it 10^6 times at one native stack depth: the deepest native
// frame seen at the host's interrupt checks (which the generator's loop reaches on every
// resumption path) is the same for 10^3 yields as for many more, through plain for-of, yield*
// delegation, a nested for-of and a spread. The checks a collection makes while it marks are at
// the collector's depth and are not counted.
TEST(Generators, ForOfRunsAtConstantNativeDepth) {
  struct Case {
    const char* program;
    int many;
  };
  const Case cases[] = {
      {"var s = 0; for (var x of g(N)) s += x; s > 0", 1000000},
      {"var s = 0; function* d(n) { yield* g(n); } for (var x of d(N)) s += x; s > 0", 100000},
      {"var s = 0; for (var x of g(N)) { for (var y of g(1)) s += y; } s >= 0", 100000},
      {"[...g(N)].length == N", 100000},
  };
  auto deepest = [](std::string program, int n) {
    for (size_t at; (at = program.find('N')) != std::string::npos;) program.replace(at, 1, std::to_string(n));
    uintptr_t lowest = UINTPTR_MAX;
    uint64_t checks = 0;
    testing::HarnessOptions options;
    const Heap* heap = nullptr;
    options.on_interrupt_check = [&] {
      if (heap != nullptr && heap->collecting()) return;
      volatile char here = 0;
      lowest = std::min(lowest, reinterpret_cast<uintptr_t>(&here));
      ++checks;
    };
    testing::Harness h(options);
    heap = &h.agent().heap();
    EXPECT_EQ(h.run("function* g(n) { for (var i = 0; i < n; i++) yield i; } " + program), "true") << program;
    EXPECT_GT(checks, 0u) << program;
    return lowest;
  };
  for (const Case& c : cases) EXPECT_EQ(deepest(c.program, 1000), deepest(c.program, c.many)) << c.program;
}

// What an idle generator or pending async function is charged to the heap: the engine's count
// after a full collection, per activation, for 2,000 kept suspended. The lists a suspension
// seldom holds (references, iterator records, exception handlers, the argument list) cost nothing
// while they are empty; a generator suspended inside a try or a for-of pays for them; a completed
// one keeps nothing. A pending async function keeps its result promise, its await record with
// the saved body and the reaction on the awaited promise.
TEST(Generators, SuspendedCharge) {
  struct Case {
    const char* declaration;
    const char* start;  // what runs the activation `it` to its suspension point
    const char* keep;   // what each kept slot holds
    double at_least;
    double at_most;
  };
  // The suspended record without its value stack (8 slots at least) stays within 200 bytes, a
  // pending async function within 400.
  constexpr double kStack = 8 * 8;
  // Room for the small records a body keeps beside its own (an iterator, resolving functions).
  constexpr double kRecords = 48;
  const char* const kNever = "var never = new Promise(function () {}); ";
  const Case cases[] = {
      {"function* g() { yield 1; }", "it.next()", "it", 1, 200 + kStack},
      {"function* g(a, b) { var c = a + b; yield c; }", "it.next()", "it", 1, 200 + kStack},
      // Inside a try: the exception handler list is kept.
      {"function* g() { try { yield 1; } finally { } }", "it.next()", "it", 200 + kStack + 1, 400 + kStack},
      // Inside a for-of: the iterator record is kept, and the iterator's and the array's own
      // records (counted with every other record kind) come with it.
      {"function* g() { for (var x of [1, 2]) yield x; }", "it.next()", "it", 200 + kStack + 1, 400 + kStack + kRecords},
      // Completed: only the object and its record.
      {"function* g() { yield 1; }", "it.next()", "(it.next(), it)", 1, 100},
      // Pending at an await that never settles, its promise kept or dropped.
      {"async function g() { await never; }", "0", "it", 1, 400 + kStack},
      // Its result promise dropped: the promise's resolving functions stay with the await.
      {"async function g(a, b) { var c = a + b; await never; return c; }", "0", "0", 1, 400 + kStack + kRecords},
  };
  constexpr int kCount = 2000;
  for (const Case& c : cases) {
    testing::Harness h;
    ASSERT_EQ(h.run(std::string(kNever) + c.declaration + " var gs = new Array(" + std::to_string(kCount) +
                    ").fill(0); 0"),
              "0");
    Agent& agent = h.agent();
    auto measure = [&] {
      agent.push_execution_context(ExecutionContext::realm_only(h.realm()));
      {
        GcScope gc = agent.heap().gc_scope();
        Realm realms[] = {h.realm()};
        agent.gc(gc, realms);
      }
      agent.pop_execution_context();
      agent.recount_heap_size();
      // The environments the suspended frames keep are counted apart: the record's own bytes are
      // what the bounds hold.
      return agent.heap_size() - agent.environment_bytes();
    };
    const uint64_t before = measure();
    ASSERT_EQ(h.run("for (var i = 0; i < " + std::to_string(kCount) + "; i++) { var it = g(1, 2); " + c.start +
                    "; gs[i] = " + c.keep + "; } 0"),
              "0");
    const double each = static_cast<double>(measure() - before) / kCount;
    EXPECT_GE(each, c.at_least) << c.declaration << " kept as " << c.keep;
    EXPECT_LE(each, c.at_most) << c.declaration << " kept as " << c.keep;
  }
}

TEST(Generators, BadInput) {
  const Case cases[] = {
      // Generators resuming each other without end: RangeError, never a crash.
      {IN_FUNCTION("function* g(n) { yield* g(n + 1); } var r; try { g(0).next(); } catch (e) { r = e instanceof RangeError; }",
                   "r"),
       "true"},
  };
  FAMILY_TABLE(cases);
}

}  // namespace
}  // namespace vemla::bytecode
