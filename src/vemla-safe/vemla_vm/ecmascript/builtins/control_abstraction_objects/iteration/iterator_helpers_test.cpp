// The Iterator constructor, %Iterator.prototype%'s helpers, the helper objects and
// Iterator.from, driven from script: each case's completion text or its uncaught error. The
// cases cover what the conformance suite leaves to the engine: its messages, the order of
// observable steps (a trace of every get and call), the helper state machine (next and return
// in every state, re-entry from a callback), collections while helpers are suspended, and the
// generator fast path against the generic one.
//
// Script helpers: gc() runs a full collection; trace(n) makes an iterator over 0..n-1 that logs
// every step into `log`; S(x) is String(x).
#include <gtest/gtest.h>

#include <string>

#include "base/stack_budget.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/script_case_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"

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

class IteratorHelpers : public testing_support::ScriptCaseTest {
 protected:
  IteratorHelpers() : ScriptCaseTest(kPrelude) {
    // A native stack budget, as an embedding gives one: deep helper chains stop there.
    agent.stack = zw::StackBudget::here(1024 * 1024);
    const Object global = realm::global_object(heap, realm);
    put(global, "gc", function("gc", [this](Agent&, Value, std::span<const Value>, GcScope& scope) -> JsResult<Value> {
          collect(scope);
          return Value::undefined();
        }).value());
  }
  std::string run(const std::string& source) {
    return ScriptCaseTest::run("try {\n" + source +
                               "\n} catch (e) { e && e.name ? e.name + ': ' + e.message : 'thrown ' + e; }");
  }
  void check(std::span<const Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(run(c.source), c.expected) << c.source;
  }
};

TEST_F(IteratorHelpers, ConstructorAndAccessors) {
  const Case cases[] = {
      {"Iterator()", "TypeError: Iterator Constructor requires 'new'"},
      {"new Iterator()", "TypeError: Iterator constructor can't be used directly"},
      {"class I extends Iterator {}; var i = new I(); S(i instanceof Iterator) + S(typeof i.some)", "truefunction"},
      {"S(Iterator.prototype.constructor === Iterator) + Iterator.prototype[Symbol.toStringTag]", "trueIterator"},
      {"Iterator.prototype[Symbol.toStringTag] = 'x'", "TypeError: Could not create property"},
      {"Iterator.prototype.constructor = 1", "TypeError: Could not create property"},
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
TEST_F(IteratorHelpers, EagerHelpersStepAndClose) {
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

TEST_F(IteratorHelpers, LazyHelpersYieldInOrder) {
  const Case cases[] = {
      {"S(gen(5).map((v, k) => v * 10 + k).toArray())", "0,11,22,33,44"},
      {"S(gen(6).filter(v => v % 2).toArray())", "1,3,5"},
      {"S(gen(6).take(2).toArray()) + ' ' + take_log()", "0,1 gen finally"},
      {"S(gen(3).take(5).toArray())", "0,1,2"},
      {"S(gen(5).drop(3).toArray()) + S(gen(2).drop(5).toArray())", "3,4"},
      {"S(gen(3).flatMap(v => [v, 'x' + v]).toArray())", "0,x0,1,x1,2,x2"},
      {"S(gen(2).flatMap(v => gen(v + 1)).toArray())", "0,0,1"},
      {"S(gen(4).drop(1).take(2).map(v => v + 1).toArray())", "2,3"},
      {"S(gen(3).take(Infinity).toArray()) + S(gen(3).drop(0).toArray())", "0,1,20,1,2"},
      {"var h = gen(3).map(x => x); S(Object.getPrototypeOf(h) === Object.getPrototypeOf(gen(1).filter(x => x)))"
       " + h[Symbol.toStringTag] + S(h instanceof Iterator)",
       "trueIterator Helpertrue"},
      // Taking nothing still closes the underlying iterator on the first next.
      {"take_log(); var t = trace(3).take(0); var l1 = take_log(); var r = t.next(); l1 + '|' + S(r.done) + '|' + take_log()",
       "get next|true|return"},
  };
  check(cases);
}

TEST_F(IteratorHelpers, LazyHelpersRefuseBadArguments) {
  const Case cases[] = {
      {"trace(1).map(1)", "TypeError: 'mapper' is not callable"},
      {"trace(1).filter()", "TypeError: 'predicate' is not callable"},
      {"trace(1).take(NaN)", "RangeError: limit must be a number"},
      {"trace(1).drop(-1)", "RangeError: limit must be positive"},
      {"trace(1).take({ valueOf() { throw new Error('valueOf'); } })", "Error: valueOf"},
      // Each refusal closes the object before its "next" is read.
      {"var out = []; for (var f of [() => trace(1).map(1), () => trace(1).take(-0.5 - 1), () => trace(1).drop(NaN),"
       " () => trace(1).flatMap({})]) { try { f(); } catch (e) { out.push(e.name + ' ' + take_log()); } } S(out)",
       "TypeError return,RangeError return,RangeError return,TypeError return"},
      {"Iterator.prototype.map.call(null, x => x)", "TypeError: 'this' is not an object"},
      // "next" is read once at creation and checked only when called.
      {"var h = Iterator.prototype.map.call({ next: 0 }, x => x); h.next()", "TypeError: not a function"},
      {"S(gen(2).flatMap(v => 5).next())", "TypeError: The value is not an object"},
      {"S([...gen(2).flatMap(v => 'ab')])", "TypeError: The value is not an object"},
  };
  check(cases);
}

// next and return in every state of a helper, and re-entry from the helper's own callback.
TEST_F(IteratorHelpers, HelperStateMachine) {
  const Case cases[] = {
      {"take_log(); var h = trace(3).map(x => x); var r = h.return(); S(r.value) + S(r.done) + ' ' + take_log() +"
       " ' ' + S(h.next().done)",
       "undefinedtrue get next,return true"},
      {"take_log(); var h = trace(3).map(x => x); h.next(); h.return(); h.return(); S(h.next().done) + ' ' + take_log()",
       "true get next,next 0,return"},
      {"var h; h = gen(3).map(x => h.next()); h.next()", "TypeError: The generator is currently running"},
      {"var h; h = gen(3).filter(x => h.return()); h.next()", "TypeError: The generator is currently running"},
      // A throwing callback completes the helper after closing the iterator.
      {"take_log(); var h = trace(3).map(x => { throw new Error('m'); });"
       " try { h.next(); } catch (e) {} S(h.next().done) + ' ' + take_log()",
       "true get next,next 0,return"},
      // flatMap closes the inner iterator, then the outer one.
      {"take_log(); var h = trace(2).flatMap(v => trace(2)); h.next(); h.return(); take_log()",
       "get next,next 0,get next,next 0,return,return"},
      {"Iterator.prototype.map.call(trace(1), x => x).next.call({})", "TypeError: Iterator helper expected"},
      // A chain of helpers deeper than the call depth ends in RangeError, not in the native stack.
      {"var it = gen(2); for (var i = 0; i < 100000; i++) it = it.map(x => x); it.next()",
       "RangeError: Maximum call stack size exceeded"},
      {"var h = gen(1).map(x => x); Object.getPrototypeOf(h).return.call(Iterator.from({ next() {} }))",
       "TypeError: Iterator helper expected"},
  };
  check(cases);
}

// A collection while helpers are suspended keeps their iterators and callbacks, and moves
// nothing out from under a helper that is running.
TEST_F(IteratorHelpers, HelpersSurviveCollections) {
  const Case cases[] = {
      {"var hs = []; for (let i = 0; i < 50; i++) hs.push(gen(4).map(x => x + i).drop(1)); gc();"
       " var out = 0; for (var h of hs) for (var v of h) out += v; gc(); S(out)",
       "3975"},
      {"S(gen(20).map(x => { gc(); return [x]; }).flatMap(a => { gc(); return a; }).filter(x => x % 7 == 0).toArray())",
       "0,7,14"},
      {"var w = Iterator.from({ next() { gc(); return { value: 1, done: false }; } }); gc(); S(w.take(3).toArray())", "1,1,1"},
  };
  check(cases);
}

TEST_F(IteratorHelpers, FromWrapsOnlyWhatIsNoIterator) {
  const Case cases[] = {
      {"var g = gen(2); S(Iterator.from(g) === g)", "true"},
      {"var o = { next() { return { value: 1, done: false }; } }; var w = Iterator.from(o);"
       " S(w === o) + S(w instanceof Iterator) + S(w.next().value) + S(w.take(2).toArray())",
       "falsetrue11,1"},
      {"S(Iterator.from('ab').toArray())", "a,b"},
      {"Iterator.from(5)", "TypeError: The value is not an object"},
      {"S(Iterator.from({ next: 1 }).return().done)", "true"},
      {"S(Iterator.from({ next() {}, return() { return 'r'; } }).return())", "r"},
      {"var w = Iterator.from({ next() {} }); Object.getPrototypeOf(w).next.call({})", "TypeError: Iterator wrapper expected"},
      {"S(Iterator.from([1, 2]).map(x => x * 2).toArray())", "2,4"},
  };
  check(cases);
}

// Helpers step generators directly while their next is the intrinsic one, and generically once
// it is replaced; both give the same values.
TEST_F(IteratorHelpers, GeneratorFastPathAgreesWithTheProtocol) {
  const Case cases[] = {
      {"function* d() { yield* [1, 2]; yield 3; } S(d().map(x => x).toArray()) + S(d().drop(1).toArray())", "1,2,32,3"},
      {"var g = gen(3); g.next = function () { return { value: 'own', done: log.length > 40 || !log.push(1) }; };"
       " S(g.map(x => x).take(2).toArray())",
       "own,own"},
  };
  check(cases);
}

}  // namespace
}  // namespace vemla
