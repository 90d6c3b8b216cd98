// Promises from script through the whole pipeline: each case runs, the queued jobs are drained,
// and the case's `log` (the order in which callbacks ran, and what they saw) is compared.
#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"

namespace vemla {
namespace {

using testing_support::RealmTest;

struct Case {
  const char* source;
  const char* expected;
};

// L appends to the log; J joins a list with commas and M maps one (stand-ins for Array methods
// that land separately). Every case runs in the same realm: cases that replace a built-in put it
// back before their script ends.
constexpr const char* kPrelude =
    "var log = ''; function L(x) { log += (log ? ' ' : '') + x; }"
    "function J(a) { var s = ''; for (var i = 0; i < a.length; i++) s += (i ? ',' : '') + a[i]; return s; }"
    "function M(a, f) { var r = []; for (var i = 0; i < a.length; i++) r[i] = f(a[i]); return r; }\n";

class PromiseObjects : public RealmTest {
 protected:
  // The script's uncaught error, or the log after every job ran.
  std::string run(const char* source) {
    auto r = script::run_script(agent, gc, std::string(kPrelude) + source);
    if (!r) return error_of(r);
    JsResult<void> jobs = hooks.run_queued_jobs(agent, gc);
    if (!jobs) return "jobs: " + agent.error_message(jobs.error());
    auto log = script::run_script(agent, gc, "log");
    if (!log || !log->is_string()) return "(no log)";
    return text(*log);
  }
  void check(std::span<const Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(run(c.source), c.expected) << c.source;
  }
};

TEST_F(PromiseObjects, ReactionsRunAsJobsInRegistrationOrder) {
  const Case cases[] = {
      {"Promise.resolve(1).then(v => L('a' + v)); L('sync')", "sync a1"},
      {"var r; var p = new Promise(f => r = f); p.then(() => L(1)); p.then(() => L(2)); p.then(() => L(3)); r()",
       "1 2 3"},
      {"Promise.resolve().then(() => L('a1')).then(() => L('a2'));"
       "Promise.resolve().then(() => L('b1')).then(() => L('b2'))",
       "a1 b1 a2 b2"},
      // A then callback returning a promise takes two more turns (a resolve-thenable job, then
      // the inner then).
      {"Promise.resolve().then(() => Promise.resolve()).then(() => L('x'));"
       "Promise.resolve().then(() => L(1)).then(() => L(2)).then(() => L(3)).then(() => L(4))",
       "1 2 3 x 4"},
      {"Promise.reject(7).then(null, e => L('r' + e))", "r7"},
      {"Promise.resolve(5).then(1, 2).then(v => L(v))", "5"},
      {"Promise.reject(5).then(1, 2).then(null, e => L('e' + e))", "e5"},
      {"Promise.resolve().then(() => { throw 4 }).catch(e => L('c' + e))", "c4"},
  };
  check(cases);
}

// then called as a method (the interpreter's direct call of a promise receiver) answers as the
// generic call does: a new derived promise, whatever its arguments; any other receiver gets the
// generic call's TypeError; a replaced then is called instead.
TEST_F(PromiseObjects, ThenAsAMethodOfAnyReceiver) {
  const Case cases[] = {
      {"var p = Promise.resolve(3); var q = p.then(); L(q !== p); L(q instanceof Promise); q.then(v => L('v' + v))",
       "true true v3"},
      {"Promise.resolve(4).then(v => L('a' + v), e => L('e' + e), 9).then(v => L('b' + v))", "a4 bundefined"},
      {"var o = {then: Promise.prototype.then};"
       "try { o.then(() => 0) } catch (e) { L(e.constructor.name + ': ' + e.message) }",
       "TypeError: 'this' is not a promise"},
      {"try { Promise.prototype.then.call(1) } catch (e) { L(e.constructor.name) }", "TypeError"},
      {"var t = Promise.prototype.then; Promise.prototype.then = function (f) { L('own'); return t.call(this, f); };"
       "Promise.resolve(1).then(v => L(v)); Promise.prototype.then = t",
       "own 1"},
      {"var p = Promise.reject(2); p.then(v => L('no')).then(null, e => L('r' + e))", "r2"},
  };
  check(cases);
}

TEST_F(PromiseObjects, ResolutionEdgeCases) {
  const Case cases[] = {
      {"var r; var p = new Promise(f => r = f); r(p); p.catch(e => L(e.constructor.name + ': ' + e.message))",
       "TypeError: Tried to resolve a promise with itself."},
      {"var o = {get then() { throw 3 }}; new Promise(r => r(o)).catch(e => L('r' + e))", "r3"},
      {"Promise.resolve({then: 1}).then(v => L(typeof v.then))", "number"},
      // The executor resolves, then throws: the promise stays resolved.
      {"new Promise(r => { r(1); throw 2 }).then(v => L('f' + v), e => L('r' + e))", "f1"},
      // A thenable's then resolves twice, or throws after resolving: the first call wins.
      {"new Promise(r => r({then(a, b) { a(1); a(2); b(3); throw 4 }})).then(v => L('f' + v), e => L('r' + e))",
       "f1"},
      // Resolving with a second thenable, then throwing: the pair is already resolved.
      {"new Promise(r => r({then(a) { a({then(c) { c(5) }}); throw 9 }})).then(v => L('f' + v), e => L('r' + e))",
       "f5"},
      {"var p = Promise.resolve(1); Promise.resolve(p) === p ? L('same') : L('new')", "same"},
      {"var p = Promise.resolve(1); p.constructor = Object; Promise.resolve(p) === p ? L('same') : L('new')", "new"},
      {"var p = Promise.resolve(); p.then = function () { L('own then') }; Promise.resolve().then(() => p)", "own then"},
  };
  check(cases);
}

TEST_F(PromiseObjects, ConstructorPrototypeAndStatics) {
  const Case cases[] = {
      {"Promise()", "TypeError: Promise Constructor requires 'new'"},
      {"new Promise(1)", "TypeError: Not a callable value"},
      {"new (class extends Promise {})(() => {})", "Error: Promise subclassing is not supported"},
      {"Promise.resolve.call(function () {}, 1)", "Error: Promise subclassing is not supported"},
      {"Promise.reject.call(undefined, 1)", "Error: Promise subclassing is not supported"},
      {"Promise.withResolvers.call({})", "TypeError: Expected the this value to be a constructor."},
      {"Promise.withResolvers.call(Promise.bind())", "Error: Promise subclassing is not supported"},
      {"Promise.prototype.then.call({}, 1)", "TypeError: 'this' is not a promise"},
      {"Promise.prototype.finally.call(1)", "TypeError: 'this' is not an Object"},
      {"var w = Promise.withResolvers(); w.promise.then(v => L(J(Object.keys(w)) + ':' + v)); w.resolve(3)",
       "promise,resolve,reject:3"},
      {"Promise.try((a, b) => { L('sync'); return a + b }, 1, 2).then(v => L(v))", "sync 3"},
      {"Promise.try(() => { throw 8 }).catch(e => L('c' + e))", "c8"},
      {"var p = Promise.resolve(); Promise.try(() => p) === p ? L('same') : L('new')", "same"},
      {"var p = Promise.resolve(1); p.constructor = null; p.then(v => L(v))", "1"},
      {"L(Promise[Symbol.species] === Promise); L(Object.prototype.toString.call(Promise.resolve()))",
       "true [object Promise]"},
      {"L(Promise.prototype.then.length + ',' + Promise.withResolvers.length + ',' + Promise.length)", "2,0,1"},
      {"new Promise((a, b) => L(a.length + ':' + a.name + ':' + b.length))", "1::1"},
  };
  check(cases);
}

TEST_F(PromiseObjects, Finally) {
  const Case cases[] = {
      {"Promise.resolve(1).finally(() => L('F')).then(v => L('v' + v))", "F v1"},
      {"Promise.reject(2).finally(() => L('F')).catch(e => L('e' + e))", "F e2"},
      {"Promise.resolve(1).finally(() => Promise.reject(3)).catch(e => L('e' + e))", "e3"},
      {"Promise.resolve(1).finally(() => { throw 4 }).catch(e => L('e' + e))", "e4"},
      {"Promise.resolve(1).finally(5).then(v => L('v' + v))", "v1"},
      {"Promise.resolve(1).finally(function () { L(arguments.length) })", "0"},
  };
  check(cases);
}

TEST_F(PromiseObjects, Combinators) {
  const Case cases[] = {
      {"Promise.all([1, Promise.resolve(2), {then(r) { r(3) }}]).then(v => L(J(v)))", "1,2,3"},
      {"Promise.all([]).then(v => L(typeof v + ':' + v.length))", "object:0"},
      {"var r; Promise.all([new Promise(f => r = f), Promise.reject(2), Promise.reject(3)]).catch(e => L('e' + e))",
       "e2"},
      {"Promise.allSettled([1, Promise.reject(2)]).then(v => L(J(M(v, o => o.status + ':' + (o.value ?? o.reason)))))",
       "fulfilled:1,rejected:2"},
      {"Promise.any([Promise.reject(1), 2]).then(v => L(v))", "2"},
      {"Promise.any([Promise.reject(1), Promise.reject(2)]).catch(e => L(e.constructor.name + ':' + J(e.errors)))",
       "AggregateError:1,2"},
      {"Promise.any([]).catch(e => L(e.constructor.name + ':' + e.errors.length))", "AggregateError:0"},
      {"Promise.race([new Promise(() => {}), Promise.resolve(4), 5]).then(v => L(v))", "4"},
      {"Promise.all(5).catch(e => L(e.constructor.name))", "TypeError"},
      {"Promise.all({[Symbol.iterator]() { return {next: 1} }})", "TypeError: Iterator is not iterable"},
      {"var closed = 0; var it = {[Symbol.iterator]() { return {next() { return {done: false, value: 1} },"
       " return() { closed++; return {} }} }};"
       "var saved = Promise.resolve; Promise.resolve = function () { throw 6 };"
       "Promise.all(it).catch(e => L('e' + e + ' closed ' + closed)); Promise.resolve = saved",
       "e6 closed 1"},
      {"var it = {[Symbol.iterator]() { return {next() { throw 7 }, return() { L('closed') }} }};"
       "Promise.all(it).catch(e => L('e' + e))",
       "e7"},
      {"var saved = Promise.resolve; Promise.resolve = 1; Promise.all([]).catch(e => L(e.message));"
       "Promise.resolve = saved",
       "Resolve function is not callable"},
      {"var saved = Promise.prototype.then; Promise.prototype.then = function () { L('then called') };"
       "Promise.all([Promise.resolve(1)]); Promise.prototype.then = saved",
       ""},
  };
  check(cases);
}

TEST_F(PromiseObjects, LongChainsNeedNoNativeRecursion) {
  const Case cases[] = {
      {"var p = Promise.resolve(0); for (var i = 0; i < 100000; i++) p = p.then(v => v + 1); p.then(v => L(v))",
       "100000"},
      {"var p = Promise.resolve(0); for (var i = 0; i < 20000; i++) p = p.then(v => Promise.resolve(v + 1));"
       "p.then(v => L(v))",
       "20000"},
      {"var r; var first = new Promise(f => r = f); var p = first;"
       "for (var i = 0; i < 100000; i++) p = new Promise(f => f(p)); p.then(v => L(v)); r('deep')",
       "deep"},
  };
  check(cases);
}

// A promise holds its first reaction in place and spills later ones; a settled promise queues
// its first reaction in place too, and takes a new one in place once that job ran. Order and
// outcome must not depend on where a reaction is held, also with a collection at every point
// (a queued in-place reaction keeps its handler and derived promise alive until its job).
TEST_F(PromiseObjects, ReactionsHeldInPlaceOrSpilledRunAlike) {
  const Case cases[] = {
      {"var p = Promise.resolve(1); p.then(v => L('a' + v)); p.then(v => L('b' + v));"
       "Promise.resolve().then(() => p.then(v => L('c' + v))); L('s')",
       "s a1 b1 c1"},
      {"var r; var p = new Promise((a, b) => r = b); p.then(() => L('no'), e => L('1' + e));"
       "p.catch(e => L('2' + e)); p.then(null, e => L('3' + e)); r('e')",
       "1e 2e 3e"},
      {"var p = Promise.reject(2); p.catch(e => L('x' + e)); p.then(v => L('no')).catch(e => L('z' + e));"
       "p.then(null, e => L('y' + e))",
       "x2 y2 z2"},
      {"var r; var p = new Promise(f => r = f); var q = p.then(v => v * 2); p.then(v => L('p' + v));"
       "q.then(v => L('q' + v)); q.then(v => L('q2' + v)); r(3)",
       "p3 q6 q26"},
      {"var p = Promise.resolve(0); for (var i = 0; i < 50; i++) p = p.then(v => v + 1); p.then(v => L(v))", "50"},
      // Spilled reactions of a pending promise made between the reactions of promises that die
      // (their records are closed up around the list).
      {"var r; var p = new Promise(f => r = f); for (var i = 0; i < 6; i++) {"
       "  (function (k) { p.then(v => L(k + v)); })(i);"
       "  var q = new Promise(() => {}); q.then(); q.then(); q.then(); }"
       "r('x')",
       "0x 1x 2x 3x 4x 5x"},
  };
  check(cases);
  heap.set_collect_at_every_gc_point(true);
  check(cases);
  heap.set_collect_at_every_gc_point(false);
}

// Every value the promise built-ins hold across a call that may collect is rooted: the same
// cases with a collection at every point where one may run.
TEST_F(PromiseObjects, CollectionAtEveryPointMovesNothingHeld) {
  const Case cases[] = {
      {"Promise.all([1, Promise.resolve(2), {then(r) { r(3) }}]).then(v => L(J(v)))", "1,2,3"},
      {"Promise.allSettled([1, Promise.reject(2)]).then(v => L(J(M(v, o => o.status))))", "fulfilled,rejected"},
      {"Promise.any([Promise.reject(1), Promise.reject(2)]).catch(e => L(J(e.errors)))", "1,2"},
      {"Promise.resolve(1).finally(() => L('F')).then(v => L('v' + v))", "F v1"},
      {"var o = {get then() { return function (r) { r(4) } }}; Promise.resolve(o).then(v => L(v))", "4"},
      {"var w = Promise.withResolvers(); w.promise.then(v => L(v)); w.resolve('ok')", "ok"},
  };
  heap.set_collect_at_every_gc_point(true);
  check(cases);
  heap.set_collect_at_every_gc_point(false);
}

// The host's rejection notices: one reject notice for a rejection nobody handles, one handle
// notice when a handler comes later, none for a promise that had a handler when it was rejected.
struct TrackingHooks : testing_support::StopHooks {
  std::string notices;
  void promise_rejection_tracker(Agent&, Value, PromiseRejectionOperation op) override {
    notices += op == PromiseRejectionOperation::Reject ? "reject;" : "handle;";
  }
};

TEST(PromiseRejectionTracker, NotifiesWhereTheLanguageDoes) {
  const Case cases[] = {
      {"Promise.reject(1)", "reject;"},
      {"var p = Promise.reject(1); p.then(null, () => {}); p.then(null, () => {})", "reject;handle;"},
      {"var r; var p = new Promise((a, b) => r = b); p.catch(() => {}); r(1)", ""},
      {"Promise.try(() => { throw 1 })", "reject;"},
      {"new Promise((a, b) => b(1)).then(() => {})", "reject;handle;reject;"},
  };
  for (const Case& c : cases) {
    TrackingHooks hooks;
    GcAgent gc_agent{{}, hooks};
    Agent& agent = gc_agent.agent();
    RealmRoot root = realm::create_default_realm(gc_agent);
    agent.push_execution_context(ExecutionContext::realm_only(gc_agent.get_realm_by_root(root)));
    {
      GcScope gc = agent.heap().gc_scope();
      ASSERT_TRUE(script::run_script(agent, gc, c.source)) << c.source;
      ASSERT_TRUE(hooks.run_queued_jobs(agent, gc)) << c.source;
    }
    EXPECT_EQ(hooks.notices, c.expected) << c.source;
    agent.pop_execution_context();
    hooks.drop_queued_jobs();
  }
}

// Without a host allocator count, the engine measures the heap itself after each collection. What
// it keeps alive besides objects and strings counts too: closures with their environments,
// promises with their resolving functions, reactions queued as jobs and the combinators' element
// functions. Each loop here holds tens of megabytes (and ran to its end, or without end, while
// those went unmeasured); under a 16 MiB limit each ends out of memory.
TEST_F(PromiseObjects, HeldFunctionsEnvironmentsAndQueuedJobsCountTowardTheHeapLimit) {
  const char* loops[] = {
      "var keep = []; for (let i = 0; i < 600000; i++) keep.push(() => i);",
      "var keep = []; for (var i = 0; i < 600000; i++) keep.push(new Promise(() => {}));",
      "var keep = []; for (var i = 0; i < 600000; i++) { var r; new Promise(f => { r = f; }); keep.push(r); }",
      "for (var i = 0; i < 600000; i++) Promise.resolve(i).then(() => {});",
      "var n = 0; Promise.all({ [Symbol.iterator]() { return { next() { return { done: n++ > 600000, value: n }; } }; } });",
  };
  for (const char* loop : loops) {
    agent.set_heap_limit(16u << 20);
    auto r = script::run_script(agent, gc, loop);
    ASSERT_FALSE(r) << loop;
    // The loop stops at its next poll (a termination) or at an allocation the limit refuses.
    const std::string error = error_of(r);
    EXPECT_TRUE(agent.termination == TerminationReason::OutOfMemory || error.find("Out of memory") != std::string::npos)
        << loop << ": " << error;
    agent.set_heap_limit(std::nullopt);
    hooks.drop_queued_jobs();
    agent.termination = TerminationReason::None;
    (void)script::run_script(agent, gc, "keep = undefined; 0");
  }
}

}  // namespace
}  // namespace vemla
