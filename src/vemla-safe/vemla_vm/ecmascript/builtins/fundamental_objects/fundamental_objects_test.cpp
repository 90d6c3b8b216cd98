// The fundamental built-ins called from script through the whole pipeline: each case's completion
// value (a string the script builds) or its uncaught error ("Kind: message").
#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"

namespace vemla {
namespace {

using testing_support::RealmTest;

// One script together with the exact text that running it must give. The match is on the whole
// text, so a case that ends in an error has to spell out both the error's kind and its message.
// Both fields point at string literals, so a Case owns nothing and copies freely.
struct Case {
  // The text is appended to kPrelude, so S, it, join, repeat and push are there to use. Its
  // completion value has to be a string, which is why numbers and booleans are wrapped in S(...).
  // For a script ending in try/catch, the value of the block that finished last counts, as in the
  // case that yields "RangeError0".
  const char* source;
  // Holds the completion string, the "Kind: message" text, or the marker "(not a string)" that run
  // gives for other values. It is compared by content with the std::string from run, up to the
  // terminating NUL.
  const char* expected;
};

// Stand-ins for the String and Array built-ins that land with later work, so the cases read
// naturally: S(x) is '' + x, join and repeat are plain loops.
constexpr const char* kPrelude =
    "function S(x) { return '' + x; }"
    "Object.defineProperty(Array.prototype, 'join', {configurable: true, writable: true, value: function (sep) {"
    "  var s = ''; for (var i = 0; i < this.length; i++) { if (i) s += sep === undefined ? ',' : sep;"
    "  var v = this[i]; s += v === undefined || v === null ? '' : typeof v === 'object' ? v.join() : v; } return s; }});"
    "Object.defineProperty(String.prototype, 'repeat', {configurable: true, writable: true, value: function (n) {"
    "  'use strict'; var s = ''; for (var i = 0; i < n; i++) s += this; return s; }});"
    "Object.defineProperty(Array.prototype, 'push', {configurable: true, writable: true, value: function (v) {"
    "  this[this.length] = v; return this.length; }});"
    "function it(a) { var i = 0; return {[Symbol.iterator]() { return {next() {"
    "  return i < a.length ? {value: a[i++], done: false} : {value: undefined, done: true}; }}; }}; }\n";

// Fixture that turns a script into one comparable string. GoogleTest builds a new fixture object
// for each TEST_F, but the cases inside one test run in order on the same agent. A case that
// changes a built-in prototype therefore affects those after it, unless it undoes the change.
class FundamentalObjects : public RealmTest {
 protected:
  // Folds the possible outcomes of a script into one string, so a thrown error is an ordinary
  // result here and not a test failure in itself.
  std::string run(const char* source) {
    // Prelude and case are compiled as one script, so the prelude's definitions are made again on
    // every run. That works because they are function declarations and configurable properties,
    // which may be redefined. As the prelude comes first, a 'use strict' at the start of a case is
    // no directive, and the top-level code stays sloppy.
    auto r = script::run_script(agent, gc, std::string(kPrelude) + source);
    // This must come before r is dereferenced, since a failed result holds no value.
    if (!r) return error_of(r);
    // Other values are not converted, so a case that forgets S shows up as this marker. One case
    // relies on it: new Function('"use strict"; return 1') completes with a function object, and
    // the marker shows that it was built without an error.
    if (!r->is_string()) return "(not a string)";
    return text(*r);
  }
  // Runs the cases in array order. A mismatch is recorded without stopping the loop, so one run
  // reports every differing case, but the later ones still see whatever state the earlier ones
  // left.
  void check(std::span<const Case> cases) {
    // EXPECT_EQ evaluates its operands once, so a script with side effects is not run a second
    // time to print the failure. The streamed source tells which case differed, as the reported
    // line is the same for them all.
    for (const Case& c : cases) EXPECT_EQ(run(c.source), c.expected) << c.source;
  }
};

// Exercises both routes through bind: a plain target can be answered by bind_from_record, while a
// length beyond 255 has to take the general steps. The cases also cover toString's branches and
// the argument limit shared by apply, spread and bound calls.
TEST_F(FundamentalObjects, FunctionPrototypeMethods) {
  // bound_length truncates first and then subtracts: 3.7 with one bound argument gives 3 - 1 = 2,
  // and length 1 with three gives -2, raised to 0. 300 does not fit the record's byte, so it is
  // defined as a property afterwards. For names, 4096 characters gain the six of "bound " and make
  // 4102, while 4097 is over kMaxPrefixedBoundNameBytes and stays as it is. The name 5 is not a
  // String and counts as empty, leaving just "bound ".
  const Case cases[] = {
      {"S((function (a, b, c) {}).bind(null, 1).length)", "2"},
      {"S((function (a) {}).bind(null, 1, 2, 3).length)", "0"},
      {"function f() {}; Object.defineProperty(f, 'length', {value: Infinity}); S(f.bind().length)", "Infinity"},
      {"function f() {}; Object.defineProperty(f, 'length', {value: -Infinity}); S(f.bind().length)", "0"},
      {"function f() {}; Object.defineProperty(f, 'length', {value: 3.7}); S(f.bind(null, 1).length)", "2"},
      {"function f() {}; Object.defineProperty(f, 'length', {value: -1e300}); S(f.bind().length)", "0"},
      {"function f() {}; Object.defineProperty(f, 'length', {value: 300}); S(f.bind().length)", "300"},
      {"function f(a, b) {}; delete f.length; S(f.bind().length)", "0"},
      {"function f() {}; Object.defineProperty(f, 'name', {value: 5}); '[' + f.bind().name + ']'", "[bound ]"},
      {"function f() {}; f.bind().bind().name", "bound bound f"},
      {"function f() {}; Object.defineProperty(f, 'name', {value: 'x'.repeat(4096)}); S(f.bind().name.length)",
       "4102"},
      {"function f() {}; Object.defineProperty(f, 'name', {value: 'x'.repeat(4097)}); S(f.bind().name.length)",
       "4097"},
      {"S(Function.prototype())", "undefined"},
      {"new Function.prototype()", "TypeError: 'function () { [ native code ] }' is not a constructor."},
      {"Function.prototype.toString.call(Math.max)", "function max() { [ native code ] }"},
      {"Function.prototype.toString.call(function () {}.bind())", "function () { [ native code ] }"},
      {"(function  f ( ) { }).toString()", "function  f ( ) { }"},
      {"Function.prototype.toString.call({})", "TypeError: Not a callable value"},
      {"Function.prototype.call.call(1)", "TypeError: Not a callable value"},
      {"Function.prototype.bind.call(1)", "TypeError: Cannot bind a non-callable object"},
      {"var d = Object.getOwnPropertyDescriptor(Function.prototype, 'caller');"
       "S(d.get === Object.getOwnPropertyDescriptor(Function.prototype, 'arguments').set)",
       "true"},
      {"function C() {}; var b = C.bind(); S(Function.prototype[Symbol.hasInstance].call(b, new C()))", "true"},
      {"function f() { return arguments.length; }; S(f.apply(null, null))", "0"},
      {"function f() { return this.x + arguments[0] + arguments[1]; }; S(f.call({x: 1}, 2, 3))", "6"},
      {"function f() {}; f.apply(null, {length: 65536})",
       "RangeError: Too many arguments in function call (only 65535 allowed)"},
      // A spread call is held to the same cap as apply, in every call form, before the callee runs.
      {"function f() { return arguments.length; }; S(f(...new Array(65535)))", "65535"},
      {"function f() { return arguments.length; }; S(f(1, ...new Array(65534)))", "65535"},
      {"var ran = 0; function f() { ran = 1; }; try { f(...new Array(70000)); } catch (e) { S(e.name + ran) }",
       "RangeError0"},
      {"function f() {}; f(...new Array(70000))", "RangeError: Too many arguments in function call (only 65535 allowed)"},
      {"function f() {}; f(1, 2, ...new Array(65534))",
       "RangeError: Too many arguments in function call (only 65535 allowed)"},
      {"function f() {}; f(...new Array(40000), ...new Array(40000))",
       "RangeError: Too many arguments in function call (only 65535 allowed)"},
      {"function C() {}; new C(...new Array(70000))",
       "RangeError: Too many arguments in function call (only 65535 allowed)"},
      {"var o = {m() {}}; o.m(...new Array(70000))",
       "RangeError: Too many arguments in function call (only 65535 allowed)"},
      {"var none = null, n = 0; none?.(...new Array(70000), n++); S(n)", "0"},
      {"function f() {}; f?.(...new Array(70000))",
       "RangeError: Too many arguments in function call (only 65535 allowed)"},
      {"Math.max(...new Array(70000))", "RangeError: Too many arguments in function call (only 65535 allowed)"},
      {"class A {}; class B extends A { constructor() { super(...new Array(70000)); } }; new B()",
       "RangeError: Too many arguments in function call (only 65535 allowed)"},
      {"function f() {}; eval(...new Array(70000))",
       "RangeError: Too many arguments in function call (only 65535 allowed)"},
      // A bound function's arguments and the call's together are held to the same limit, for
      // one level and for a chain.
      {"function f() { return arguments.length; }; var b = f.bind.apply(f, [null].concat(new Array(40000).fill(0)));"
       "S(b(...new Array(25535).fill(1)))",
       "65535"},
      {"function f() { return arguments.length; }; var b = f.bind.apply(f, [null].concat(new Array(40000).fill(0)));"
       "b(...new Array(25536).fill(1))",
       "RangeError: Too many arguments in function call (only 65535 allowed)"},
      {"function f() { return arguments.length; }; var b = f.bind.apply(f, [null].concat(new Array(40000).fill(0)));"
       "b.bind(null, 1)(...new Array(25535).fill(1))",
       "RangeError: Too many arguments in function call (only 65535 allowed)"},
      {"function f() { return arguments[0] + arguments[2]; }; var b = f.bind(null, 'a').bind(null, 'b'); S(b('c'))", "ac"},
      {"function f() {}; f.prototype = 1; S(Function.prototype[Symbol.hasInstance].call(f, {}))",
       "TypeError: Non-object prototype found"},
  };
  // The limit cases sit on either side of 65535. With 40000 bound arguments, 25535 more make
  // exactly 65535 and pass, and 25536 fail; binding one further argument first makes 25535 fail
  // too. In none?.(...) the callee is null, so the arguments are not evaluated: n stays 0 and no
  // RangeError comes from the 70000 values.
  check(cases);
}

// Covers how the Function constructor assembles source text, checks it, and orders its
// conversions.
TEST_F(FundamentalObjects, FunctionConstructor) {
  const Case cases[] = {
      {"Function().toString()", "function anonymous(\n) {\n\n}"},
      {"var f = new Function(); f.name + ' ' + f.length", "anonymous 0"},
      {"var f = new Function('a', 'b', 'return a + b'); f.length + ' ' + f(1, 2) + ' ' + f.toString()",
       "2 3 function anonymous(a,b\n) {\nreturn a + b\n}"},
      {"S(new Function('a = 1, b', '').length)", "0"},
      {"S(new Function('a, b').length)", "0"},
      {"new Function('', '}; x(); {')", "SyntaxError: Invalid function source text."},
      {"new Function('/*', '*/){')", "SyntaxError: Invalid function source text."},
      {"new Function('\"use strict\"; return 1')", "(not a string)"},
      {"S(Function('return this')() === this)", "true"},
      {"var log = ''; try { new Function({toString() { log += 'a'; return 'x'; }},"
       " {toString() { throw 1; }}, {toString() { log += 'c'; return ''; }}); } catch (e) {} log",
       "a"},
      {"function T() {}; T.prototype = Array.prototype;"
       "S(Object.getPrototypeOf(Reflect.construct(Function, [], T)) === Array.prototype)",
       "true"},
      {"S(typeof new Function('return 1').prototype)", "object"},
  };
  // In the logging case the first argument is converted, the second throws, and the third is not
  // reached, so the log is "a" and not "ac".
  check(cases);
}

// Covers the tag lookup of toString and the order in which the other methods convert their
// receiver and argument.
TEST_F(FundamentalObjects, ObjectPrototypeMethods) {
  // Order matters in this array. The case that defines a getter on Number.prototype leaves it
  // non-configurable, so it cannot be deleted afterwards, and the case expecting "[object Number]"
  // has to come before it. A tag that is not a string, such as 5 on an array, is ignored in favour
  // of the built-in one.
  const Case cases[] = {
      {"Object.prototype.toString.call(undefined)", "[object Undefined]"},
      {"Object.prototype.toString.call(null)", "[object Null]"},
      {"Object.prototype.toString.call(Symbol())", "[object Symbol]"},
      {"Object.prototype.toString.call([])", "[object Array]"},
      {"var a = []; a[Symbol.toStringTag] = 5; Object.prototype.toString.call(a)", "[object Array]"},
      {"Object.prototype.toString.call(function () {})", "[object Function]"},
      {"Object.prototype.toString.call(new Error())", "[object Error]"},
      {"Object.prototype.toString.call(new Proxy([], {}))", "[object Array]"},
      {"Object.prototype.toString.call(true) + Object.prototype.toString.call(1) + Object.prototype.toString.call('')",
       "[object Boolean][object Number][object String]"},
      {"var seen; Object.defineProperty(Number.prototype, Symbol.toStringTag, {get() { seen = typeof this; return 'N'; }});"
       "Object.prototype.toString.call(1) + seen",
       "[object N]object"},
      {"var log = ''; try { Object.prototype.hasOwnProperty.call(undefined, {toString() { log += 'k'; return 'x'; }}); }"
       " catch (e) { log += e.message; } log",
       "kArgument cannot be converted into an object"},
      {"S(Object.prototype.isPrototypeOf.call(null, 1))", "false"},
      {"Object.prototype.isPrototypeOf.call(null, {})", "TypeError: Argument cannot be converted into an object"},
      {"var o = Object.create({a: 1}); Object.defineProperty(o, 'b', {value: 1, enumerable: false});"
       "S(o.propertyIsEnumerable('a')) + S(o.propertyIsEnumerable('b'))",
       "falsefalse"},
      {"S(({}).hasOwnProperty.call('ab', 1))", "true"},
      {"S(typeof Object.prototype.valueOf.call(1))", "object"},
      {"({toString() { return 'T'; }}).toLocaleString()", "T"},
  };
  // hasOwnProperty converts the key before the receiver, hence the "k" ahead of the error message.
  // isPrototypeOf looks at its argument first: with 1 it answers false even for a null receiver,
  // and only an object argument gets as far as the TypeError.
  check(cases);
}

// Primitives read @@toStringTag from their kind's prototype through the key's lookup cache: each
// case warms it, then changes the chain under it, and puts the chain back.
TEST_F(FundamentalObjects, ObjectPrototypeToStringOfPrimitivesAfterChainChanges) {
  // The loops of 20 calls come first so that the later changes meet a lookup that has already been
  // made. Setting Object.prototype's tag to 7 changes nothing visible for 1 and true, while 'O'
  // shows for both and for 'x'. A Symbol whose tag is 7 falls back to "Object", as symbols have no
  // built-in tag. The getter there is strict because a sloppy one would box its receiver itself
  // and hide whether toString passed an object.
  const Case cases[] = {
      {"var s = ''; for (var i = 0; i < 20; i++) T('a');"
       "String.prototype[Symbol.toStringTag] = 'Str'; s += T('a') + T('');"
       "delete String.prototype[Symbol.toStringTag]; s + T('a')",
       "[object Str][object Str][object String]"},
      {"for (var i = 0; i < 20; i++) T(1), T(true);"
       "Object.prototype[Symbol.toStringTag] = 7; var s = T(1) + T(true);"
       "Object.prototype[Symbol.toStringTag] = 'O'; s += T(1) + T(true) + T('x');"
       "delete Object.prototype[Symbol.toStringTag]; s + T(2.5)",
       "[object Number][object Boolean][object O][object O][object O][object Number]"},
      {"for (var i = 0; i < 20; i++) T(Symbol());"
       "var d = Object.getOwnPropertyDescriptor(Symbol.prototype, Symbol.toStringTag);"
       "Object.defineProperty(Symbol.prototype, Symbol.toStringTag, {value: 'Sy'}); var s = T(Symbol());"
       "Object.defineProperty(Symbol.prototype, Symbol.toStringTag, {value: 7}); s += T(Symbol()) + T(1n);"
       "Object.defineProperty(Symbol.prototype, Symbol.toStringTag, {get: function () { 'use strict'; return typeof this; }});"
       "s += T(Symbol()); Object.defineProperty(Symbol.prototype, Symbol.toStringTag, d); s + T(Symbol())",
       "[object Sy][object Object][object BigInt][object object][object Symbol]"},
      {"for (var i = 0; i < 20; i++) T('a');"
       "var log = ''; var p = new Proxy({}, {get: function (t, k, r) {"
       "  if (k === Symbol.toStringTag) { log += typeof r; return 'P'; } return undefined; }});"
       "Object.setPrototypeOf(String.prototype, p); var s = T('a') + T('b') + log;"
       "Object.setPrototypeOf(String.prototype, Object.prototype); s + T('a')",
       "[object P][object P]objectobject[object String]"},
  };
  // T is put in front of each source here, so this test needs its own loop in place of check. A
  // function declaration needs no separator after it.
  const std::string tag_of = "function T(v) { return Object.prototype.toString.call(v); }";
  // The joined string is a temporary that lives until run has returned, and run copies the text
  // into its own string, so the pointer from c_str() stays valid for as long as it is used. A
  // failure prints the case without T's definition.
  for (const Case& c : cases) EXPECT_EQ(run((tag_of + c.source).c_str()), c.expected) << c.source;
}

// Covers the functions on Object itself: argument conversion, key order, and what happens when a
// proxy refuses.
TEST_F(FundamentalObjects, ObjectStatics) {
  // Integer keys come first in ascending order, then strings in creation order, so {b, 2, a, 1}
  // lists as 1,2,b,a. defineProperties reads every descriptor before defining one: b's getter of 1
  // throws, and a is not defined either, which gives 0 keys. getOwnPropertyDescriptor converts the
  // object before the key, the reverse of hasOwnProperty, so its log stays empty.
  const Case cases[] = {
      {"S(Object.getPrototypeOf(Object()) === Object.prototype) + typeof Object(1)", "trueobject"},
      {"class C extends Object { constructor() { super(5); } }; S(Object.getPrototypeOf(new C()) === C.prototype)",
       "true"},
      {"S(Object.getPrototypeOf(Object.create(null)))", "null"},
      {"Object.create(1)", "TypeError: 1 is not an object or null"},
      {"Object.defineProperty('a', 'x', {})", "TypeError: a is not an object"},
      {"Object.defineProperty(Symbol('s'), 'x', {})", "TypeError: Symbol(s) is not an object"},
      {"var o = {}; try { Object.defineProperties(o, {a: {value: 1}, b: {get: 1}}); } catch (e) {}"
       "S(Object.keys(Object.getOwnPropertyDescriptors(o)).length)",
       "0"},
      {"var log = ''; try { Object.getOwnPropertyDescriptor(undefined, {toString() { log += 'k'; }}); } catch (e) {}"
       " '[' + log + ']'",
       "[]"},
      {"S(Object.setPrototypeOf(1, null))", "1"},
      {"Object.setPrototypeOf(Object.preventExtensions({}), {})", "TypeError: Could not set prototype"},
      {"S(Object.is(NaN, NaN)) + S(Object.is(0, -0))", "truefalse"},
      {"var o = {b: 1, 2: 1, a: 1, 1: 1}; Object.keys(o).join() + '|' + Object.getOwnPropertyNames(o).join()",
       "1,2,b,a|1,2,b,a"},
      {"Object.keys('ab').join() + '|' + Object.values('ab').join() + '|' + Object.entries('ab').join(';')",
       "0,1|a,b|0,a;1,b"},
      {"Object.getOwnPropertyNames('ab').join()", "0,1,length"},
      {"Object.keys(undefined)", "TypeError: Argument cannot be converted into an object"},
      {"var o = {get a() { delete this.b; this.c = 1; return 1; }, b: 2}; Object.values(o).join()", "1"},
      {"var o = Object.freeze({a: 1, get b() { return 1; }}); S(Object.isFrozen(o)) + S(Object.isSealed(o))",
       "truetrue"},
      {"S(Object.isFrozen(1)) + S(Object.isExtensible(1))", "truefalse"},
      {"Object.freeze(new Proxy({}, {preventExtensions() { return false; }}))", "TypeError: Could not freeze object"},
      {"Object.seal(new Proxy({}, {preventExtensions() { return false; }}))", "TypeError: Could not seal object"},
      {"Object.preventExtensions(new Proxy({}, {preventExtensions() { return false; }}))",
       "TypeError: Could not prevent extensions"},
      {"S(Object.hasOwn({a: 1}, 'a')) + S(Object.hasOwn([], 'length'))", "truetrue"},
  };
  // In the Object.values case the key list is fixed before the getter of a runs. The deleted b is
  // then skipped and the added c is not visited, which leaves "1".
  check(cases);
}

// Covers assign, fromEntries and groupBy, where property order, duplicate keys and closing the
// iterator can be seen from script.
TEST_F(FundamentalObjects, ObjectCopyingAndGrouping) {
  // A repeated key keeps its first position but takes the last value: a=1, a=2, b=3 gives "a,b"
  // followed by 2 and 3. assign stores through an ordinary set, so an inherited setter receives
  // the 7. If reading an entry throws, the iterator has to be closed, which the generator's
  // finally block records.
  const Case cases[] = {
      {"typeof Object.assign('s')", "object"},
      {"var o = Object.assign({}, null, undefined, 'ab'); Object.keys(o).join()", "0,1"},
      {"var log = []; var t = {x: 0}; var p = new Proxy(t, {set(tt, k, v) { log.push(k); tt[k] = v; return true; }});"
       "Object.assign(p, {b: 1, 2: 2, a: 3, 1: 4}); log.join()",
       "1,2,b,a"},
      {"var got; var t = Object.create({set a(v) { got = v; }}); Object.assign(t, {a: 7}); S(got)", "7"},
      {"var s = Symbol('s'); var src = {[s]: 1, a: 2}; var o = Object.assign({}, src); S(o[s]) + o.a", "12"},
      {"Object.assign(Object.freeze({}), {a: 1})", "TypeError: Could not set property 'a'."},
      {"var o = Object.fromEntries(it([['a', 1], ['a', 2], ['b', 3]])); Object.keys(o).join() + o.a + o.b", "a,b23"},
      {"var o = Object.fromEntries(it([{0: 'a', 1: 1}])); o.a + ''", "1"},
      {"Object.fromEntries(it([1]))", "TypeError: Invalid iterator next return value: 1 is not an object"},
      {"var closed = false; function* g() { try { yield {get 0() { throw 1; }}; } finally { closed = true; } }"
       "try { Object.fromEntries(g()); } catch (e) {} S(closed)",
       "true"},
      {"Object.groupBy([], 1)", "TypeError: Callback is not callable"},
      {"var g = Object.groupBy(it([1, 2, 3]), (v, i) => i === 0 ? 1 : '1'); S(Object.getPrototypeOf(g)) + g[1].join()",
       "null1,2,3"},
      {"var ks = []; Object.groupBy(it(['a', 'b']), (v, i) => { ks.push(i); return v; }); ks.join()", "0,1"},
      {"Object.keys(Object.groupBy(it([3, 1, 2, 'x']), v => v)).join()", "1,2,3,x"},
  };
  // groupBy turns callback results into property keys, so 1 and '1' fall into the same group of
  // 1,2,3, and the result has a null prototype.
  check(cases);
}

// Covers which own properties an error gets, and how toString joins name and message.
TEST_F(FundamentalObjects, ErrorObjects) {
  // An undefined message creates no property, whereas cause counts by presence, so {cause:
  // undefined} does create one. The log "mc" fixes the order: the message is converted before
  // cause is read. In toString an empty name or message drops out along with the ": ", but an
  // undefined name becomes "Error".
  const Case cases[] = {
      {"S(Object.getPrototypeOf(Error()) === Error.prototype)", "true"},
      {"S(new Error().hasOwnProperty('message')) + S(new Error(undefined).hasOwnProperty('message'))",
       "falsefalse"},
      {"var e = new Error(undefined, {cause: undefined}); S(e.hasOwnProperty('cause'))", "true"},
      {"S(new Error('m', {}).hasOwnProperty('cause')) + S(new Error('m', 'text').hasOwnProperty('cause'))",
       "falsefalse"},
      {"var log = ''; new TypeError({toString() { log += 'm'; return 'x'; }}, {get cause() { log += 'c'; }}); log", "mc"},
      {"var d = Object.getOwnPropertyDescriptor(new RangeError('m'), 'message');"
       "d.value + d.writable + d.enumerable + d.configurable",
       "mtruefalsetrue"},
      {"Error.prototype.toString.call({})", "Error"},
      {"Error.prototype.toString.call({name: '', message: 'm'})", "m"},
      {"Error.prototype.toString.call({name: 'N', message: ''})", "N"},
      {"Error.prototype.toString.call({name: undefined, message: 'm'})", "Error: m"},
      {"Error.prototype.toString.call(1)", "TypeError: 'this' is not an object"},
      {"var e = new AggregateError(it([1, 2]), 'm'); e.errors.join() + e.message", "1,2m"},
      {"new AggregateError(5)", "TypeError: Iterator method cannot be undefined"},
      {"S('stack' in new Error())", "false"},
      {"class E extends TypeError {}; var e = new E('x'); S(e instanceof TypeError) + e.message", "truex"},
  };
  check(cases);
}

// Covers the symbol registry, symbol descriptions, and the difference between a boolean and its
// wrapper object.
TEST_F(FundamentalObjects, SymbolAndBoolean) {
  // Building 'app' at run time from 'ap' and 'p' checks that the registry matches keys by content
  // and not by string identity. new Boolean(false) is an object and so truthy: !!b and Boolean(b)
  // are true while b.valueOf() is false. Boolean.prototype itself holds false, so calling toString
  // on it works.
  const Case cases[] = {
      {"var k = 'ap'; S(Symbol.for('app') === Symbol.for(k + 'p'))", "true"},
      {"S(Symbol.for(1) === Symbol.for('1'))", "true"},
      {"Symbol.keyFor(Symbol.for('k'))", "k"},
      {"S(Symbol.keyFor(Symbol('k'))) + S(Symbol.keyFor(Symbol.iterator))", "undefinedundefined"},
      {"Symbol.keyFor('k')", "TypeError: Symbol.keyFor argument is not a symbol"},
      {"S(Symbol().description) + '|' + Symbol('').description + '|' + Symbol(undefined).toString()",
       "undefined||Symbol()"},
      {"Object(Symbol('x')).toString()", "Symbol(x)"},
      {"Symbol.prototype.toString.call('x')", "TypeError: this is not a symbol"},
      {"new Symbol()", "TypeError: Symbol is not a constructor"},
      {"var f = Symbol.prototype[Symbol.toPrimitive]; f.length + f.name", "1[Symbol.toPrimitive]"},
      {"var b = new Boolean(false); S(!!b) + S(b.valueOf()) + S(Boolean(b)) + S(Boolean())",
       "truefalsetruefalse"},
      {"Boolean.prototype.toString.call(true)", "true"},
      {"Boolean.prototype.toString.call(1)", "TypeError: Not a Boolean or Boolean object"},
      {"Boolean.prototype.toString()", "false"},
  };
  check(cases);
}

}  // namespace
}  // namespace vemla
