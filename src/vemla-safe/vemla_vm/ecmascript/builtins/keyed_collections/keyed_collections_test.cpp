// Map, Set, WeakMap and WeakSet called from script through the whole pipeline: each case's
// completion value (a string the script builds) or its uncaught error ("Kind: message"). The
// cases cover what the conformance suite leaves open: the engine's messages, key normalisation
// over every value kind, walks across clears, collections that move keys and collections that
// close up the entry vectors, the bulk paths against the generic ones, the byte charges and the
// weak collections' hold on their keys.
//
// Script helpers: gc() runs a full collection; len(c) is the number of positions a Map or Set
// has handed out (live and emptied), which shows whether a collection closed it up.
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/script_case_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/map/keyed_table.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/map/map.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/set/set.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"

namespace vemla {
namespace {

using testing_support::RealmTest;

using Case = testing_support::ScriptCase;

// S(x) is String(x); patched(o, k, d, f) runs f with o's property k defined by d, then puts the
// property back, so the cases of one realm do not see each other's changes to the prototypes.
constexpr const char* kPrelude =
    "function S(x) { return '' + x; }\n"
    "function patched(o, k, d, f) { var old = Object.getOwnPropertyDescriptor(o, k);"
    " Object.defineProperty(o, k, Object.assign({configurable: true}, 'value' in d ? {writable: true} : {}, d));"
    " try { return f(); } finally { Object.defineProperty(o, k, old); } }\n";

class KeyedCollections : public testing_support::ScriptCaseTest {
 protected:
  KeyedCollections() : ScriptCaseTest(kPrelude) {
    const Object global = realm::global_object(heap, realm);
    put(global, "gc", function("gc", [this](Agent&, Value, std::span<const Value>, GcScope& scope) -> JsResult<Value> {
          collect(scope);
          return Value::undefined();
        }).value());
    put(global, "len", function("len", [this](Agent&, Value, std::span<const Value> a, GcScope&) -> JsResult<Value> {
          if (a.empty()) return Value::undefined();
          if (a[0].tag() == ValueTag::Map) return Value::integer(map::length(heap, Map::from_id(a[0].heap_id())));
          if (a[0].tag() == ValueTag::Set) return Value::integer(set::length(heap, Set::from_id(a[0].heap_id())));
          return Value::undefined();
        }).value());
  }

  std::string run(const std::string& source) {
    // A value thrown by script is answered as its name and message, as the engine's errors are.
    return ScriptCaseTest::run("try {\n" + source +
                               "\n} catch (e) { e && e.name ? e.name + ': ' + e.message : 'thrown ' + e; }");
  }
  void check(std::span<const Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(run(c.source), c.expected) << c.source;
  }
};

TEST_F(KeyedCollections, NumberKeysHashAsTheirTaggedValue) {
  // The straight-line hash of a number key equals the streaming SipHash-1-3 of the tag byte 4
  // and the value's bits (every NaN as the quiet NaN), in every form of the number.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double numbers[] = {0.0, -0.0, 1.0, -1.0, 0.5, -1.5e300, 9007199254740993.0, 4294967296.0, nan, -nan};
  for (double d : numbers) {
    hashing::SipHasher13 h(hashing::process_random_state());
    h.write_u8(4);
    h.write_u64(std::bit_cast<uint64_t>(d != d ? nan : d));
    const Value forms[] = {Number::from_f64(heap, d).value(), Value::try_from_f64(d).value_or(Number::from_f64(heap, d).value())};
    for (Value v : forms) EXPECT_EQ(keyed::key_hash(heap, v), h.finish()) << d;
  }
  EXPECT_EQ(keyed::key_hash(heap, Value::integer(7)), keyed::key_hash(heap, Number::from_f64(heap, 7.0).value()));
}

TEST_F(KeyedCollections, Messages) {
  const Case cases[] = {
      {"Map()", "TypeError: Constructor Map requires 'new'"},
      {"Set()", "TypeError: Cannot call Set as a function"},
      {"WeakMap()", "TypeError: WeakMap Constructor requires 'new'"},
      {"WeakSet()", "TypeError: calling a builtin WeakSet constructor without new is forbidden"},
      {"Map.prototype.get.call({}, 1)", "TypeError: Object is not a Map"},
      {"Map.prototype.size", "TypeError: Object is not a Map"},
      {"Map.prototype.get.call(new Set(), 1)", "TypeError: Object is not a Map"},
      {"Set.prototype.add.call(new Map(), 1)", "TypeError: Object is not a Set"},
      {"Object.getOwnPropertyDescriptor(Set.prototype, 'size').get.call([])", "TypeError: Object is not a Set"},
      {"new Map().forEach(1)", "TypeError: Callback function parameter is not callable"},
      {"new Set().forEach({})", "TypeError: Callback function is not a function"},
      {"new Map().keys().next.call(new Set().values())", "TypeError: MapIterator expected"},
      {"new Set().values().next.call(new Map().keys())", "TypeError: SetIterator expected"},
      {"patched(Map.prototype, 'set', {value: 1}, function () { new Map([]); })", "TypeError: Map.prototype.set is not callable"},
      {"patched(Set.prototype, 'add', {value: null}, function () { new Set([]); })", "TypeError: Invalid adder function"},
      {"new Map([1])", "TypeError: Invalid iterator next return value"},
      {"new Map({[Symbol.iterator]() { return {next: 1}; }})", "TypeError: not a function"},
      {"new Set({[Symbol.iterator]() { return {next: 1}; }})", "TypeError: not a function"},
      {"new Map({[Symbol.iterator]: 1})", "TypeError: not a function"},
      {"new Set({})", "TypeError: Iterator method cannot be undefined"},
      {"new Map({[Symbol.iterator]() { return 1; }})", "TypeError: Iterator is not an object"},
      {"Map.groupBy(null, function () {})", "TypeError: Argument cannot be converted into an object"},
      {"Map.groupBy([], 1)", "TypeError: Callback is not callable"},
      {"WeakMap.prototype.get.call(new Map(), {})", "TypeError: Object is not a WeakMap"},
      {"WeakSet.prototype.has.call(new Set(), {})", "TypeError: Expected this to be WeakSet"},
      {"new WeakMap().set(1, 1)", "TypeError: 1 is not a non-null object or unique symbol"},
      {"new WeakMap().set('ab', 1)", "TypeError: ab is not a non-null object or unique symbol"},
      {"new WeakSet().add(Symbol.for('s'))", "TypeError: Symbol(s) is not a non-null object or unique symbol"},
      {"new WeakSet().add(null)", "TypeError: null is not a non-null object or unique symbol"},
      {"patched(WeakMap.prototype, 'set', {value: undefined}, function () { new WeakMap([[{}, 1]]); })",
       "TypeError: expected 'add' to be a function"},
      {"patched(WeakSet.prototype, 'add', {value: 2}, function () { new WeakSet([]); })", "TypeError: not a function"},
      {"new WeakSet([{}, 1])", "TypeError: 1 is not a non-null object or unique symbol"},
  };
  check(cases);
}

// Keys are normalised (-0 to +0) and compared by SameValueZero over every value kind, however the
// equal values were made.
TEST_F(KeyedCollections, KeysCompareBySameValueZero) {
  const Case cases[] = {
      {"var m = new Map([[-0, 'z']]); S(m.get(0)) + S(m.get(-0)) + S(1 / m.keys().next().value)", "zzInfinity"},
      {"var s = new Set([-0]); S(1 / s.values().next().value)", "Infinity"},
      {"var m = new Map(); m.set(NaN, 1); m.set(0 / 0, 2); S(m.size) + S(m.get(NaN))", "12"},
      {"var x = 0.1 + 0.2, y = 0.3 + 0.00000000000000004; var m = new Map([[x, 1], [y, 2]]); S(m.size) + S(m.get(x))",
       "12"},
      {"var m = new Map(); m.set(1e308 * 10, 'inf'); S(m.get(Infinity))", "inf"},
      {"var m = new Map(); m.set('ab' + 'cd', 1); var k = ['a', 'b', 'c', 'd'].join(''); S(m.get(k)) + S(m.has('abcd'))",
       "1true"},
      {"function xs(n) { var t = ''; for (var i = 0; i < n; i++) t += 'x'; return t; } var m = new Map([[xs(40), 1]]);"
       " S(m.get(xs(20) + xs(20))) + S(m.get(xs(39)))",
       "1undefined"},
      {"var m = new Map([[2n ** 80n, 'big']]); S(m.get(2n ** 40n * 2n ** 40n)) + S(m.get(1n)) + S(m.has(2 ** 80))",
       "bigundefinedfalse"},
      {"var m = new Map([[1, 'n']]); S(m.get(1n)) + S(m.get('1'))", "undefinedundefined"},
      {"var o = {}, p = {}; var m = new Map([[o, 1], [p, 2]]); S(m.get(o)) + S(m.get(p)) + S(m.get({}))",
       "12undefined"},
      {"var a = Symbol('a'); var m = new Map([[a, 1]]); S(m.get(a)) + S(m.get(Symbol('a')))", "1undefined"},
      {"var m = new Map([[undefined, 1], [null, 2], [true, 3]]); S(m.get()) + S(m.get(null)) + S(m.get(true))", "123"},
  };
  check(cases);
}

TEST_F(KeyedCollections, InsertionOrder) {
  const Case cases[] = {
      {"var m = new Map([[1, 'a'], [2, 'b']]); m.set(1, 'c'); S([...m].join(';'))", "1,c;2,b"},
      {"var m = new Map([[1, 'a'], [2, 'b']]); m.delete(1); m.set(1, 'c'); S([...m.keys()])", "2,1"},
      {"var s = new Set([3, 1, 2]); s.delete(3); s.add(3); s.add(1); S([...s])", "1,2,3"},
      {"var m = new Map([[1, 1]]); m.clear(); m.set(2, 2); S(m.size) + ':' + S([...m.keys()])", "1:2"},
      {"S([...new Set([1, 2]).entries()].join(';'))", "1,1;2,2"},
      {"var g = Map.groupBy([1, 2, 3], function (x) { return x % 2; }); S([...g.keys()]) + ':' + S(g.get(1)) + ':' +"
       " S(g.get(0))",
       "1,0:1,3:2"},
      {"var g = Map.groupBy([0, -0], function (x) { return x; }); S(g.size) + S(1 / [...g.keys()][0]) + S(g.get(0).length)",
       "1Infinity2"},
  };
  check(cases);
}

// Walks see entries appended after their position, skip removed ones, and after a clear only
// later entries; a done iterator stays done.
TEST_F(KeyedCollections, WalksAcrossChanges) {
  const Case cases[] = {
      {"var m = new Map([[1, 1], [2, 2]]); var log = []; m.forEach(function (v, k, M) { log.push(k);"
       " if (k === 1) { M.delete(2); M.set(3, 3); } }); S(log)",
       "1,3"},
      {"var s = new Set([1, 2, 3]); var log = []; s.forEach(function (v) { log.push(v); if (v === 1) s.clear();"
       " if (log.length === 1) s.add(9); }); S(log)",
       "1,9"},
      {"var m = new Map([[1, 1]]); var it = m.keys(); it.next(); it.next(); m.set(2, 2); S(it.next().done)", "true"},
      {"var s = new Set([1, 2]); var it = s.values(); it.next(); s.clear(); s.add(5); S([...it])", "5"},
      {"var m = new Map([[1, 1]]); var it = m.entries(); m.set(2, 2); S([...it].join(';'))", "1,1;2,2"},
      {"var log = []; var m = new Map([[1, 'a']]); m.forEach(function (v, k, M) { log.push(this.t + v + k);"
       " log.push(M === m); }, {t: 'T'}); S(log)",
       "Ta1,true"},
  };
  check(cases);
}

// A collection that moves object and symbol keys makes the index stale: lookups still find them.
// A Map used as a queue is closed up, and its open iterators and forEach walks go on where they
// were.
TEST_F(KeyedCollections, WalksAcrossCollections) {
  const Case cases[] = {
      {"var objs = [], m = new Map(); for (var i = 0; i < 60; i++) { var o = {i: i}; objs.push(o); m.set(o, i); }"
       " for (var i = 0; i < 60; i += 2) objs[i] = null; var garbage = []; for (var i = 0; i < 100; i++) garbage.push({});"
       " garbage = null; gc(); var ok = true; for (var i = 1; i < 60; i += 2) ok = ok && m.get(objs[i]) === i &&"
       " m.delete(objs[i]); S(ok) + S(m.size)",
       "true30"},
      {"var syms = [], s = new Set(); for (var i = 0; i < 40; i++) { var y = Symbol(i); syms.push(y); s.add(y); }"
       " for (var i = 0; i < 40; i += 2) Symbol('x' + i); gc(); var ok = true; for (var i = 0; i < 40; i++)"
       " ok = ok && s.has(syms[i]); S(ok)",
       "true"},
      {"var q = new Map(); for (var i = 0; i < 100; i++) q.set(i, i); var it = q.keys(); for (var i = 0; i < 40; i++)"
       " it.next(); for (var i = 0; i < 90; i++) q.delete(i); var before = len(q); gc(); S(before) + ':' + S(len(q)) +"
       " ':' + S([...it]) + ':' + S(q.get(95))",
       "100:10:90,91,92,93,94,95,96,97,98,99:95"},
      {"var s = new Set(); for (var i = 0; i < 100; i++) s.add('s' + i); var it = s.values(); it.next(); it.next();"
       " for (var i = 0; i < 99; i++) s.delete('s' + i); s.add('late'); gc(); S(len(s)) + ':' + S([...it])",
       "2:s99,late"},
      {"var m = new Map(); for (var i = 0; i < 100; i++) m.set(i, i); var seen = []; m.forEach(function (v) {"
       " seen.push(v); if (v === 5) { for (var j = 6; j < 95; j++) m.delete(j); gc(); } }); S(len(m)) + ':' + S(seen)",
       "11:0,1,2,3,4,5,95,96,97,98,99"},
      // Few emptied positions: the vectors keep their positions.
      {"var m = new Map(); for (var i = 0; i < 40; i++) m.set(i, i); for (var i = 0; i < 20; i++) m.delete(i); gc();"
       " S(len(m))",
       "40"},
      // A queue over ten live keys stays small however many entries passed through it.
      {"var q = new Map(); for (var i = 0; i < 200000; i++) { q.set(i, i); q.delete(i - 10); } S(q.size) + ':' +"
       " S(len(q) < 100000)",
       "10:true"},
  };
  check(cases);
}

// The bulk paths give the Maps and Sets of the generic paths: overridden adders are called per
// entry, getters on the array's iteration run once, a "set" getter that pre-fills the collection
// is overwritten by the iterable's equal keys.
TEST_F(KeyedCollections, BulkPathsEqualGenericPaths) {
  const Case cases[] = {
      {"S([...new Map([[1, 'a'], [1, 'b']])].join(';'))", "1,b"},
      {"var it = [[1, 'a'], [1, 'b']][Symbol.iterator](); S([...new Map(it)].join(';'))", "1,b"},
      {"S([...new Map([[1, 2, 3]])].join(';'))", "1,2"},
      {"var p = [1]; p[1] = 2; var h = [, 5]; S([...new Map([p, [3, 4]])].join(';')) + '|' +"
       " S([...new Map([h])].join(';'))",
       "1,2;3,4|,5"},
      {"S([...new Set([1, 1, 2, NaN, NaN, -0, 0])])", "1,2,NaN,0"},
      {"var holes = [1, , 1]; S([...new Set(holes)].map(S))", "1,undefined"},
      {"var calls = []; class M extends Map { set(k, v) { calls.push(k); return super.set(k, v); } }"
       " var m = new M([[1, 2], [3, 4]]); S(calls) + ':' + S(m.size)",
       "1,3:2"},
      {"var calls = []; class T extends Set { add(v) { calls.push(v); return super.add(v); } } new T([5, 6]); S(calls)",
       "5,6"},
      {"var n = 0; var a = [[1, 1]]; Object.defineProperty(a, Symbol.iterator, {get() { n++; return"
       " Array.prototype.values; }}); new Map(a); S(n)",
       "1"},
      {"var real = Map.prototype.set; var m = patched(Map.prototype, 'set', {get() { real.call(this, 1, 'pre');"
       " real.call(this, 2, 'keep'); return real; }}, function () { return new Map([[1, 'a'], [3, 'b']]); });"
       " S([...m].join(';'))",
       "1,a;2,keep;3,b"},
      {"var real = Set.prototype.add; S([...patched(Set.prototype, 'add', {get() { real.call(this, 2); return real; }},"
       " function () { return new Set([1, 2, 3]); })])",
       "2,1,3"},
      {"var calls = 0; var real = WeakSet.prototype.add; patched(WeakSet.prototype, 'add', {value: function (v) {"
       " calls++; return real.call(this, v); }}, function () { new WeakSet([{}, {}]); }); S(calls)",
       "2"},
      {"var m = patched(Array.prototype, Symbol.iterator, {value: function* () { yield [7, 8]; }}, function () {"
       " return new Map([[1, 2]]); }); S([...m].join(';'))",
       "7,8"},
  };
  check(cases);
}

TEST_F(KeyedCollections, WeakCollections) {
  const Case cases[] = {
      {"var w = new WeakMap(); S(w.get(1)) + S(w.has(1)) + S(w.delete(1))", "undefinedfalsefalse"},
      {"var w = new WeakMap(), s = Symbol('s'); w.set(s, 1).set(Symbol.iterator, 2); S(w.get(s)) +"
       " S(w.get(Symbol.iterator)) + S(w.get(Symbol.for('s'))) + S(w.has(Symbol.for('s')))",
       "12undefinedfalse"},
      {"var k = {}; var w = new WeakMap([[k, 1]]); w.set(k, 2); S(w.get(k)) + S(w.delete(k)) + S(w.has(k))",
       "2truefalse"},
      {"var a = {}; var s = new WeakSet([a, a]); S(s.has(a)) + S(s.delete(a)) + S(s.has(a)) + S(s.has(1))",
       "truetruefalsefalse"},
      {"var u = Symbol(); var s = new WeakSet(); s.add(u); S(s.has(u)) + S(s.delete(Symbol.for('u')))", "truefalse"},
      {"var k = {}; var w = new WeakMap(); w.set(k, {}); gc(); S(w.has(k))", "true"},
      // Well-known symbols may be held weakly and never die.
      {"var w = new WeakMap([[Symbol.iterator, 'wk']]); var s = new WeakSet([Symbol.match]); gc(); gc();"
       " S(w.get(Symbol.iterator)) + S(s.has(Symbol.match))",
       "wktrue"},
      {"S(new WeakMap(null) instanceof WeakMap) + S(new WeakSet(undefined) instanceof WeakSet)", "truetrue"},
      // The fast path adds in order and stops at the first member it refuses, as the generic path
      // does when an "add" getter handed the set out first.
      {"var a = {}, b = {}, seen; var real = WeakSet.prototype.add; try { patched(WeakSet.prototype, 'add', {get() {"
       " seen = this; return real; }}, function () { new WeakSet([a, 1, b]); }); } catch (e) {}"
       " S(seen.has(a)) + S(seen.has(b))",
       "truefalse"},
  };
  check(cases);
}

// Every value the built-ins keep across a call into script is rooted: with a full collection in
// every callback, adder, getter and iterator step, they still see the same collection, callback,
// this value and entries.
TEST_F(KeyedCollections, CollectionsInsideCallsIntoScript) {
  const uint64_t before = heap.gc_count();
  const Case cases[] = {
      {"var m = new Map([[{}, 1], ['k' + 1, 2]]); var log = []; m.forEach(function (v, k, M) { gc(); log.push(v);"
       " if (v === 1) M.set({}, 3); log.push(this.t); }, {t: 't'}); S(log)",
       "1,t,2,t,3,t"},
      {"var s = new Set(); s.add({a: 1}); s.add('x' + 2); var log = []; s.forEach(function (v, w, S2) { gc();"
       " log.push(typeof v + (S2 === s)); }); S(log)",
       "objecttrue,stringtrue"},
      {"var it = {[Symbol.iterator]() { var i = 0; return {next() { gc(); i++; return i > 3 ? {done: true} :"
       " {value: [{n: i}, 'v' + i], done: false}; }}; }}; var m = new Map(it); var out = [];"
       " m.forEach(function (v, k) { out.push(k.n + v); }); S(out)",
       "1v1,2v2,3v3"},
      {"class M extends Map { set(k, v) { gc(); return super.set(k, v + '!'); } } S([...new M([[{}, 'a'], [1, 'b']])].map("
       "function (e) { return e[1]; }))",
       "a!,b!"},
      {"class T extends Set { add(v) { gc(); return super.add(v); } } var t = new T([{}, 'y' + 1]); S(t.size)", "2"},
      {"var real = WeakSet.prototype.add; var k = {}; var s = patched(WeakSet.prototype, 'add', {get() { gc(); return real; }},"
       " function () { return new WeakSet([k]); }); S(s.has(k))",
       "true"},
      {"var g = Map.groupBy([{t: 'a'}, {t: 'b'}, {t: 'a'}], function (o) { gc(); return o.t + '-'; });"
       " S(g.get('a-').length) + S(g.get('b-').length)",
       "21"},
      {"var k = {}; var w = new WeakMap({[Symbol.iterator]() { var d = false; return {next() { gc(); var r = d ?"
       " {done: true} : {value: [k, {v: 1}], done: false}; d = true; return r; }}; }}); S(w.get(k).v)",
       "1"},
      {"var m = new Map([[{}, 1], [{}, 2]]); var out = []; for (var [a, b] of m) { gc(); out.push(typeof a + b); } S(out)",
       "object1,object2"},
  };
  check(cases);
  EXPECT_GE(heap.gc_count(), before + 15);
}

// Under an 8 MiB heap a churning Map stays within the limit (its appends drive collections, which
// close it up), while a Map that keeps growing ends in the out-of-memory termination.
TEST_F(KeyedCollections, HeapLimit) {
  agent.set_heap_limit(8u << 20);
  agent.out_of_memory_fatal = true;
  EXPECT_EQ(run("var q = new Map(); for (var i = 0; i < 1000000; i++) { q.set(i, i); q.delete(i - 10); }"
                " var s = new Set(); for (var i = 0; i < 1000000; i++) { s.add(i); s.delete(i - 10); } S(q.size + s.size)"),
            "20");
  const std::string grown = run("var m = new Map(); for (var i = 0; i < 1000000; i++) m.set({}, i); 'done'");
  EXPECT_EQ(grown, "Error: Script terminated: out of memory");
}

// An entry whose key is reachable only from its own value dies with the key.
TEST_F(KeyedCollections, WeakMapValueReachingOnlyItsKeyIsCollected) {
  auto r = script::run_script(agent, gc,
                              "var w = new WeakMap(); var kept = {}; w.set(kept, 1);"
                              " (function () { for (var i = 0; i < 10; i++) { var k = {}; w.set(k, {back: k}); } })(); w");
  ASSERT_TRUE(r) << error_of(r);
  ASSERT_EQ(r->tag(), ValueTag::WeakMap);
  const WeakMap w = WeakMap::from_id(r->heap_id());
  EXPECT_EQ(heap.weak_map(w).size(), 11u);
  NativeScope scope(heap);
  Scoped<> root(heap, *r);
  collect(gc);
  EXPECT_EQ(heap.weak_map(WeakMap::from_id(root.get(heap).heap_id())).size(), 1u);
}

// Map set and Set add charge the heap's count for appends only: overwriting a present key costs
// nothing, so a cache that rewrites its entries does not drive collections.
TEST_F(KeyedCollections, ChargesAppendsOnly) {
  auto m = script::run_script(agent, gc, "var m = new Map([[1, 1]]); var s = new Set([1]); m");
  ASSERT_TRUE(m) << error_of(m);
  const uint64_t before = heap.heap_bytes();
  auto r = script::run_script(agent, gc, "for (var i = 0; i < 1000; i++) { m.set(1, i); s.add(1); } 'done'");
  ASSERT_TRUE(r) << error_of(r);
  const uint64_t rewrites = heap.heap_bytes() - before;
  auto a = script::run_script(agent, gc, "for (var i = 0; i < 1000; i++) { m.set(-i - 2, i); s.add(-i - 2); } 'done'");
  ASSERT_TRUE(a) << error_of(a);
  const uint64_t appends = heap.heap_bytes() - before - rewrites;
  EXPECT_LT(rewrites, 1000u * 16);
  EXPECT_GE(appends, 1000u * (24 + 16));
}

}  // namespace
}  // namespace vemla
