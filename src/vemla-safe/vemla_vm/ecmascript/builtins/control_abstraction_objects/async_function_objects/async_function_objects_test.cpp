// Async functions from script through the whole pipeline: each case runs, the queued jobs are
// drained, and the case's `log` (what ran, in which order, and what it saw) is compared. The
// orders of the first table are node 20's.
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/job_log_test.h"

namespace vemla {
namespace {

using Case = testing_support::JobLogCase;
using AsyncFunctions = testing_support::JobLogTest;

// Await continuations and then callbacks interleave as node 20 runs them: an await on a native
// promise takes one job, an await on a thenable three (resolve-thenable job, its then, the
// reaction), a returned value settles the result promise in the resuming job.
const Case kJobOrder[] = {
    {"async function f() { L('f1'); await null; L('f2'); await null; L('f3'); }"
     "f(); Promise.resolve().then(() => L('t1')).then(() => L('t2')).then(() => L('t3')); L('sync')",
     "f1 sync f2 t1 f3 t2 t3"},
    {"async function f() { return 1; } f().then(v => L('f' + v));"
     "Promise.resolve().then(() => L('t1')).then(() => L('t2'))",
     "f1 t1 t2"},
    {"async function f() { return Promise.resolve(1); } f().then(v => L('f' + v));"
     "Promise.resolve().then(() => L('t1')).then(() => L('t2')).then(() => L('t3')).then(() => L('t4'))",
     "t1 t2 f1 t3 t4"},
    {"var th = { then(r) { L('then'); r(2); } };"
     "(async () => { L('a1'); L('got ' + await th); })();"
     "Promise.resolve().then(() => L('t1')).then(() => L('t2')).then(() => L('t3')); L('sync')",
     "a1 sync then t1 got 2 t2 t3"},
    {"async function inner() { await null; L('inner'); return 'v'; }"
     "async function outer() { L('outer ' + await inner()); } outer();"
     "Promise.resolve().then(() => L('t1')).then(() => L('t2')).then(() => L('t3')).then(() => L('t4'))",
     "inner t1 outer v t2 t3 t4"},
    {"async function f() { try { await Promise.reject('r'); } catch (e) { L('caught ' + e); } }"
     "f(); Promise.resolve().then(() => L('t1')).then(() => L('t2'))",
     "caught r t1 t2"},
};

TEST_F(AsyncFunctions, JobOrderMatchesNode) { check(kJobOrder); }

TEST_F(AsyncFunctions, SettlingAndSuspension) {
  const Case cases[] = {
      // A body that never awaits settles its promise before the call returns; one that awaits
      // answers a pending promise.
      {"async function f() { return 1; } var p = f(); p.then(v => L('then ' + v)); L(typeof p.then)",
       "function then 1"},
      {"async function f() { throw 5; } f().catch(e => L('rejected ' + e)); L('sync')", "sync rejected 5"},
      {"var resolve; async function f() { L('got ' + await new Promise(r => resolve = r)); } f(); L('waiting'); "
       "resolve(3)",
       "waiting got 3"},
      // Without a handler an awaited rejection rejects the result promise with its reason.
      {"async function f() { await Promise.reject(new TypeError('no')); L('not here'); }"
       "f().catch(e => L(e.constructor.name + ' ' + e.message))",
       "TypeError no"},
      // Sequential awaits in one activation, in loops and with bindings that live across them.
      {"async function f(n) { var s = 0; for (let i = 0; i < n; i++) { let k = i; s += await k; } return s; }"
       "f(100).then(v => L(v))",
       "4950"},
      {"async function f() { var r = []; for (var x of [1, 2, 3]) r.push(await Promise.resolve(x * 10)); return r; }"
       "f().then(v => L(v.length + ':' + v[0] + ':' + v[2]))",
       "3:10:30"},
      // finally blocks with awaits, a return overridden by the finally's.
      {"async function f() { try { await 1; return 'try'; } finally { L('fin'); await 2; L('fin2'); } }"
       "f().then(v => L(v))",
       "fin fin2 try"},
      {"async function f() { try { return await Promise.reject('x'); } finally { return 'over'; } } f().then(v => L(v))",
       "over"},
      // this, arguments, methods, arrows and class members.
      {"var o = { v: 5, async m(x) { return this.v + await x; } }; o.m(3).then(v => L(v))", "8"},
      {"async function f() { return arguments.length + await arguments[1]; } f(1, 2, 3).then(v => L(v))", "5"},
      {"class C { constructor() { this.v = 7; } async m() { return await this.v; } static async s() { return 8; } }"
       "new C().m().then(v => L(v)); C.s().then(v => L(v))",
       "8 7"},
      {"var o = { v: 1, f() { return (async () => { await null; return this.v; })(); } }; o.f().then(v => L(v))", "1"},
      {"var f = async function named() { await null; return typeof named; }; f().then(v => L(v))", "function"},
      // A rejection of PromiseResolve (a throwing "constructor" getter) is thrown at the await.
      {"var p = Promise.resolve(1); Object.defineProperty(p, 'constructor', { get() { throw 'ctor'; } });"
       "(async () => { try { await p; } catch (e) { L('caught ' + e); } })()",
       "caught ctor"},
      // Async functions are no constructors.
      {"async function f() {} try { new f(); } catch (e) { L(e instanceof TypeError); }", "true"},
  };
  check(cases);
}

TEST_F(AsyncFunctions, Constructors) {
  const Case cases[] = {
      {"var AF = Object.getPrototypeOf(async function () {}).constructor;"
       "L(AF.name + ' ' + AF.length + ' ' + (Object.getPrototypeOf(AF) === Function) + ' ' + typeof AsyncFunction)",
       "AsyncFunction 1 true undefined"},
      {"var AF = Object.getPrototypeOf(async function () {}).constructor; var f = AF('a', 'b', 'return await a + b');"
       "L(Object.getPrototypeOf(f) === AF.prototype); L(f.hasOwnProperty('prototype')); f(1, 2).then(v => L(v))",
       "true false 3"},
      {"var AF = Object.getPrototypeOf(async function () {}).constructor; var f = new AF(); f().then(v => L(v))",
       "undefined"},
      {"var AF = Object.getPrototypeOf(async function () {}).constructor; try { AF('await', ''); } catch (e) { L(e.name); }",
       "SyntaxError"},
      // %AsyncFunction.prototype%.constructor: non-writable, configurable.
      {"var P = Object.getPrototypeOf(async function () {}); var c = P.constructor; P.constructor = 1;"
       "L(P.constructor === c); Object.defineProperty(P, 'constructor', { value: 2 }); L(P.constructor);"
       "Object.defineProperty(P, 'constructor', { value: c }); L(P[Symbol.toStringTag])",
       "true 2 AsyncFunction"},
      {"var GF = Object.getPrototypeOf(function* () {}).constructor; var g = GF('a', 'yield a; yield a * 2');"
       "var it = g(4); L(it.next().value + ',' + it.next().value + ',' + it.next().done);"
       "L(Object.getPrototypeOf(g.prototype) === GF.prototype.prototype);"
       "var d = Object.getOwnPropertyDescriptor(g, 'prototype'); L(d.writable + ':' + d.enumerable + ':' + d.configurable)",
       "4,8,true true true:false:false"},
      {"var GF = Object.getPrototypeOf(function* () {}).constructor; L(GF.name + ' ' + GF.length + ' ' + typeof GeneratorFunction)",
       "GeneratorFunction 1 undefined"},
  };
  check(cases);
}

// for await over synchronous and asynchronous iterables (orders as node 20 prints them).
TEST_F(AsyncFunctions, ForAwait) {
  const Case cases[] = {
      {"(async () => { for await (const x of [Promise.resolve('p1'), 'v2', { then(r) { r('th3'); } }]) L(x); })()",
       "p1 v2 th3"},
      {"var ai = { [Symbol.asyncIterator]() { var n = 0; return { next() { n++; return Promise.resolve({ value: n, "
       "done: n > 2 }); }, return() { L('return'); return Promise.resolve({ done: true }); } }; } };"
       "(async () => { for await (var x of ai) { L(x); break; } L('after'); })()",
       "1 return after"},
      // A rejected value with done set rejects without closing the iterator.
      {"var it = { [Symbol.iterator]() { return this; }, next() { return { value: Promise.reject('r'), done: true }; },"
       "return() { L('return'); return {}; } };"
       "(async () => { try { for await (var x of it) L(x); L('none'); } catch (e) { L('caught ' + e); } })()",
       "caught r"},
      // A throwing "done" getter rejects; "value" is never read and nothing is closed.
      {"var it = { [Symbol.iterator]() { return this; }, next() { return { get done() { throw 'd'; }, "
       "get value() { L('value read'); } }; }, return() { L('return'); return {}; } };"
       "(async () => { try { for await (var x of it) L(x); } catch (e) { L('caught ' + e); } })()",
       "caught d"},
      // A rejected value that is not done closes the synchronous iterator once (ECMAScript 2025;
      // node 20 does not call return here).
      {"var n = 0; var it = { [Symbol.iterator]() { return this; }, next() { n++; return { value: n == 2 ? "
       "Promise.reject('r') : n, done: n > 3 }; }, return() { L('return'); return {}; } };"
       "(async () => { try { for await (var x of it) L(x); } catch (e) { L('caught ' + e); } })()",
       "1 return caught r"},
      // The close of an async-from-sync record is awaited even without a return method.
      {"(async () => { try { for await (var x of [1, 2]) { L(x); throw 'boom'; } } catch (e) { L('caught ' + e); } })();"
       "Promise.resolve().then(() => L('t1')).then(() => L('t2')).then(() => L('t3'))",
       "t1 1 t2 caught boom t3"},
      {"(async () => { for await (var x of [1, 2, 3]) { L(x); if (x == 2) break; } L('after'); })();"
       "Promise.resolve().then(() => L('t1')).then(() => L('t2')).then(() => L('t3')).then(() => L('t4'))",
       "t1 1 t2 t3 2 t4 after"},
      {"(async () => { try { for await (var x of 5) L(x); } catch (e) { L(e.constructor.name); } })()", "TypeError"},
  };
  check(cases);
}

// Every value held across an await is traced: the same cases with a collection at every point
// where one may run.
TEST_F(AsyncFunctions, CollectionAtEveryPoint) {
  heap.set_collect_at_every_gc_point(true);
  check(kJobOrder);
  const Case cases[] = {
      {"async function f(x) { var o = { v: x, s: 's' + x }; var y = await o; var z = await Promise.resolve(y.s);"
       "try { await Promise.reject(z); } catch (e) { return e + o.v; } }"
       "var n = 0, last; for (var i = 0; i < 20; i++) f(i).then(v => { n++; last = v; });"
       "(async () => { for (var i = 0; i < 8; i++) await null; L(n + ' ' + last); })()",
       "20 s1919"},
      // Bodies resumed by jobs that await again run the queued jobs in place (an async generator
      // stepping beside them, a tick chain, a rejection, a promise settled by a later job): every
      // value they hold meanwhile is traced too.
      {"async function* g(n) { for (var i = 0; i < n; i++) yield { i: i }; }"
       "var t = 0; (function tick() { if (t < 40) Promise.resolve({ t: t }).then(o => { t = o.t + 1; tick(); }); })();"
       "async function other() { var s = 0; for (var i = 0; i < 6; i++) s += (await { v: i }).v; return s; }"
       "(async () => { var s = ''; var p = other(); for await (var o of g(5)) s += o.i;"
       "try { await Promise.reject('r'); } catch (e) { s += e; }"
       "var w = await new Promise(r => Promise.resolve().then(() => r({ w: 'w' }))); L(s + w.w + (await p)); })()",
       "01234rw15"},
  };
  check(cases);
  heap.set_collect_at_every_gc_point(false);
}

}  // namespace
}  // namespace vemla
