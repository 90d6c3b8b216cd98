// The Iterator constructor and %Iterator.prototype%'s eager helpers, driven from script: each
// case's completion text or its uncaught error. The cases cover what the conformance suite leaves
// to the engine: its messages, the order of observable steps (a trace of every get and call),
// re-entry into a generator a helper is draining, collections while a helper runs, and the
// generator fast path against the generic one.
//
// Script helpers: gc() runs a full collection; trace(n) makes an iterator over 0..n-1 that logs
// every step into `log`; S(x) is String(x).
#include <gtest/gtest.h>

#include <span>

#include "base/stack_budget.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/script_case_test_support.h"

namespace vemla {
namespace {

using Case = testing_support::ScriptCase;

constexpr const char* kPrelude =
    "function S(x) { return '' + x; }\n"
    "var log = [];\n"
    "function trace(n) { var i = 0; var it = Object.create(Iterator.prototype);\n"
    "  Object.defineProperty(it, 'next', { get() { log.push('get next');\n"
    "    return function () { log.push('next ' + i); return i < n ? { value: i++, done: false } : { value: 'end', done: true }; }; } });\n"
    "  it.return = function () { log.push('return'); return {}; };\n"
    "  return it; }\n"
    "function take_log() { var l = log.join(); log = []; return l; }\n"
    "function* gen(n) { try { for (var i = 0; i < n; i++) yield i; } finally { log.push('gen finally'); } }\n";

class IteratorPrototype : public testing_support::ScriptCaseTest {
 protected:
  IteratorPrototype() : ScriptCaseTest(kPrelude) {
    // A native stack budget, as an embedding gives one: deep re-entry stops there.
    agent.stack = zw::StackBudget::here(1024 * 1024);
    define_gc();
  }
  void check(std::span<const Case> cases) { check_caught(cases); }
};

TEST_F(IteratorPrototype, ConstructorAndAccessors) {
  const Case cases[] = {
      {"Iterator()", "TypeError: Iterator Constructor requires 'new'"},
      {"new Iterator()", "TypeError: Iterator constructor can't be used directly"},
      {"class I extends Iterator {}; var i = new I(); S(i instanceof Iterator) + S(typeof i.some)", "truefunction"},
      // The prototype has no own "constructor": it inherits Object.prototype's.
      {"S(Object.hasOwn(Iterator.prototype, 'constructor')) + S(Iterator.prototype.constructor === Object) +"
       " Iterator.prototype[Symbol.toStringTag]",
       "falsetrueIterator"},
      {"Iterator.prototype[Symbol.toStringTag] = 'x'", "TypeError: Could not create property"},
      // No Iterator.from and no lazy helpers.
      {"typeof Iterator.from", "undefined"},
      {"S(Iterator.prototype.map) + S(Iterator.prototype.filter) + S(Iterator.prototype.take) +"
       " S(Iterator.prototype.drop) + S(Iterator.prototype.flatMap)",
       "undefinedundefinedundefinedundefinedundefined"},
      {"S(Object.getOwnPropertyNames(Iterator))", "length,name,prototype"},
      {"var o = Object.create(Iterator.prototype); o[Symbol.toStringTag] = 'Mine'; o.constructor = 5;"
       " S(Object.prototype.toString.call(o)) + o.constructor + S(Object.getOwnPropertyNames(o))",
       "[object Mine]5constructor"},
      {"Object.getOwnPropertyDescriptor(Iterator.prototype, Symbol.toStringTag).set.call(1, 'x')",
       "TypeError: this value is not an object"},
      {"S(Iterator.prototype[Symbol.iterator].call(7))", "7"},
  };
  check(cases);
}

// The eager helpers: results, the counter, and which steps they take (every get and call).
TEST_F(IteratorPrototype, EagerHelpersStepAndClose) {
  const Case cases[] = {
      {"S(trace(5).some(v => v == 2)) + ' ' + take_log()", "true get next,next 0,next 1,next 2,return"},
      {"S(trace(0).some(v => true)) + S(trace(0).every(v => false)) + S(trace(0).find(v => true)) + take_log()",
       "falsetrueundefinedget next,next 0,get next,next 0,get next,next 0"},
      {"S(trace(3).find(v => v == 1)) + ' ' + take_log()", "1 get next,next 0,next 1,return"},
      {"trace(3).reduce((a, v, k) => a + '[' + v + k + ']') + ' ' + take_log()",
       "0[11][22] get next,next 0,next 1,next 2,next 3"},
      {"trace(2).reduce((a, v, k) => a + k, 'k')", "k01"},
      {"S(trace(1).reduce(() => 'called'))", "0"},
      {"trace(0).reduce((a, b) => a)", "TypeError: 'this' was done"},
      {"var seen = []; trace(3).forEach((v, k) => seen.push(typeof k + k)); S(seen)", "number0,number1,number2"},
      {"S(gen(3).toArray()) + ' ' + take_log()", "0,1,2 gen finally"},
      {"trace(2).every(3)", "TypeError: 'predicate' is not callable"},
      {"trace(2).forEach(); ", "TypeError: 'procedure' is not callable"},
      {"trace(2).reduce(null); ", "TypeError: 'reducer' is not callable"},
      // A non-callable predicate closes the iterator before "next" is read; a throwing return
      // does not replace the TypeError.
      {"try { trace(2).some(1); } catch (e) { e.message + ' ' + take_log(); }", "'predicate' is not callable return"},
      {"var o = { return() { throw new Error('from return'); } }; Iterator.prototype.every.call(o, 1)",
       "TypeError: 'predicate' is not callable"},
      {"Iterator.prototype.some.call(1, x => x)", "TypeError: 'this' is not an object"},
      {"Iterator.prototype.toArray.call({ next: 1 })", "TypeError: not a function"},
      // A callable proxy is no callback here.
      {"trace(1).some(new Proxy(function () {}, {}))", "TypeError: 'predicate' is not callable"},
      // The callback's error closes the iterator; the iterator's own errors do not.
      {"take_log(); try { trace(3).forEach(v => { throw new Error('cb'); }); } catch (e) { e.message + ' ' + take_log(); }",
       "cb get next,next 0,return"},
      {"var bad = { next() { throw new Error('next'); }, return() { log.push('return'); } };"
       " try { Iterator.prototype.forEach.call(bad, x => x); } catch (e) { e.message + '|' + take_log(); }",
       "next|"},
  };
  check(cases);
}

// A generator drained by a helper is running while the helper's callback runs: its own next,
// or a helper over it, from inside its body is re-entry.
TEST_F(IteratorPrototype, GeneratorReentry) {
  const Case cases[] = {
      {"var g; g = (function* () { yield 1; g.toArray(); })(); g.toArray()",
       "TypeError: The generator is currently running"},
      {"var g; g = (function* () { yield 1; yield g.next(); })(); g.some(x => x == 2)",
       "TypeError: The generator is currently running"},
      // Between values the generator is suspended: the callback may step it itself.
      {"var g = gen(6); var seen = []; g.forEach(x => seen.push(x, g.next().value)); S(seen) + ' ' + take_log()",
       "0,1,2,3,4,5 gen finally"},
  };
  check(cases);
}

// A collection while a helper runs keeps the iterator, the callback, the accumulator and the
// values collected so far.
TEST_F(IteratorPrototype, HelpersSurviveCollections) {
  const Case cases[] = {
      {"function* boxes(n) { for (var i = 0; i < n; i++) { gc(); yield [i]; } }"
       " S(boxes(40).toArray().map(a => a[0]).filter(x => x % 13 == 0))",
       "0,13,26,39"},
      {"S(gen(30).reduce((acc, x) => { gc(); return [acc[0] + x]; }, [0])[0])", "435"},
      {"var o = { i: 0, next() { gc(); return { value: { v: this.i }, done: this.i++ >= 20 }; } };"
       " S(Iterator.prototype.find.call(o, x => { gc(); return x.v == 17; }).v)",
       "17"},
  };
  check(cases);
}

// Helpers step generators directly while their next is the intrinsic one, and generically once
// it is replaced; both give the same values.
TEST_F(IteratorPrototype, GeneratorFastPathAgreesWithTheProtocol) {
  const Case cases[] = {
      {"function* d() { yield* [1, 2]; yield 3; } S(d().toArray()) + ' ' + d().reduce((a, b) => a + b)", "1,2,3 6"},
      {"function* d() { yield* { [Symbol.iterator]() { return { next() { return { value: 'v', done: this.n++ > 1 }; }, n: 0 }; } }; }"
       " S(d().toArray())",
       "v,v"},
      {"var n = 0; var g = gen(3); g.next = function () { return { value: 'own' + n, done: n++ == 2 }; };"
       " S(g.toArray()) + S(g.find(x => true))",
       "own0,own1own3"},
      {"var g = gen(3); var other = gen(5); g.next = other.next; S(g.toArray())", "0,1,2"},
  };
  check(cases);
}

// A generator under the intrinsic next runs in the helper's own reused Vm with its saved state
// in place: every kind of state it may hold at a yield (handlers, a for-of's record, the argument
// list, captured bindings, a deep operand stack, a delegation), every way a step ends (a value, a
// result object, the end, a throw) and every way the helper ends (early, by a callback's throw,
// by re-entry, by the depth bound) agree with the protocol.
TEST_F(IteratorPrototype, DirectGeneratorSteps) {
  const Case cases[] = {
      // Early ends close the generator (its finally runs), through a replaced return too.
      {"S(gen(5).find(x => x == 2)) + S(gen(5).every(x => x < 3)) + S(gen(5).some(x => x == 3)) + ' ' + take_log()",
       "2falsetrue gen finally,gen finally,gen finally"},
      {"try { gen(5).forEach((x, k) => { if (k == 2) throw new Error('cb' + x); }); } catch (e) { e.message + ' ' + take_log(); }",
       "cb2 gen finally"},
      {"var gp = Object.getPrototypeOf(Object.getPrototypeOf(gen(0))); var saved = gp.return;"
       " gp.return = function () { log.push('own return'); return saved.call(this); };"
       " var r = S(gen(4).find(x => x == 1)) + ' ' + take_log(); gp.return = saved; r",
       "1 own return,gen finally"},
      // A throw from the body ends the helper without closing anything.
      {"function* bad() { yield 1; throw new Error('in gen'); } var seen = [];"
       " try { bad().forEach(x => seen.push(x)); } catch (e) { e.message + S(seen); }",
       "in gen1"},
      // What a body keeps at a yield: the argument list and this, a for-of's record, a try's
      // handler, captured bindings, a deep operand stack under a delegation, the sent undefined.
      {"function* a() { for (var i = 0; i < arguments.length; i++) yield arguments[i] * this.m; }"
       " S(a.call({ m: 2 }, 4, 5, 6).toArray())",
       "8,10,12"},
      {"function* f() { for (var x of [1, 2, 3]) yield x * 2; } S(f().reduce((a, b) => a + b))", "12"},
      {"function* t() { for (var i = 0; i < 3; i++) { try { yield i; } catch (e) { } } } S(t().toArray())", "0,1,2"},
      {"function* c(n) { var f = () => n--; while (n > 0) yield f(); } S(c(4).toArray())", "4,3,2,1"},
      {"function* big() { for (var i = 0; i < 3; i++) { var a = [i, i, i, i, i, i, i, i, i, i, i, i, i];"
       " yield a.length + (yield* [i]); } } S(big().toArray())",
       "0,NaN,1,NaN,2,NaN"},
      {"function* y() { var r = yield 1; yield S(r); } S(y().toArray())", "1,undefined"},
      {"function* d() { yield* gen(3); yield 'x'; } S(d().find(v => v == 1)) + ' ' + take_log()", "1 gen finally"},
      // From a yield, from a started generator, after the end; the return value is no value.
      {"var g = gen(5); g.next(); S(g.toArray()) + ' ' + take_log()", "1,2,3,4 gen finally"},
      {"var g = gen(2); g.toArray(); S(g.toArray().length) + S(g.reduce((a, b) => a + b, 'done')) + ' ' + take_log()",
       "0done gen finally"},
      {"function* rv() { yield 1; return 2; } S(rv().toArray())", "1"},
      // A helper over the same generator from its own callback takes the rest.
      {"var g = gen(6); S(g.reduce((a, x) => a + x + (x == 1 ? g.reduce((p, q) => p + q, 0) : 0), 0)) + ' ' + take_log()",
       "15 gen finally"},
      // A replaced next or another prototype takes the protocol.
      {"var it = (function* () { yield 1; })(); var gp = Object.getPrototypeOf(Object.getPrototypeOf(it));"
       " var saved = gp.next; gp.next = function () { log.push('own next'); return saved.call(this); };"
       " var r = S(it.toArray()) + ' ' + take_log(); gp.next = saved; r",
       "1 own next,own next"},
      {"var g = gen(3); Object.setPrototypeOf(g, { next() { return { value: 'p', done: log.push('p') > 2 }; } });"
       " S(Iterator.prototype.toArray.call(g)) + ' ' + take_log()",
       "p,p p,p,p"},
      // Helpers nested through generator bodies stop at the depth bound.
      {"function* r(n) { yield n ? r(n - 1).reduce((a, b) => a + b, 0) + 1 : 0; } r(100000).toArray()",
       "RangeError: Maximum call stack size exceeded"},
  };
  check(cases);
}

}  // namespace
}  // namespace vemla
