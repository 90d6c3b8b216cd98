// Proxy get and set traps entered on inline frames from the property instructions, in loops so
// the key's caches, the handler's trap memo and the trap frames all run: the answer checked
// against the target when its attributes change mid-loop, set answers of every truthiness, a
// trap that throws and a handler changed while the loop runs. Every case runs
// with every tier on, with the caches and sites off, and with the inline calls off too.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/family_test_support.h"

namespace vemla::bytecode {
namespace {

using family_test::Case;

TEST(ProxyTrapCalls, AnswersCheckedAgainstTheTargetAsItChanges) {
  const Case cases[] = {
      // A target with plain attributes leaves any answer, for any key.
      {"var p = new Proxy({ a: 1 }, { get: function (t, k) { return 'x' + k; } }); var s = ''; "
       "for (var i = 0; i < 3; i++) s += p.a + p.b; s",
       "\"xaxbxaxbxaxb\""},
      // A read-only non-configurable property defined mid-loop: a different answer throws from then on,
      // the same one passes.
      {"var t = { a: 1 }; var p = new Proxy(t, { get: function (t, k) { return k === 'a' ? 2 : t[k]; } }); var log = []; "
       "for (var i = 0; i < 4; i++) { if (i === 2) Object.defineProperty(t, 'a', { value: 1, writable: false, configurable: false }); "
       "try { log.push(p.a); } catch (e) { log.push(e.name); } } log.join()",
       "\"2,2,TypeError,TypeError\""},
      {"var t = { a: 1 }; var p = new Proxy(t, { get: function (t, k) { return 1; } }); var log = []; "
       "for (var i = 0; i < 4; i++) { if (i === 2) Object.freeze(t); log.push(p.a); } log.join()",
       "\"1,1,1,1\""},
      // A non-configurable writable property constrains nothing; a getterless accessor wants undefined.
      {"var t = { a: 1 }; var p = new Proxy(t, { get: function () { return 9; } }); var log = []; "
       "for (var i = 0; i < 3; i++) { if (i === 1) Object.defineProperty(t, 'a', { configurable: false }); "
       "if (i === 2) Object.defineProperty(t, 'b', { set: function () {}, configurable: false }); "
       "try { log.push(p.a, p.b); } catch (e) { log.push(e.name); } } log.join()",
       "\"9,9,9,9,TypeError\""},
      // The store: a frozen target refuses a true answer for a different value, in sloppy code too.
      {"var t = { a: 1 }; var p = new Proxy(t, { set: function () { return true; } }); var log = []; "
       "for (var i = 0; i < 4; i++) { if (i === 2) Object.freeze(t); try { p.a = i; log.push('ok'); } catch (e) { log.push(e.name); } } "
       "log.join() + ':' + t.a",
       "\"ok,ok,TypeError,TypeError:1\""},
      {"var t = { a: 1 }; var p = new Proxy(t, { set: function () { return true; } }); Object.freeze(t); var log = []; "
       "for (var i = 0; i < 2; i++) { p.a = 1; log.push('same'); } log.join()",
       "\"same,same\""},
      // Targets of other kinds: a function's non-configurable writable "prototype", a frozen array's length.
      {"var p = new Proxy(function f() {}, { get: function () { return 1; } }); var s = 0; "
       "for (var i = 0; i < 3; i++) s += p.prototype; s",
       "3"},
      {"var p = new Proxy(Object.freeze([1, 2]), { get: function () { return 5; } }); var log = []; "
       "for (var i = 0; i < 2; i++) { try { log.push(p.length); } catch (e) { log.push(e.name); } } log.join()",
       "\"TypeError,TypeError\""},
      // A proxy target: its own descriptor trap runs for the check.
      {"var seen = []; var inner = new Proxy({ a: 1 }, { getOwnPropertyDescriptor: function (t, k) { seen.push(k); "
       "return Reflect.getOwnPropertyDescriptor(t, k); } }); var p = new Proxy(inner, { get: function () { return 2; }, "
       "set: function () { return true; } }); for (var i = 0; i < 2; i++) { p.a; p.b = 1; } seen.join()",
       "\"a,b,a,b\""},
  };
  ALL_TIERS_TABLE(cases);
}

TEST(ProxyTrapCalls, SetAnswersOfEveryTruthiness) {
  const Case cases[] = {
      // Strict code: a falsy answer throws, a truthy one of any type completes the store.
      {"(function () { 'use strict'; var answers = [true, 1, 'y', {}, 0, '', false, undefined, null, NaN]; var out = []; "
       "var h = { set: function () { return answers[i]; } }; var p = new Proxy({}, h); "
       "for (var i = 0; i < answers.length; i++) { try { p.a = 1; out.push('ok'); } catch (e) { out.push(e.name); } } "
       "return out.join(); })()",
       "\"ok,ok,ok,ok,TypeError,TypeError,TypeError,TypeError,TypeError,TypeError\""},
      // Sloppy code ignores a refusal; the target is the trap's to write.
      {"var answers = [true, 0, 'y', false]; var t = {}; var h = { set: function (t, k, v) { t[k] = v; return answers[i]; } }; "
       "var p = new Proxy(t, h); var out = []; for (var i = 0; i < answers.length; i++) { p.a = i; out.push(t.a); } out.join()",
       "\"0,1,2,3\""},
      // The store's value is the expression's, whatever the trap answers.
      {"var p = new Proxy({}, { set: function () { return 0; } }); var r = []; for (var i = 0; i < 2; i++) r.push(p.a = i + 5); r.join()",
       "\"5,6\""},
  };
  ALL_TIERS_TABLE(cases);
}

TEST(ProxyTrapCalls, ThrowingAndChangedHandlers) {
  const Case cases[] = {
      // A trap that throws once: the loop goes on, the frames unwound.
      {"var n = 0; var p = new Proxy({ a: 1 }, { get: function (t, k) { if (++n === 2) throw new RangeError('x'); return t[k]; } }); "
       "var log = []; for (var i = 0; i < 3; i++) { try { log.push(p.a); } catch (e) { log.push(e.name); } } log.join()",
       "\"1,RangeError,1\""},
      {"var n = 0; var t = {}; var p = new Proxy(t, { set: function (t, k, v) { if (++n === 2) throw v; t[k] = v; return true; } }); "
       "var log = []; for (var i = 0; i < 3; i++) { try { p.a = i; log.push(t.a); } catch (e) { log.push('threw ' + e); } } log.join()",
       "\"0,threw 1,2\""},
      // The handler's trap replaced, deleted (the read forwards to the target), made no function, restored.
      {"var h = { get: function () { return 'a'; } }; var p = new Proxy({ v: 'target' }, h); var log = []; "
       "for (var i = 0; i < 5; i++) { if (i === 1) h.get = function () { return 'b'; }; if (i === 2) delete h.get; "
       "if (i === 3) h.get = 5; if (i === 4) h.get = function (t, k) { return k; }; "
       "try { log.push(p.v); } catch (e) { log.push(e.name); } } log.join()",
       "\"a,b,target,TypeError,v\""},
      {"var t = {}; var h = { set: function (t, k, v) { t[k] = 'trap'; return true; } }; var p = new Proxy(t, h); var log = []; "
       "for (var i = 0; i < 3; i++) { if (i === 1) delete h.set; if (i === 2) h.set = function (t, k, v) { t[k] = v * 10; return true; }; "
       "p.a = i; log.push(t.a); } log.join()",
       "\"trap,1,20\""},
      // A trap inherited by the handler, then shadowed by an own one.
      {"var base = { get: function () { return 'inherited'; } }; var h = Object.create(base); var p = new Proxy({}, h); var log = []; "
       "for (var i = 0; i < 2; i++) { if (i === 1) h.get = function () { return 'own'; }; log.push(p.x); } log.join()",
       "\"inherited,own\""},
  };
  ALL_TIERS_TABLE(cases);
}

}  // namespace
}  // namespace vemla::bytecode
