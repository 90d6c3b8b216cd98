// Async generators from script through the whole pipeline: each case runs, the queued jobs are
// drained and the log is compared. The expected logs are node 20's.
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/job_log_test.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace vemla {
namespace {

using Case = testing_support::JobLogCase;
using AsyncGenerators = testing_support::JobLogTest;

#define R "then(r => L(r.value + ':' + r.done))"

// next, return and throw at the start, at a yield inside try/catch or try/finally, and after
// completion.
const Case kStateByMethod[] = {
    {"async function* g() { L('ran'); yield 1; } var it = g(); it.next()." R, "ran 1:false"},
    // return and throw at the start never run the body.
    {"async function* g() { L('ran'); yield 1; } var it = g(); it.return(5)." R "; it.next()." R,
     "5:true undefined:true"},
    {"async function* g() { L('ran'); yield 1; } var it = g(); it.throw('e').catch(e => L('rej ' + e)); it.next()." R,
     "rej e undefined:true"},
    // A returned value is awaited first: a rejected one rejects the request.
    {"async function* g() { L('ran'); } var it = g(); it.return(Promise.reject('no')).catch(e => L('rej ' + e))",
     "rej no"},
    {"async function* g() { try { yield 1; } finally { L('fin'); } } var it = g(); it.next(); it.return(7)." R,
     "fin 7:true"},
    // A yield in the finally block answers the return request; the generator stays suspended.
    {"async function* g() { try { yield 1; } finally { yield 'f'; L('after f'); } } var it = g(); it.next();"
     "it.return(7)." R "; it.next()." R,
     "after f f:false 7:true"},
    {"async function* g() { try { yield 1; } catch (e) { L('caught ' + e); yield 2; } } var it = g(); it.next();"
     "it.throw('x')." R,
     "caught x 2:false"},
    {"async function* g() { try { yield 1; } finally { L('fin'); } } var it = g(); it.next();"
     "it.throw('x').catch(e => L('rej ' + e))",
     "fin rej x"},
    {"async function* g() {} var it = g(); it.next(); it.next()." R "; it.return(3)." R
     "; it.throw(4).catch(e => L('rej ' + e))",
     "undefined:true 3:true rej 4"},
};

TEST_F(AsyncGenerators, StateByMethod) { check(kStateByMethod); }

TEST_F(AsyncGenerators, RequestQueue) {
  const Case cases[] = {
      // Requests made without waiting settle in order.
      {"async function* g() { yield 1; yield 2; } var it = g(); it.next().then(r => L('a' + r.value));"
       "it.next().then(r => L('b' + r.value)); it.next().then(r => L('c' + r.done))",
       "a1 b2 ctrue"},
      // After a throw the queue drains: next gets done, return awaits its value, throw rejects.
      {"async function* g() { yield 1; throw new Error('bad'); } var it = g(); it.next();"
       "it.next().catch(e => L('rej ' + e.message)); it.next()." R "; it.return(9)." R
       "; it.throw('t').catch(e => L('rej ' + e))",
       "rej bad undefined:true 9:true rej t"},
      // next from the body itself queues; it is served right after the yield, without suspending.
      {"var it; async function* g() { it.next().then(r => L('inner ' + r.value)); yield 1; L('resumed'); yield 2; }"
       "it = g(); it.next().then(r => L('outer ' + r.value))",
       "resumed outer 1 inner 2"},
      // A wrong this rejects the promise instead of throwing.
      {"async function* g() {} g.prototype.next.call({}).catch(e => L(e.constructor.name + ': ' + e.message)); L('sync')",
       "sync TypeError: Not an async generator object"},
  };
  check(cases);
}

TEST_F(AsyncGenerators, AwaitsAndDelegation) {
  const Case cases[] = {
      {"async function* g() { L('s'); await null; L('a1'); yield 1; await null; L('a2'); } var it = g();"
       "it.next().then(r => L('r' + r.value)); it.next().then(r => L('d' + r.done));"
       "Promise.resolve().then(() => L('t1')).then(() => L('t2')).then(() => L('t3')).then(() => L('t4'))",
       "s a1 t1 t2 r1 a2 t3 dtrue t4"},
      // A yielded rejected promise throws into the body at the yield.
      {"async function* g() { try { yield Promise.reject('r'); } catch (e) { L('caught ' + e); } } var it = g();"
       "it.next().then(r => L(r.done))",
       "caught r true"},
      {"async function* inner() { yield 'i1'; return 'ret'; }"
       "async function* g() { yield* ['s1', Promise.resolve('s2')]; L('got ' + (yield* inner())); }"
       "(async () => { for await (const v of g()) L(v); })()",
       "s1 s2 i1 got ret"},
      {"var AGF = Object.getPrototypeOf(async function* () {}).constructor; var g = AGF('a', 'yield a; yield a + 1');"
       "L(AGF.name + ' ' + (Object.getPrototypeOf(g.prototype) === AGF.prototype.prototype));"
       "(async () => { for await (const v of g(3)) L(v); })()",
       "AsyncGeneratorFunction true 3 4"},
  };
  check(cases);
}

// 10^5 requests queued before the first is served: served in one loop, in order.
TEST_F(AsyncGenerators, ManyQueuedRequests) {
  const Case cases[] = {
      {"async function* g() { for (var i = 0; ; i++) yield i; } var it = g(), ps = [];"
       "for (var i = 0; i < 100000; i++) ps.push(it.next());"
       "Promise.all(ps).then(rs => L(rs.length + ' ' + rs[0].value + ' ' + rs[99999].value))",
       "100000 0 99999"},
  };
  check(cases);
}

// for await and await beside the promise machinery script can change: the constructor of
// %Promise.prototype% replaced by another value or a getter after awaits have read it, then
// restored; then patched (await calls it only for a promise PromiseResolve does not answer
// itself); an Object.prototype.then that makes an iterator result a thenable; rejections.
const Case kForAwaitThroughPromiseMachinery[] = {
    {"var p = Promise.resolve(1);"
     "(async () => { await p; L('a'); Promise.prototype.constructor = function X() {}; await p; L('b');"
     "Promise.prototype.constructor = Promise; })();"
     "Promise.resolve().then(() => L('t1')).then(() => L('t2')).then(() => L('t3')).then(() => L('t4'))",
     "a t1 t2 t3 b t4"},
    {"var C = Promise.prototype.constructor, reads = 0; async function* g() { yield 1; yield 2; }"
     "(async () => { for await (const v of g()) L('v' + v);"
     "Object.defineProperty(Promise.prototype, 'constructor', { configurable: true, get() { reads++; return C; } });"
     "for await (const v of g()) L('w' + v); L('reads ' + (reads >= 2));"
     "Object.defineProperty(Promise.prototype, 'constructor', { configurable: true, writable: true, value: C });"
     "for await (const v of g()) L('x' + v); })()",
     "v1 v2 w1 w2 reads true x1 x2"},
    {"var origThen = Promise.prototype.then, calls = 0;"
     "Promise.prototype.then = function (f, r) { calls++; return origThen.call(this, f, r); };"
     "var own = Promise.resolve('o'); own.constructor = Object; async function* g() { yield 1; yield own; }"
     "(async () => { for await (const v of g()) L(v); await Promise.resolve(3); L('calls ' + calls);"
     "await own; L('calls ' + calls); Promise.prototype.then = origThen; })()",
     "1 o calls 1 calls 2"},
    {"async function* g() { yield 1; yield 2; yield 3; } var it = g();"
     "it.next().then(r => { L(r.value);"
     "Object.prototype.then = function (f) { delete Object.prototype.then; L('then'); f({ value: 'x', done: false }); };"
     "return it.next(); }).then(r => { L(r.value); return it.next(); }).then(r => L(r.value))",
     "1 then x 3"},
    {"async function* g() { try { yield 1; await Promise.reject(new Error('in')); } finally { L('fin'); } }"
     "(async () => { try { for await (const v of g()) L(v); } catch (e) { L('caught ' + e.message); }"
     "try { for await (const v of [Promise.reject('r')]) L(v); } catch (e) { L('caught ' + e); }"
     "var it = g(); it.next(); await it.throw('t').catch(e => L('rej ' + e)); })()",
     "1 fin caught in caught r fin rej t"},
};

TEST_F(AsyncGenerators, ForAwaitThroughPromiseMachinery) {
  check(kForAwaitThroughPromiseMachinery);
  heap.set_collect_at_every_gc_point(true);
  check(kForAwaitThroughPromiseMachinery);
  heap.set_collect_at_every_gc_point(false);
}

TEST_F(AsyncGenerators, CollectionAtEveryPoint) {
  heap.set_collect_at_every_gc_point(true);
  check(kStateByMethod);
  heap.set_collect_at_every_gc_point(false);
}

// for await over async generators the loop resumes as inline frames of its own run: every way
// such a frame ends (an await, a yield, a return, a throw from the body or a call it makes, a
// break's return request), frames nested in frames, and the loops the inline path leaves to the
// general call (a generator already serving a request, one shared by two loops, a replaced next),
// each beside a chain of ticks.
const Case kForAwaitFrames[] = {
    // Awaits inside the body between yields: a pending promise, a fulfilled one, a thenable.
    {"var release; var gate = new Promise(r => release = r);async function* g() { yield 1; await gate; L('"
     "a'); yield 2; await Promise.resolve(); yield await { then(f) { L('then'); f(3); } }; }Promise.resolv"
     "e().then(() => L('t0')).then(() => { L('open'); release(); });(async () => { for await (const v of g"
     "()) L('v' + v); L('end'); })();Promise.resolve().then(() => L('t1')).then(() => L('t2')).then(() => "
     "L('t3')).then(() => L('t4')).then(() => L('t5'));",
     "t0 t1 open v1 t2 a t3 t4 v2 t5 then v3 end"},
    // An uncaught throw in the body at its first run, and after a yield from a plain call it makes
    // (through a finally block).
    {"function boom(x) { throw new Error('boom ' + x); }async function* g(n) { if (n === 0) boom(0); yield"
     " 1; try { yield 2; } finally { L('fin'); } boom(n); }(async () => { for (const n of [0, 1]) { try { "
     "for await (const v of g(n)) L('v' + v); } catch (e) { L(e.message); } } })();Promise.resolve().then("
     "() => L('t1')).then(() => L('t2')).then(() => L('t3')).then(() => L('t4')).then(() => L('t5'));",
     "boom 0 t1 t2 v1 t3 t4 v2 fin t5 boom 1"},
    // A returned value (awaited) ends the loop; the request after it answers done.
    {"async function* g() { yield 1; return Promise.resolve('r'); }(async () => { const it = g(); for awai"
     "t (const v of it) L('v' + v); L(JSON.stringify(await it.next())); })();Promise.resolve().then(() => "
     "L('t1')).then(() => L('t2')).then(() => L('t3')).then(() => L('t4')).then(() => L('t5'));",
     "t1 v1 t2 t3 t4 {\"done\":true} t5"},
    // break: the return request runs the finally block, which awaits.
    {"async function* g() { try { yield 1; yield 2; } finally { await null; L('fin'); } }(async () => { fo"
     "r await (const v of g()) { L('v' + v); break; } L('after'); })();Promise.resolve().then(() => L('t1'"
     ")).then(() => L('t2')).then(() => L('t3')).then(() => L('t4')).then(() => L('t5'));",
     "t1 v1 t2 t3 fin t4 after t5"},
    // Nested: the body iterates another async generator with for await and delegates with yield*.
    {"async function* inner(k) { yield k + 'a'; yield k + 'b'; return k + 'r'; }async function* outer() { "
     "for await (const v of inner('x')) yield v; L('got ' + (yield* inner('y'))); }(async () => { for awai"
     "t (const v of outer()) L(v); })();Promise.resolve().then(() => L('t1')).then(() => L('t2')).then(() "
     "=> L('t3')).then(() => L('t4')).then(() => L('t5'));",
     "t1 t2 t3 xa t4 t5 xb ya yb got yr"},
    // The body asks for its own next while it runs: the request waits for the yield.
    {"var it; async function* g() { it.next().then(r => L('own ' + r.value)); yield 1; yield 2; yield 3; }"
     "it = g(); (async () => { for await (const v of it) L('v' + v); })();Promise.resolve().then(() => L('"
     "t1')).then(() => L('t2')).then(() => L('t3')).then(() => L('t4')).then(() => L('t5'));",
     "t1 v1 t2 own 2 t3 v3 t4 t5"},
    // Two loops over one generator at once, a loop over a generator already serving a request, a
    // generator whose next was replaced.
    {"async function* g() { for (let i = 0; i < 4; i++) yield i; }var shared = g(); (async () => { for awa"
     "it (const v of shared) L('a' + v); })(); (async () => { for await (const v of shared) L('b' + v); })"
     "();var busy = g(); busy.next().then(r => L('first ' + r.value)); (async () => { for await (const v o"
     "f busy) L('c' + v); })();var own = g(); var next = own.next; own.next = function () { L('own next');"
     " return next.call(this); };(async () => { for await (const v of own) L('d' + v); })();Promise.resolv"
     "e().then(() => L('t1')).then(() => L('t2')).then(() => L('t3')).then(() => L('t4')).then(() => L('t5"
     "'));",
     "own next t1 a0 first 0 d0 own next t2 b1 c1 t3 a2 d1 own next t4 b3 c2 t5 d2 own next c3 d3 own next"},
    // An Object.prototype.then getter sees every iterator result the loop is answered with.
    {"async function* g() { yield 1; yield 2; }var seen = 0; Object.defineProperty(Object.prototype, 'then"
     "', { configurable: true, get() { if (this && 'done' in this) seen++; return undefined; } });(async ("
     ") => { for await (const v of g()) L('v' + v); delete Object.prototype.then; L('seen ' + seen); })();"
     "Promise.resolve().then(() => L('t1')).then(() => L('t2')).then(() => L('t3')).then(() => L('t4')).th"
     "en(() => L('t5'));",
     "t1 v1 t2 t3 v2 t4 seen 3 t5"},
};

TEST_F(AsyncGenerators, ForAwaitFrames) {
  check(kForAwaitFrames);
  heap.set_collect_at_every_gc_point(true);
  check(kForAwaitFrames);
  heap.set_collect_at_every_gc_point(false);
  // The same cases through the general call of next.
  bytecode::Vm::tiers(agent).inline_calls = false;
  check(kForAwaitFrames);
  bytecode::Vm::tiers(agent).inline_calls = true;
}

#undef R

}  // namespace
}  // namespace vemla
