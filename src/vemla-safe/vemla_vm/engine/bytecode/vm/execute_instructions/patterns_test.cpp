// Destructuring binding patterns through the harness.

#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/family_test_support.h"

namespace vemla::bytecode {
namespace {

using family_test::Case;

constexpr const char* kCounted =
    "var calls = ''; function g(n) { var i = 0; var o = { next: function () { calls += 'n'; "
    "return { value: i++, done: i > n }; }, return: function () { calls += 'r'; return {}; } }; "
    "var w = {}; w[Symbol.iterator] = function () { return o; }; return w; } ";

TEST(Patterns, ObjectPatterns) {
  const Case cases[] = {
      {"var { a, b: c } = { a: 1, b: 2 }; a * 10 + c", "12"},
      {"let { x, y = 5 } = { x: 1 }; x + y", "6"},
      {"const { p: { q } } = { p: { q: 'deep' } }; q", "\"deep\""},
      {"var { a, ...r } = { a: 1, b: 2, c: 3 }; Reflect.ownKeys(r).length + ('a' in r ? 'a' : '')", "\"2\""},
      // Keys read only to feed a nested pattern are excluded from the rest too.
      {"var { n: { m }, ...r } = { n: { m: 1 }, z: 2 }; ('n' in r) + ':' + r.z", "\"false:2\""},
      // A rest of many keys (past the first batch made in one step) keeps every key in order,
      // integer keys first, with its value.
      {"var s = {}; for (var i = 0; i < 10000; i++) s['k' + i] = i; s[7] = 'seven'; var { k1, ...r } = s; var ks = Object.keys(r);"
       "[ks.length, ks[0], ks[1], ks[4095], ks[4096], ks[9999], r.k9999, 'k1' in r, r[7]].join()",
       "\"10000,7,k0,k4095,k4096,k9999,9999,false,seven\""},
      {"try { var { a } = null; } catch (e) { e instanceof TypeError }", "true"},
      {"var { length } = 'abc'; length", "3"},
      // A throwing getter ends the pattern; earlier names keep their values.
      {"var a = 0, b = 0; try { ({ a, b } = { a: 1, get b() { throw 'g'; } }); } catch (e) {} a + ':' + b", "\"1:0\""},
      {"function f({ a, b }) { return a + b; } f({ a: 1, b: 2 })", "3"},
      {"var o = {}; ({ a: o.x, b: o['y'] } = { a: 1, b: 2 }); o.x + o.y", "3"},
  };
  FAMILY_TABLE(cases);
}

TEST(Patterns, ArrayPatterns) {
  std::string fewer = std::string(kCounted) + "var [a, b, c] = g(1); calls + ':' + a + ':' + b";
  std::string more = std::string(kCounted) + "var [a] = g(5); calls + ':' + a";
  std::string elision = std::string(kCounted) + "var [, , x] = g(5); calls + ':' + x";
  const Case cases[] = {
      {"var [a, b] = [1, 2]; a * 10 + b", "12"},
      {"let [a, , b] = [1, 2, 3]; a * 10 + b", "13"},
      {"var [a = 4, b = 5] = [undefined, null]; a + ':' + b", "\"4:null\""},
      {"var [[a], { b }] = [[1], { b: 2 }]; a + b", "3"},
      // Fewer values than names: undefined, and no return call (the iterator is done).
      {fewer.c_str(), "\"nn:0:undefined\""},
      // Values left over: return is called once.
      {more.c_str(), "\"nr:0\""},
      {elision.c_str(), "\"nnnr:2\""},
      {"Array.prototype[1] = 'p'; var [a, b] = [0, , 2]; b", "\"p\""},
      {"var [a, b] = [0, , 2]; b", "undefined"},
      {"try { var [a] = {}; } catch (e) { e.message }", "\"Iterator method cannot be undefined\""},
      {"function f([a, b], c) { return a + b + c; } f([1, 2], 3)", "6"},
      {"var x, y; [x, y] = [y, x] = [1, 2]; x * 10 + y", "12"},
  };
  FAMILY_TABLE(cases);
}

// An array pattern over an array literal iterates the literal's values without an Array while a
// fresh Array's iteration is intact; every change a script can make to that iteration is seen.
constexpr const char* kArrayIteratorPrototype = "var AIP = Object.getPrototypeOf([][Symbol.iterator]()); var log = ''; ";

TEST(Patterns, ArrayPatternsOverLiterals) {
  auto with_prototype = [](const char* body) { return std::string(kArrayIteratorPrototype) + body; };
  const std::string sources[] = {
      // Plain forms: defaults, holes of the pattern, nesting, rest, the compact form.
      "let [a, b, c = 3] = [1, 2]; a + b + c",
      "let [a, , b] = [1, 2, 3]; a * 10 + b",
      "let [[a, b], { c }] = [[1, 2], { c: 3 }]; a + b + c",
      "let [a, ...r] = [1, 2, 3]; a + ':' + r.length + ':' + r[1] + ':' + Array.isArray(r)",
      "var [a = 1, ...[b, c = 5]] = [undefined, 2]; a + b + c",
      "var x = 1, y = 2; [x, y] = [y, x]; x * 10 + y",
      "var o = {}; [o.p, o['q'] = 4] = [3]; o.p + o.q",
      // The assignment's value is the Array when it is used.
      "var x, y; var v = ([x, y] = [1, 2]); Array.isArray(v) + ':' + v.length + ':' + x + y",
      "try { let [a] = [a]; } catch (e) { e instanceof ReferenceError }",
      // A changed Symbol.iterator gets the Array of the literal.
      "Array.prototype[Symbol.iterator] = function () { var t = this, i = 0; return { next() { "
      "return { value: t[i++] * 10, done: i > t.length }; } }; }; let [a, b] = [1, 2]; a + b",
      "Object.defineProperty(Array.prototype, Symbol.iterator, { get() { throw 'getter'; } }); "
      "try { let [a] = [1]; } catch (e) { e }",
      // A default that changes the iteration later leaves the running pattern as it began.
      "let [a = (Array.prototype[Symbol.iterator] = null, 1), b] = [undefined, 2]; var r = a + b; "
      "try { let [c] = [1]; } catch (e) { r += ':' + (e instanceof TypeError); } r",
      with_prototype("let [a = (AIP.next = function () { return { done: true }; }, 1), b] = [undefined, 2]; a + b"),
      // A changed next of %ArrayIteratorPrototype%.
      with_prototype("AIP.next = function () { log += 'n'; return { value: log.length, done: log.length > 1 }; }; "
                     "let [a, b, c = 'd'] = [7, 8]; a + ':' + b + ':' + c + ':' + log"),
      // A return method: called when values are left, on an iterator at the place reached.
      with_prototype("AIP.return = function () { log += 'r' + this.next().value; return {}; }; let [a] = [1, 2, 3]; "
                     "a + log"),
      with_prototype("AIP.return = function () { log += 'r'; return {}; }; let [a, b] = [1, 2]; var [c, d, e] = [3, 4]; "
                     "log + (a + b + c + d) + e"),
      with_prototype("AIP.return = function () { log += 'r'; return {}; }; "
                     "try { let [a = (() => { throw 'x'; })()] = [undefined, 1]; } catch (e) { log += e; } log"),
      with_prototype("AIP.return = function () { log += 'r'; return 1; }; try { let [a] = [1, 2]; } "
                     "catch (e) { log += e instanceof TypeError; } log"),
      // A getter for return, wherever on the chain, is read at the close.
      "var log = ''; Object.defineProperty(Object.prototype, 'return', { get() { log += 'g'; }, configurable: true }); "
      "let [a, b] = [1, 2]; let [c, d = 3] = [1]; var [e, f] = [1, 2]; log",
      // A generator suspended inside the pattern resumes it from any depth of the stack.
      "function* g() { var t = 0; let [a, b = yield 'y', c] = [1, undefined, 3]; return a + b + c; } "
      "var it = g(); it.next(); function deep(n) { return n ? deep(n - 1) : it.next(10).value; } deep(20)",
      "function* g() { let [a = yield 1, b] = [undefined, 2]; return a + b; } "
      "var it = g(); it.next(); it.return(5).value + ':' + it.next().done",
  };
  const char* answers[] = {
      "6", "13", "6", "\"1:2:3:true\"", "8", "21", "7", "\"true:2:12\"", "true", "30", "\"getter\"",
      "\"3:true\"", "3", "\"1:undefined:d:nn\"", "\"1r2\"", "\"r10undefined\"", "\"rx\"", "\"rtrue\"", "\"gg\"",
      "14", "\"5:true\"",
  };
  static_assert(std::size(sources) == std::size(answers));
  std::vector<Case> cases;
  for (size_t i = 0; i < std::size(sources); ++i) cases.push_back({sources[i].c_str(), answers[i]});
  family_test::check_all_tiers(cases.data(), cases.data() + cases.size());
}

// The defaults of binding and assignment patterns: the initialiser runs exactly when the value
// read is undefined, and its value takes the value's place.
TEST(Patterns, Defaults) {
  const Case cases[] = {
      // Named evaluation of anonymous function defaults; null and other values keep the value read.
      {"let [f = function () {}, g = () => 1, h = class {}] = []; f.name + g.name + h.name", "\"fgh\""},
      {"var a, b; [a = function () {}, b = null] = [undefined, null]; a.name + ':' + b", "\"a:null\""},
      {"let { p = 1, q = 2, r = 3 } = { p: null, q: undefined, r: 0 }; p + ':' + q + ':' + r", "\"null:2:0\""},
      {"let [{ x } = { x: 5 }, [y] = [6]] = []; x + y", "11"},
      // Property targets: the reference is taken before the value, the default after.
      {"var o = {}; ({ x: o.p = 1, y: o['q'] = 2 } = { y: 3 }); o.p + ':' + o.q", "\"1:3\""},
      {"var log = ''; var o = { set p(v) { log += 'set' + v; } }; [o.p = (log += 'd', 7)] = []; log", "\"dset7\""},
      // Parameters.
      {"function f(a = 1, { b } = { b: 2 }, [c] = [3]) { return a + b + c; } "
       "f() + ':' + f(4, { b: 5 }, [6])",
       "\"6:15\""},
      {"function f(a, b = a * 2) { return b; } f(3)", "6"},
      // An initialiser runs only for undefined, and its throw is the pattern's.
      {"try { let [a = (() => { throw 'e'; })()] = []; } catch (e) { e }", "\"e\""},
      {"let { a = (() => { throw 'e'; })() } = { a: 0 }; a", "0"},
      // A yield inside a default suspends and resumes the pattern.
      {"function* g() { let [a = yield 1] = []; let { b = yield 2 } = {}; return a + b; } "
       "var it = g(); it.next(); it.next(3); it.next(4).value",
       "7"},
      // Earlier names are seen by later defaults; a later one is still uninitialised.
      {"var x = 1; { let [x = 2, y = x] = []; x + y }", "4"},
      {"try { let [a = b, b] = []; } catch (e) { e instanceof ReferenceError }", "true"},
      {"var n = 0; var [a = ++n, b = ++n] = [undefined, 5]; a + ':' + b + ':' + n", "\"1:5:1\""},
      {"with ({ w: 1 }) { var [w = 2] = []; } w", "undefined"},
      {"(function () { var [v = this] = []; return typeof v; }).call(5)", "\"object\""},
      {"let [a = 1] = [0]; a", "0"},
      {"var a; [a = 'x'] = ''; a", "\"x\""},
  };
  ALL_TIERS_TABLE(cases);
}

TEST(Patterns, Parameters) {
  const Case cases[] = {
      {"function f(a, b = a + 1) { return a * 10 + b; } f(1)", "12"},
      {"function f(a, b = 2) { return b; } f(1, 5)", "5"},
      {"function f(a, { b } = { b: 7 }) { return b; } f()", "7"},
      {"function f(...[a, b]) { return a + b; } f(1, 2)", "3"},
      {"var f = (a, [b] = [2]) => a + b; f(1)", "3"},
      {"function f(a = 1) { return arguments.length; } f()", "0"},
  };
  FAMILY_TABLE(cases);
}

}  // namespace
}  // namespace vemla::bytecode
