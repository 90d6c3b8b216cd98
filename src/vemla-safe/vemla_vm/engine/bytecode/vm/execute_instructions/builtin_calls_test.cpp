// Direct built-in calls and prepared callback calls through the harness: the live rows give the
// generic call's results, declines and refused receivers take the generic path, the cores of the
// rows whose built-ins have not landed answer as those built-ins must; a prepared callback sees
// exactly Call(callback, thisArg, arguments).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/date/date.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/map/map.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/prepared_callback/prepared_callback.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/set/set.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/behaviour_entries.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/direct_builtins.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/family_test_support.h"

namespace vemla::bytecode {
namespace {

using family_test::Case;
using D = direct_builtin::DirectBuiltin;

TEST(DirectBuiltins, LiveRowsGiveTheGenericResults) {
  const Case cases[] = {
      {"isNaN(NaN) + ',' + isNaN(1) + ',' + isNaN('x') + ',' + isNaN()", "\"true,false,true,true\""},
      {"isFinite(1.5) + ',' + isFinite(-Infinity) + ',' + isFinite('2')", "\"true,false,true\""},
      {"var o = { a: 1 }; o.hasOwnProperty('a') + ',' + o.hasOwnProperty('b') + ',' + o.hasOwnProperty('toString')",
       "\"true,false,false\""},
      // Keys that need conversion or receivers that need user code take the generic path.
      {"var o = { 1: 1, x: 2 }; var k = { toString() { return 'x'; } }; o.hasOwnProperty(1) + ',' + o.hasOwnProperty(k)",
       "\"true,true\""},
      {"var s = Symbol(); var o = {}; o[s] = 1; o.hasOwnProperty(s)", "true"},
      // Integer-key texts too long for an inline string name the integer keys they were stored
      // under, on ordinary objects and on arrays past the index range.
      {"var o = {}; o[4294967296] = 1; var a = []; a[4294967295] = 2; "
       "o.hasOwnProperty('4294967296') + ',' + a.hasOwnProperty('4294967295') + ',' + o.hasOwnProperty('42949672960')",
       "\"true,true,false\""},
      {"[1, 2].hasOwnProperty(1) + ',' + [1, 2].hasOwnProperty(2) + ',' + [].hasOwnProperty('length')",
       "\"true,false,true\""},
      {"var p = new Proxy({}, { getOwnPropertyDescriptor() { return { value: 1, configurable: true }; } }); "
       "Object.prototype.hasOwnProperty.call(p, 'q')",
       "true"},
      {"Object.prototype.hasOwnProperty.call(undefined, 'a')",
       "Uncaught TypeError: Argument cannot be converted into an object"},
      // Function.prototype.call re-dispatches to its receiver's row.
      {"isNaN.call(null, NaN) + ',' + Object.prototype.hasOwnProperty.call({ a: 1 }, 'a')", "\"true,true\""},
      // Boolean.prototype.toString of a primitive here; wrappers and other receivers the generic way.
      {"true.toString() + ',' + false.toString() + ',' + Object(false).toString() + ',' + "
       "Boolean.prototype.toString.call(true)",
       "\"true,false,false,true\""},
      {"try { Boolean.prototype.toString.call(1); } catch (e) { e.constructor === TypeError }", "true"},
      // Object called: objects as they are, primitives wrapped, undefined and null a new object.
      {"var o = {}; var w = Object(true); var s = Object('ab'); "
       "(Object(o) === o) + ',' + typeof w + ',' + (w instanceof Boolean) + ',' + s.length + ',' + "
       "Object.keys(Object(undefined)).length + ',' + (Object(null) !== Object(null)) + ',' + typeof Object(Symbol())",
       "\"true,object,true,2,0,true,object\""},
      {"var c = Function.prototype.call; c.call(isNaN, null, 'x')", "true"},
      // A reference that is no property's base gives the receiver-reading rows the generic path.
      {"var h = Object.prototype.hasOwnProperty; try { h('a'); } catch (e) { e.constructor === TypeError }", "true"},
      {"with ({ h: Object.prototype.hasOwnProperty, a: 1 }) h('a')", "true"},
      {"class C { #h = Object.prototype.hasOwnProperty; a = 1; t() { return this.#h('a'); } } new C().t()", "true"},
      // Rows that read no receiver run however they are reached; call and apply reach them too.
      {"var m = Math.max; [m(1, 5, 3), Math.max.call(null, 2, 8), Math.max.apply(null, [4, 9]), (0, Math.floor)(2.5),"
       " 1 / ({ f: Math.ceil }).f(-0.5), parseInt.call(null, '7f', 16), Math.pow.apply(Math, [2, 0.5])].join()",
       "\"5,8,9,2,-Infinity,127,1.4142135623730951\""},
      {"var o = { p: parseInt }; o.p?.('12') + (o.q?.('1') === undefined ? ',u' : ',x')", "\"12,u\""},
      // The Date getter rows: a Date receiver (valid or not); any other takes the generic TypeError.
      {"var d = new Date(951782400123); [d.getTime(), d.valueOf(), d.getUTCFullYear(), d.getUTCMonth(), d.getUTCDate(), "
       "d.getUTCDay(), d.getUTCHours(), d.getUTCMilliseconds(), d.getTimezoneOffset(), d.getDay()].join()",
       "\"951782400123,951782400123,2000,1,29,2,0,123,0,2\""},
      {"var d = new Date(NaN); [d.getTime(), d.getFullYear(), d.getUTCSeconds(), d.getTimezoneOffset()].join()",
       "\"NaN,NaN,NaN,NaN\""},
      {"var o = { g: Date.prototype.getUTCDay }; try { o.g(); } catch (e) { e.message }", "\"this is not a Date object.\""},
      {"Date.prototype.getMonth.call(new Date(0)) + ',' + Function.prototype.call.call(Date.prototype.getTime, new Date(7))",
       "\"0,7\""},
  };
  FAMILY_TABLE(cases);
}

// Cuts and unit reads of primitive strings called in loops (the method read, the call and the
// answer's length each take their string paths) answer as the methods: ASCII and non-ASCII texts
// with pairs and lone surrogates, a method replaced mid-loop, positions that need conversion
// (valueOf run once per call) and positions that are no Integers.
TEST(StringPositionCalls, AnswerAsTheMethods) {
  const Case cases[] = {
      {"var a = 'abcdefghijklmnop'; while (a.length < 256) a += a; var r = []; for (var i = 0; i < 3; i++) "
       "r.push(a.slice(i * 7, i * 7 + 40).length, a.substring(i * 9 + 50, i).length, a.slice(-5 - i).length, "
       "a.slice(i, i + 5)); r.join()",
       "\"40,50,5,abcde,40,58,6,bcdef,40,66,7,cdefg\""},
      {"var u = 'ab\\u00e9\\u4e2dcd\\ud83d\\ude00x\\ud800'; while (u.length < 200) u += u; var r = []; "
       "for (var i = 0; i < 4; i++) r.push(u.slice(i, i + 13).length, u.substring(i + 20, i + 7).length, "
       "u.slice(6 + i, 7 + i).charCodeAt(0)); r.join()",
       "\"13,13,55357,13,13,56832,13,13,120,13,13,55296\""},
      {"var s = 'abcdefghijk'; var r = []; for (var i = 0; i < 2; i++) "
       "r.push(s.charCodeAt(i).length, s.charAt(i).length, s.charAt(40).length, s.slice(i).length); r.join()",
       "\",1,0,11,,1,0,10\""},
      {"var s = 'abcdefghijklmnopq'; var r = []; var orig = String.prototype.slice; for (var i = 0; i < 4; i++) { "
       "if (i == 2) String.prototype.slice = function (x, y) { return [x, y, this.length]; }; "
       "r.push(s.slice(i, 12).length); } String.prototype.slice = orig; r.join()",
       "\"12,11,3,3\""},
      {"var log = []; var p = { valueOf() { log.push('p'); return 2; } }; var s = 'abcdefghijklmnop'; var n = 0; "
       "for (var i = 0; i < 2; i++) n += s.slice(p, 12).length + s.substring(12, p).length + s.substr(p, 3).length; "
       "n + log.join('')",
       "\"46pppppp\""},
      {"var s = 'abcdefghijklmnop'; [s.slice(NaN, Infinity).length, s.slice(-Infinity, -3).length, "
       "s.substring(Infinity, NaN).length, s.slice(2.9, 9.9).length, s.substring(-0, 8).length, "
       "s.slice(3, undefined).length].join()",
       "\"16,13,16,7,8,13\""},
      // String.prototype growing past its values class, then losing a key, between the reads.
      {"var s = 'abcdefghijklmnopq'; var r = []; for (var i = 0; i < 6; i++) { "
       "if (i == 2) for (var j = 0; j < 40; j++) String.prototype['k' + j] = j; if (i == 4) delete String.prototype.k0; "
       "r.push(s.slice(i, 12).length, s.k7, s.k0, s.charAt(i)); } r.join()",
       "\"12,,,a,11,,,b,10,7,0,c,9,7,0,d,8,7,,e,7,7,,f\""},
  };
  FAMILY_TABLE(cases);
}

// Methods read off Arrays in loops (`a.m(...)`) find what [[Get]] finds while the arrays and
// %Array.prototype% change: a method replaced and deleted, one inherited from %Object.prototype%,
// an own property shadowing it, an Array with named properties or another prototype, a missing
// method and "length" called (TypeErrors), and names of every length.
TEST(ArrayMethodReads, FindWhatGetFinds) {
  const Case cases[] = {
      {"var a = [3, 1, 2]; var r = []; var saved = Array.prototype.join; for (var i = 0; i < 4; i++) { "
       "if (i === 1) Array.prototype.join = function () { return 'j' + this.length; }; "
       "if (i === 2) delete Array.prototype.join; if (i === 3) Array.prototype.join = saved; "
       "try { r[r.length] = a.join('-'); } catch (e) { r[r.length] = e.name; } } r.join()",
       "\"3-1-2,j3,TypeError,3-1-2\""},
      {"Object.prototype.tw = function () { return this.length * 2; }; var a = [1, 2]; var r = []; "
       "for (var i = 0; i < 3; i++) { if (i === 2) a.tw = function () { return 'own'; }; r[r.length] = a.tw(); } "
       "delete Object.prototype.tw; r.join()",
       "\"4,4,own\""},
      {"var p = Object.create(Array.prototype); p.push = function (v) { return 'p' + v; }; var a = [], b = []; "
       "b.tag = 1; var r = []; for (var i = 0; i < 3; i++) { if (i === 1) Object.setPrototypeOf(a, p); "
       "r[r.length] = a.push(i); r[r.length] = b.push(i); } r.join()",
       "\"1,1,p1,2,p2,3\""},
      {"var a = [1]; var r = []; for (var i = 0; i < 2; i++) { try { a.nope(); } catch (e) { r[r.length] = e.name; } "
       "try { a.length(); } catch (e) { r[r.length] = e.name; } } r.join()",
       "\"TypeError,TypeError,TypeError,TypeError\""},
      {"var a = [4, 5, 6]; var r = []; for (var i = 0; i < 2; i++) r[r.length] = [a.indexOf(5), a.lastIndexOf(6), "
       "a.slice(1).length, a.concat([7]).length, a.includes(4), a.toString()].join(); r.join('|')",
       "\"1,2,2,4,true,4,5,6|1,2,2,4,true,4,5,6\""},
  };
  ALL_TIERS_TABLE(cases);
}

// Methods and properties read off the realm's prototypes in loops that also make objects and
// add keys to them (which leaves the prototypes' memos standing) find what [[Get]] finds when a
// key is added where it shadows: on an object set between a kind's prototype and
// %Object.prototype%, on an Array's prototype that no shape names, or on %Array.prototype% and
// %Object.prototype% themselves.
TEST(PrototypeReads, FollowKeysAddedAlongTheChain) {
  const Case cases[] = {
      {"function P(x) { this.x = x; this.y = x; } Object.prototype.foo = 'O'; var R = {}; "
       "Object.setPrototypeOf(Map.prototype, R); var m = new Map(); var r = []; for (var i = 0; i < 4; i++) { "
       "var o = new P(i); o['k' + i] = i; if (i === 2) R.foo = 'R'; r[r.length] = m.foo + o.foo; } "
       "delete Object.prototype.foo; r.join()",
       "\"OO,OO,RO,RO\""},
      {"function F() {} var R = {}; F.prototype = R; var q = Reflect.construct(Array, [], F); Object.prototype.foo = 'O'; "
       "Object.setPrototypeOf(Map.prototype, q); var m = new Map(); var r = []; for (var i = 0; i < 4; i++) { "
       "var o = { a: i }; o.b = i; if (i === 1) R.foo = 'R'; if (i === 3) q.foo = 'q'; r[r.length] = m.foo + m.size; } "
       "delete Object.prototype.foo; r.join()",
       "\"O0,R0,R0,q0\""},
      {"function P(x) { this.x = x; } var a = []; var r = ''; for (var i = 0; i < 4; i++) { new P(i); ({}).z = i; "
       "if (i === 1) Array.prototype.join = function () { return 'J'; }; if (i === 2) Object.prototype.pop = 1; "
       "if (i === 3) Array.prototype.at = undefined; r += a.join() + ':' + typeof a.pop + ':' + typeof a.at + ','; } "
       "delete Object.prototype.pop; r",
       "\":function:function,J:function:function,J:function:function,J:function:undefined,\""},
      {"function P(x) { this.x = x; this.y = x; } var log = []; var a = []; for (var i = 0; i < 4; i++) { "
       "var o = new P(i); o.z = i; if (i === 2) Object.defineProperty(Object.prototype, '2', { set: function (v) { "
       "log[log.length] = v; }, configurable: true }); a.push(i); } delete Object.prototype[2]; "
       "[a.length, a.hasOwnProperty(2), log.join()].join()",
       "\"4,false,2\""},
  };
  ALL_TIERS_TABLE(cases);
}

// push called in loops answers as the generic method while the receiver and the prototype chain
// change under it: growth past each storage class, an integer key or an element given to
// %Array.prototype% or %Object.prototype% (a setter then runs, a read-only one throws), a length
// made read-only, a frozen array, an array with named properties or another prototype, an
// array-like receiver, push replaced and restored, and an array used as a prototype.
TEST(ArrayPush, AnswersAsTheMethodWhileTheChainChanges) {
  const Case cases[] = {
      {"var a = []; var n = 0; for (var i = 0; i < 300; i++) n += a.push(i * 2); [a.length, a[0], a[299], n].join()",
       "\"300,0,598,45150\""},
      {"var log = []; var a = []; for (var i = 0; i < 5; i++) { if (i === 2) Object.defineProperty(Array.prototype, 3, "
       "{ set: function (v) { log[log.length] = 'set' + v; }, configurable: true }); a.push(i); } "
       "delete Array.prototype[3]; a.push(9); [a.length, a.hasOwnProperty(3), a[4], a[5], log.join()].join()",
       "\"6,false,4,9,set3\""},
      {"var r = ''; var a = []; for (var i = 0; i < 3; i++) { if (i === 1) Object.defineProperty(Array.prototype, 1, "
       "{ value: 'x', writable: false, configurable: true }); try { r += a.push(i) + ','; } catch (e) { r += e.name + ','; } } "
       "delete Array.prototype[1]; r + a.push(7) + ',' + a.join()",
       "\"1,TypeError,TypeError,2,0,7\""},
      {"var r = []; var a = [5]; for (var i = 0; i < 3; i++) { if (i === 1) Array.prototype[4] = 'p'; r.push(a.push(i)); } "
       "delete Array.prototype[4]; r.push(a.join(), a.hasOwnProperty(3)); r.join()",
       "\"2,3,4,5,0,1,2,true\""},
      {"var log = []; var a = []; for (var i = 0; i < 4; i++) { if (i === 2) Object.defineProperty(Object.prototype, '2', "
       "{ set: function (v) { log[log.length] = v; }, configurable: true }); a.push(i); } "
       "delete Object.prototype[2]; [a.length, a.hasOwnProperty(2), a[3], log.join()].join()",
       "\"4,false,3,2\""},
      {"var r = []; var a = [1, 2]; for (var i = 0; i < 3; i++) { if (i === 1) Object.defineProperty(a, 'length', "
       "{ writable: false }); try { r.push(a.push(i)); } catch (e) { r.push(e.name); } } r.push(a.length, a.hasOwnProperty(2)); r.join()",
       "\"3,TypeError,TypeError,3,true\""},
      {"var r = []; var a = [1]; for (var i = 0; i < 3; i++) { if (i === 1) Object.freeze(a); try { r.push(a.push(i)); } "
       "catch (e) { r.push(e.name); } } r.push(a.join()); r.join()",
       "\"2,TypeError,TypeError,1,0\""},
      {"var r = []; var a = []; a.tag = 't'; for (var i = 0; i < 3; i++) r.push(a.push(i)); r.push(a.join(), a.tag); r.join()",
       "\"1,2,3,0,1,2,t\""},
      {"var log = []; var p = Object.create(Array.prototype); Object.defineProperty(p, 1, { set: function (v) { "
       "log[log.length] = v; } }); var a = []; for (var i = 0; i < 3; i++) { if (i === 1) Object.setPrototypeOf(a, p); "
       "a.push(i); } [a.length, a.hasOwnProperty(1), a[2], log.join()].join()",
       "\"3,false,2,1\""},
      {"var o = { length: 1, push: Array.prototype.push }; var r = []; for (var i = 0; i < 3; i++) r.push(o.push(i)); "
       "r.push(o[1], o[3], o.length); r.join()",
       "\"2,3,4,0,2,4\""},
      {"var a = []; var r = []; var saved = Array.prototype.push; for (var i = 0; i < 4; i++) { "
       "if (i === 1) Array.prototype.push = function (v) { return 'own' + v; }; if (i === 3) Array.prototype.push = saved; "
       "r[r.length] = a.push(i); } r.join() + ':' + a.join()",
       "\"1,own1,own2,2:0,3\""},
      {"var a = [0]; var c = Object.create(a); var r = []; for (var i = 0; i < 3; i++) r.push(a.push(i), c.length); "
       "r.join()",
       "\"2,2,3,3,4,4\""},
  };
  ALL_TIERS_TABLE(cases);
}

// The Object statics' rows over ordinary objects, and the cases they leave to the call (exotic
// objects, Integer keys, getters and inherited fields of descriptors, refusals, Properties),
// which must give the same answers and errors.
TEST(DirectBuiltins, ObjectStaticRowsGiveTheGenericResults) {
  const Case cases[] = {
      // Key order: array indexes ascending, then strings in insertion order; symbols left out.
      {"var o = { b: 1, 2: 1, a: 1, 1: 1 }; o[Symbol()] = 1; Object.defineProperty(o, 'h', { value: 1 }); "
       "Object.keys(o).join() + '|' + Object.getOwnPropertyNames(o).join()",
       "\"1,2,b,a|1,2,b,a,h\""},
      {"var o = { x: 1 }; o[-1] = 2; o[4294967295] = 3; Object.keys(o).join() + '|' + Object.getOwnPropertyNames(o).join()",
       "\"x,-1,4294967295|x,-1,4294967295\""},
      {"Object.keys([5, 6]).join() + '|' + Object.getOwnPropertyNames([5, 6]).join() + '|' + Object.keys('ab').join() + '|' + "
       "Object.keys(new Proxy({ a: 1 }, { ownKeys: function () { return ['z', 'a']; } })).join() + '|' + Object.keys(1).length",
       "\"0,1|0,1,length|0,1|a|0\""},
      {"var o = {}; for (var i = 0; i < 70; i++) o['k' + i] = i; Object.keys(o).length + ',' + Object.getOwnPropertyNames(o)[69]",
       "\"70,k69\""},
      {"Object.keys(null)", "Uncaught TypeError: Argument cannot be converted into an object"},
      // Descriptor fields: getters run in the field order, inherited fields count, an inherited
      // field of Object.prototype too.
      {"var log = []; var d = { get value() { log.push('value'); return 3; }, get enumerable() { log.push('enumerable'); return true; } }; "
       "var o = {}; Object.defineProperty(o, 'q', d); log.join() + ':' + o.q + ':' + Object.keys(o).join()",
       "\"enumerable,value:3:q\""},
      {"var d = Object.create({ writable: true }); d.value = 4; var o = {}; Object.defineProperty(o, 'w', d); o.w = 5; o.w", "5"},
      {"Object.prototype.enumerable = true; var o = {}; Object.defineProperty(o, 'e', { value: 1 }); Object.keys(o).join()", "\"e\""},
      {"var k = { toString: function () { return 'kk'; } }; var o = Object.defineProperty({}, 1, { value: 'one', enumerable: true }); "
       "Object.defineProperty(o, k, { value: 7, enumerable: true }); Object.keys(o).join() + ':' + o.kk",
       "\"1,kk:7\""},
      {"var a = [1, 2, 3]; Object.defineProperty(a, 'length', { value: 1 }); var b = []; "
       "Object.defineProperty(b, 'length', { value: { valueOf: function () { return 2; } } }); a.join() + ':' + b.length",
       "\"1:2\""},
      {"var p = new Proxy({}, { defineProperty: function (t, k, d) { return 'value' in d && Reflect.defineProperty(t, k, d); } }); "
       "Object.defineProperty(p, 'm', { value: 9 }); p.m",
       "9"},
      {"var m = []; function t(f) { try { f(); } catch (e) { m.push(e.message); } } "
       "t(function () { var o = {}; Object.defineProperty(o, 'x', { value: 1 }); Object.defineProperty(o, 'x', { value: 2 }); }); "
       "t(function () { Object.defineProperty(Object.preventExtensions({}), 'n', { value: 1 }); }); "
       "t(function () { Object.defineProperty(1, 'x', {}); }); t(function () { Object.defineProperty({}, 'x', 1); }); "
       "t(function () { Object.defineProperty({}, 'x', { get: 1 }); }); "
       "t(function () { Object.defineProperty({}, 'x', { get: function () {}, value: 1 }); }); m.join('|')",
       "\"Failed to defined property 'x' on object|Failed to defined property 'n' on object|1 is not an object|"
       "Property descriptor must be an object|getter is not callable|Over-defined property descriptor\""},
      // Descriptors of accessors, complete data properties, absent keys and exotic objects.
      {"var o = { get g() { return 1; }, a: 1 }; var d = Object.getOwnPropertyDescriptor(o, 'g'); "
       "var e = Object.getOwnPropertyDescriptor(o, 'a'); var s = Symbol(); o[s] = 5; "
       "[typeof d.get, d.set, 'value' in d, Object.keys(e).join('/'), Object.getPrototypeOf(e) === Object.prototype, "
       "Object.getOwnPropertyDescriptor(o, 'z'), Object.getOwnPropertyDescriptor('abc', 'length').value, "
       "Object.getOwnPropertyDescriptor([7], 0).value, Object.getOwnPropertyDescriptor(o, s).value].join()",
       "\"function,,false,value/writable/enumerable/configurable,true,,3,7,5\""},
      {"Object.getOwnPropertyDescriptor(undefined, 'a')", "Uncaught TypeError: Argument cannot be converted into an object"},
      // create and getPrototypeOf: ordinary and null prototypes here, the rest the call's.
      {"var p = {}; var c = Object.create(null); c.x = 1; [Object.getPrototypeOf(Object.create(p)) === p, Object.getPrototypeOf(c), "
       "Object.keys(c).join() + ('toString' in c), Object.getPrototypeOf(1) === Number.prototype, "
       "Object.create(Array.prototype) instanceof Array, Array.isArray(Object.create(Array.prototype)), "
       "Object.getOwnPropertyNames(Object.create({}, { a: { value: 1, enumerable: true }, b: { value: 2 } })).join('/'), "
       "typeof Object.getPrototypeOf(Object.create(function () {}))].join()",
       "\"true,,xfalse,true,true,false,a/b,function\""},
      {"Object.create(1)", "Uncaught TypeError: 1 is not an object or null"},
      {"Object.getPrototypeOf(null)", "Uncaught TypeError: Argument cannot be converted into an object"},
      // freeze and isFrozen: accessors keep their functions, private names do not count.
      {"var o = { a: 1, get g() { return 2; } }; Object.freeze(o); o.a = 5; var d = Object.getOwnPropertyDescriptor(o, 'g'); "
       "[o.a, Object.isFrozen(o), d.configurable, typeof d.get, Object.isFrozen(Object.preventExtensions({ a: 1 })), "
       "Object.isFrozen(Object.preventExtensions({})), Object.isFrozen(Object.seal({ b: 1 })), Object.isFrozen(Object.seal({})), "
       "Object.isFrozen(1), Object.freeze(2), Object.isFrozen(Object.freeze([1])), Object.isFrozen([])].join()",
       "\"1,true,false,function,false,true,false,true,true,2,true,false\""},
      {"var o = {}; Object.defineProperty(o, 'r', { value: 1 }); Object.defineProperty(o, 's', { get: function () {} }); "
       "var a = Object.freeze({ a: 1, b: 2 }); var b = Object.freeze({ a: 3, b: 4 }); "
       "[Object.isFrozen(Object.preventExtensions(o)), Object.isFrozen(a), Object.isFrozen(b), Object.isFrozen({ a: 1, b: 2 })].join()",
       "\"true,true,true,false\""},
      {"'use strict'; var o = Object.freeze({ a: 1 }); try { o.b = 2; } catch (e) { e.constructor === TypeError }", "true"},
      {"Object.freeze(new Proxy({}, { preventExtensions: function () { return false; } }))",
       "Uncaught TypeError: Could not freeze object"},
      {"class C { #p = 1; static f(o) { return Object.isFrozen(Object.freeze(o)); } } C.f(new C())", "true"},
      {"var k = Object.keys, f = Object.freeze; k(f({ z: 1 })).join()", "\"z\""},
  };
  ALL_TIERS_TABLE(cases);
}

// The number a call reads from a behaviour's entry is its row's exactly when the behaviour has
// landed: a row whose built-in is not available must take the generic call and its error.
TEST(DirectBuiltins, EntriesCarryTheNumbersOfLandedRows) {
  for (uint16_t i = 0; i < kBehaviourCount; ++i) {
    const Behaviour b = static_cast<Behaviour>(i);
    const uint8_t direct = realm::behaviour_entry(b).direct;
    if (realm::behaviour_available(b) && direct_builtin::of(b) != direct_builtin::kNone) {
      EXPECT_EQ(direct, direct_builtin::of(b)) << i;
    } else {
      EXPECT_GE(direct, direct_builtin::kNone) << i;
    }
  }
}

// The cores of every row, called directly (most of their built-ins have not landed, so their rows
// are not live yet).
class DirectCores : public ::testing::Test {
 protected:
  void SetUp() override { agent().push_execution_context(ExecutionContext::realm_only(harness.realm())); }
  void TearDown() override { agent().pop_execution_context(); }
  testing::Harness harness;
  Agent& agent() { return harness.agent(); }
  Heap& heap() { return harness.agent().heap(); }
  std::optional<Value> core(D d, std::vector<Value> args, Value receiver = Value::undefined(), Value callee = Value()) {
    return direct_builtins::call_core_for_testing(agent(), static_cast<uint8_t>(d), callee, receiver, args);
  }
  Value num(double x) { return Number::from_f64(heap(), x).value(); }
  std::string text(std::optional<Value> v) {
    if (!v) return "declined";
    return testing::render(agent(), *v);
  }
  Value str(std::string_view s) { return String::from_str(heap(), s).value(); }
};

TEST_F(DirectCores, Math) {
  EXPECT_EQ(text(core(D::MathMax, {num(1), num(3), num(2)})), "3");
  EXPECT_EQ(text(core(D::MathMax, {})), "declined");  // the generic call answers -Infinity
  EXPECT_EQ(text(core(D::MathMax, {str("3"), num(2)})), "declined");  // ToNumber is the generic path's
  EXPECT_EQ(text(core(D::MathMax, {num(NAN), num(2)})), "NaN");
  EXPECT_EQ(text(core(D::MathMax, {num(-0.0), num(0)})), "0");
  EXPECT_EQ(text(core(D::MathMin, {num(0), num(-0.0)})), "-0");
  EXPECT_EQ(text(core(D::MathMin, {})), "declined");
  EXPECT_EQ(text(core(D::MathRound, {num(2.5)})), "3");
  EXPECT_EQ(text(core(D::MathRound, {num(-2.5)})), "-2");
  EXPECT_EQ(text(core(D::MathRound, {num(-0.4)})), "-0");
  EXPECT_EQ(text(core(D::MathRound, {num(0.49999999999999994)})), "0");
  EXPECT_EQ(text(core(D::MathRound, {num(4503599627370497)})), "4503599627370497");
  EXPECT_EQ(text(core(D::MathSign, {num(-3)})), "-1");
  EXPECT_EQ(text(core(D::MathSign, {num(-0.0)})), "-0");
  EXPECT_EQ(text(core(D::MathTrunc, {num(-0.5)})), "-0");
  EXPECT_EQ(text(core(D::MathCeil, {num(-0.5)})), "-0");
  EXPECT_EQ(text(core(D::MathAbs, {str("-1")})), "declined");
  EXPECT_EQ(text(core(D::MathAbs, {})), "declined");
  EXPECT_EQ(text(core(D::MathPow, {num(2), num(10)})), "1024");
  EXPECT_EQ(text(core(D::MathPow, {num(1), num(INFINITY)})), "NaN");
  EXPECT_EQ(text(core(D::MathPow, {num(2)})), "declined");
  EXPECT_EQ(text(core(D::MathPow, {num(3), num(33)})), "5559060566555523");  // the exact Integer path
  // The inline argument reads and result boxing: Integers, SmallF64s (low byte zero) and heap
  // doubles in; Integers for integral results, -0 and non-finite values as doubles out; and the
  // C routine's finite cases of pow beside the ones the language rules itself.
  struct Case {
    D row;
    std::vector<Value> args;
    const char* answer;
  };
  const Case cases[] = {
      {D::MathFloor, {num(-7)}, "-7"},
      {D::MathFloor, {num(-0.0)}, "-0"},
      {D::MathFloor, {num(2.75)}, "2"},
      {D::MathFloor, {num(-1e-300)}, "-1"},
      {D::MathCeil, {num(1e21)}, "1e+21"},
      {D::MathTrunc, {num(9007199254740993.0)}, "9007199254740992"},
      {D::MathRound, {num(-7)}, "-7"},
      {D::MathAbs, {num(-9007199254740991.0)}, "9007199254740991"},
      {D::MathAbs, {num(-0.0)}, "0"},
      {D::MathAbs, {num(-INFINITY)}, "Infinity"},
      {D::MathSqrt, {num(-1)}, "NaN"},
      {D::MathSqrt, {num(-0.0)}, "-0"},
      {D::MathSqrt, {num(2)}, "1.4142135623730951"},
      {D::MathSin, {num(-0.0)}, "-0"},
      {D::MathCos, {num(0)}, "1"},
      {D::MathMax, {num(0.1), num(0.30000000000000004), num(-2)}, "0.30000000000000004"},
      {D::MathMin, {num(0.1), num(-INFINITY), num(2)}, "-Infinity"},
      {D::MathMax, {num(0.5), num(NAN), num(INFINITY)}, "NaN"},
      {D::MathMax, {num(NAN), str("1")}, "declined"},  // the string's conversion still runs
      {D::MathMin, {num(7), num(-9007199254740991.0), num(3)}, "-9007199254740991"},
      {D::MathMax, {num(-0.0), num(-0.0)}, "-0"},
      {D::MathMin, {num(-0.0), num(0), num(0.5)}, "-0"},
      {D::MathMax, {num(-INFINITY)}, "-Infinity"},
      {D::MathPow, {num(-0.0), num(-3)}, "-Infinity"},
      {D::MathPow, {num(-0.0), num(0.5)}, "0"},
      {D::MathPow, {num(0), num(-0.5)}, "Infinity"},
      {D::MathPow, {num(-8), num(1.0 / 3)}, "NaN"},
      {D::MathPow, {num(-2), num(0.5)}, "NaN"},
      {D::MathPow, {num(2), num(1024)}, "Infinity"},
      {D::MathPow, {num(2), num(-1075)}, "0"},
      {D::MathPow, {num(-2), num(-1075)}, "-0"},
      {D::MathPow, {num(1.5), num(2)}, "2.25"},
      {D::MathPow, {num(-1), num(-INFINITY)}, "NaN"},
      {D::MathPow, {num(NAN), num(-0.0)}, "1"},
      {D::MathPow, {num(INFINITY), num(-1)}, "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text(core(c.row, c.args)), c.answer) << static_cast<int>(c.row) << " " << c.answer;
  }
  // Random draws from the agent's words, as the generic call does.
  const uint64_t before = agent().math_random_state[1];
  std::optional<Value> r = core(D::MathRandom, {});
  ASSERT_TRUE(r && r->is_number());
  const double x = Number::try_from(*r)->into_f64(heap());
  EXPECT_TRUE(x >= 0 && x < 1);
  EXPECT_NE(agent().math_random_state[1], before);
}

TEST_F(DirectCores, NumberToFixed) {
  EXPECT_EQ(text(core(D::NumberPrototypeToFixed, {}, num(2.5))), "\"3\"");
  EXPECT_EQ(text(core(D::NumberPrototypeToFixed, {num(2)}, num(1.005))), "\"1.00\"");
  EXPECT_EQ(text(core(D::NumberPrototypeToFixed, {num(1)}, num(-0.04))), "\"-0.0\"");
  EXPECT_EQ(text(core(D::NumberPrototypeToFixed, {num(101)}, num(1))), "declined");  // the RangeError's
  EXPECT_EQ(text(core(D::NumberPrototypeToFixed, {num(1.5)}, num(1))), "declined");  // ToIntegerOrInfinity's
  EXPECT_EQ(text(core(D::NumberPrototypeToFixed, {}, str("1"))), "declined");          // thisNumberValue's
}

TEST_F(DirectCores, NumberToPrecisionAndToExponential) {
  struct Case {
    D row;
    std::vector<Value> args;
    double receiver;
    const char* answer;
  };
  const Case cases[] = {
      {D::NumberPrototypeToPrecision, {num(4)}, 123.456, "\"123.5\""},
      {D::NumberPrototypeToPrecision, {num(2)}, -0.0, "\"0.0\""},
      {D::NumberPrototypeToPrecision, {num(1)}, 1e21, "\"1e+21\""},
      {D::NumberPrototypeToPrecision, {}, 1.5, "\"1.5\""},  // ToString(x)
      {D::NumberPrototypeToPrecision, {num(3)}, NAN, "\"NaN\""},
      {D::NumberPrototypeToPrecision, {num(0)}, 1, "declined"},    // the RangeError's
      {D::NumberPrototypeToPrecision, {num(101)}, NAN, "declined"},  // NaN before the range: generic
      {D::NumberPrototypeToPrecision, {num(2.5)}, 1, "declined"},  // ToIntegerOrInfinity's
      {D::NumberPrototypeToExponential, {}, 123.456, "\"1.23456e+2\""},
      {D::NumberPrototypeToExponential, {Value::undefined()}, 5e-324, "\"5e-324\""},
      {D::NumberPrototypeToExponential, {num(2)}, -0.000123, "\"-1.23e-4\""},
      {D::NumberPrototypeToExponential, {num(0)}, -0.0, "\"0e+0\""},
      {D::NumberPrototypeToExponential, {num(3)}, -INFINITY, "\"-Infinity\""},
      {D::NumberPrototypeToExponential, {num(-1)}, 1, "declined"},
      {D::NumberPrototypeToExponential, {num(101)}, 1, "declined"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text(core(c.row, c.args, num(c.receiver))), c.answer) << static_cast<int>(c.row) << " " << c.answer;
  }
  EXPECT_EQ(text(core(D::NumberPrototypeToPrecision, {num(2)}, str("1"))), "declined");  // thisNumberValue's
  EXPECT_EQ(text(core(D::NumberPrototypeToExponential, {}, str("1"))), "declined");
}

TEST_F(DirectCores, NumberAndStringCalls) {
  EXPECT_EQ(text(core(D::NumberIsInteger, {num(5)})), "true");
  EXPECT_EQ(text(core(D::NumberIsInteger, {num(5.5)})), "false");
  EXPECT_EQ(text(core(D::NumberIsInteger, {str("5")})), "false");
  EXPECT_EQ(text(core(D::NumberIsSafeInteger, {num(9007199254740992.0)})), "false");
  EXPECT_EQ(text(core(D::NumberIsSafeInteger, {num(-9007199254740991.0)})), "true");
  EXPECT_EQ(text(core(D::NumberIsFinite, {})), "false");
  EXPECT_EQ(text(core(D::NumberIsNaN, {num(NAN)})), "true");
  EXPECT_EQ(text(core(D::String, {})), "\"\"");
  EXPECT_EQ(text(core(D::String, {num(1.5)})), "\"1.5\"");
  EXPECT_EQ(text(core(D::String, {Value::null()})), "\"null\"");
  EXPECT_EQ(text(core(D::Number, {})), "0");
  EXPECT_EQ(text(core(D::Number, {str(" 0x10 ")})), "16");
  EXPECT_EQ(text(core(D::Number, {Value::undefined()})), "NaN");
  EXPECT_EQ(text(core(D::Number, {Value::boolean(true)})), "1");
  // Inline (at most seven bytes) and heap strings give StringToNumber's answers.
  const std::pair<const char*, const char*> texts[] = {
      {"", "0"},          {"-0", "-0"},      {"12.5", "12.5"},        {"1e21", "1e+21"},
      {"0b101", "5"},     {"1_000", "NaN"},  {"-0x10", "NaN"},        {"\u00a0-7\n", "-7"},
      {".5e-1", "0.05"},  {"Infinity", "Infinity"}, {"0.30000000000000004", "0.30000000000000004"},
  };
  for (const auto& [t, answer] : texts) EXPECT_EQ(text(core(D::Number, {str(t)})), answer) << t;
}

// The String rows: the cores answer for String receivers with Integer and String arguments and
// decline everything the generic call must convert, and the small-result limits of repeat and pad.
TEST_F(DirectCores, StringRows) {
  const Value abc = str("abc"), emoji = str("\xF0\x9F\x98\x80");
  struct Row {
    D d;
    Value receiver;
    std::vector<Value> args;
    const char* expected;
  };
  const Row rows[] = {
      {D::StringPrototypeCharAt, abc, {num(1)}, "\"b\""},
      {D::StringPrototypeCharAt, abc, {num(-1)}, "\"\""},
      {D::StringPrototypeCharAt, abc, {num(1.5)}, "declined"},
      {D::StringPrototypeCharAt, abc, {}, "declined"},
      {D::StringPrototypeCharAt, num(5), {num(0)}, "declined"},
      {D::StringPrototypeCharCodeAt, emoji, {num(1)}, "56832"},
      {D::StringPrototypeCharCodeAt, abc, {num(3)}, "NaN"},
      {D::StringPrototypeSlice, abc, {num(-2)}, "\"bc\""},
      {D::StringPrototypeSlice, abc, {num(0), Value::undefined()}, "\"abc\""},
      {D::StringPrototypeSlice, abc, {num(0), str("1")}, "declined"},
      {D::StringPrototypeSubstring, abc, {num(2), num(0)}, "\"ab\""},
      {D::StringPrototypeRepeat, abc, {num(2)}, "\"abcabc\""},
      {D::StringPrototypeRepeat, abc, {num(0)}, "\"\""},
      {D::StringPrototypeRepeat, abc, {num(-1)}, "declined"},
      {D::StringPrototypeRepeat, abc, {num(2000)}, "declined"},
      {D::StringPrototypePadStart, abc, {num(5), str("-")}, "\"--abc\""},
      {D::StringPrototypePadEnd, abc, {num(5)}, "\"abc  \""},
      {D::StringPrototypePadEnd, abc, {num(-5)}, "\"abc\""},
      {D::StringPrototypePadEnd, abc, {num(2000)}, "declined"},
      {D::StringPrototypePadEnd, abc, {num(5), num(1)}, "declined"},
      {D::StringPrototypeIndexOf, str("abcabc"), {str("c"), num(3)}, "5"},
      {D::StringPrototypeIndexOf, str("abcabc"), {str("c"), num(-5)}, "2"},
      {D::StringPrototypeIndexOf, abc, {num(1)}, "declined"},
      {D::StringPrototypeIncludes, abc, {str("c"), num(3)}, "false"},
      {D::StringPrototypeStartsWith, abc, {str("c"), num(2)}, "true"},
      {D::StringPrototypeEndsWith, abc, {str("a"), num(1)}, "true"},
      {D::StringPrototypeEndsWith, abc, {str("bc")}, "true"},
      {D::StringPrototypeEndsWith, emoji, {str("\xED\xB8\x80")}, "true"},
      // Case mapping of short texts: growth (sharp s), Final_Sigma, the receiver kept; a lone
      // surrogate or a text over 64 bytes takes the call.
      {D::StringPrototypeToUpperCase, str("o\xC3\x9F"), {}, "\"OSS\""},
      {D::StringPrototypeToUpperCase, abc, {num(1)}, "\"ABC\""},
      {D::StringPrototypeToLowerCase, str("A\xCE\xA3"), {}, "\"a\\u03c2\""},
      {D::StringPrototypeToLowerCase, str("\xCE\xA3"), {}, "\"\\u03c3\""},
      {D::StringPrototypeToLowerCase, abc, {}, "\"abc\""},
      {D::StringPrototypeToUpperCase, str("a\xED\xA0\x80"), {}, "declined"},
      {D::StringPrototypeToUpperCase, str(std::string(65, 'a')), {}, "declined"},
      {D::StringPrototypeToUpperCase, num(5), {}, "declined"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(text(core(r.d, r.args, r.receiver)), r.expected) << static_cast<int>(r.d);
  }
}

TEST_F(DirectCores, ArraysAndMaps) {
  JsResult<Array> made = array::create_from_values(agent(), std::vector<Value>{num(1), num(2)});
  ASSERT_TRUE(made);
  const Value a = Value::heap(ValueTag::Array, made->id());
  const Value push = Value::heap(ValueTag::BuiltinFunction,
                                 builtin_function::create(agent(), realm::behaviour_entry(Behaviour::ArrayPrototypePush),
                                                          str("push"), 1, agent().current_realm())
                                     .id());
  EXPECT_EQ(text(core(D::ArrayPrototypePush, {num(7)}, a, push)), "3");
  EXPECT_EQ(text(core(D::ArrayPrototypePush, {num(7), num(8)}, a, push)), "declined");
  EXPECT_EQ(text(core(D::ArrayPrototypePop, {}, a)), "7");
  EXPECT_EQ(array::len(heap(), Array::from_id(a.heap_id())), 2u);
  EXPECT_EQ(text(core(D::ArrayPrototypePop, {}, num(1))), "declined");
  EXPECT_EQ(text(core(D::ArrayIsArray, {a})), "true");
  EXPECT_EQ(text(core(D::ArrayIsArray, {})), "false");
  // A hole at the end: the generic path (which reads through the prototype chain).
  JsResult<Array> holey = array::array_create(agent(), 1, 1, std::nullopt);
  ASSERT_TRUE(holey);
  EXPECT_EQ(text(core(D::ArrayPrototypePop, {}, Value::heap(ValueTag::Array, holey->id()))), "declined");

  const Value m = Value::heap(ValueTag::Map, map::create(heap()).id());
  EXPECT_EQ(text(core(D::MapPrototypeSet, {num(-0.0), str("z")}, m)), "[object]");
  EXPECT_EQ(text(core(D::MapPrototypeGet, {num(0)}, m)), "\"z\"");
  EXPECT_EQ(text(core(D::MapPrototypeHas, {}, m)), "false");
  EXPECT_EQ(text(core(D::MapPrototypeGet, {num(0)}, a)), "declined");
}

// The Object statics' cores: ordinary objects of the running realm's built-ins answer here; the
// Properties argument, exotic objects, Integer keys and a poll the one-pass forms would reach
// decline to the call.
TEST_F(DirectCores, ObjectStatics) {
  auto builtin = [&](Behaviour b) {
    return Value::heap(ValueTag::BuiltinFunction,
                       builtin_function::create(agent(), realm::behaviour_entry(b), str("f"), 1, agent().current_realm()).id());
  };
  const Value create = builtin(Behaviour::ObjectCreate), keys = builtin(Behaviour::ObjectKeys);
  const Value names = builtin(Behaviour::ObjectGetOwnPropertyNames), freeze = builtin(Behaviour::ObjectFreeze);
  const Value is_frozen = builtin(Behaviour::ObjectIsFrozen), proto_of = builtin(Behaviour::ObjectGetPrototypeOf);
  const Value u = Value::undefined();
  const std::optional<Value> o = core(D::ObjectCreate, {Value::null()}, u, create);
  ASSERT_TRUE(o && o->tag() == ValueTag::Object);
  EXPECT_EQ(text(core(D::ObjectCreate, {num(1)}, u, create)), "declined");
  EXPECT_EQ(text(core(D::ObjectCreate, {*o, *o}, u, create)), "declined");
  EXPECT_EQ(text(core(D::ObjectGetPrototypeOf, {*o}, u, proto_of)), "null");
  const OrdinaryObject b = OrdinaryObject::from_id(o->heap_id());
  for (const char* k : {"b", "a"}) ASSERT_TRUE(ordinary::add_absent_data_property(heap(), b, PropertyKey::from_str(heap(), k), num(1)));
  const std::optional<Value> listed = core(D::ObjectKeys, {*o}, u, keys);
  ASSERT_TRUE(listed && listed->tag() == ValueTag::Array);
  const std::span<const Value> slots = array::as_slice(heap(), Array::from_id(listed->heap_id()));
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_EQ(text(slots[0]) + text(slots[1]), "\"b\"\"a\"");
  EXPECT_EQ(text(core(D::ObjectKeys, {num(1)}, u, keys)), "declined");
  EXPECT_EQ(text(core(D::ObjectIsFrozen, {*o}, u, is_frozen)), "false");
  // An Integer key: the call sorts and converts.
  ASSERT_TRUE(ordinary::add_absent_data_property(heap(), b, PropertyKey::from_str(heap(), "7"), num(1)));
  EXPECT_EQ(text(core(D::ObjectGetOwnPropertyNames, {*o}, u, names)), "declined");
  // Freezing with the poll in reach is the call's; past it the core freezes.
  const uint32_t countdown = agent().poll_countdown;
  agent().poll_countdown = 3;
  EXPECT_EQ(text(core(D::ObjectFreeze, {*o}, u, freeze)), "declined");
  EXPECT_EQ(text(core(D::ObjectIsFrozen, {*o}, u, is_frozen)), "declined");
  agent().poll_countdown = countdown;
  EXPECT_EQ(text(core(D::ObjectFreeze, {*o}, u, freeze)), "[object]");
  EXPECT_EQ(agent().poll_countdown, countdown - 3);
  EXPECT_EQ(text(core(D::ObjectIsFrozen, {*o}, u, is_frozen)), "true");
}

// parseInt and parseFloat run only over arguments whose conversions run no script, and only when
// their scan's charge reaches no poll: otherwise the generic call converts, charges and polls.
// isNaN and isFinite convert primitives themselves.
TEST_F(DirectCores, NumberParsing) {
  struct Case {
    D row;
    std::vector<Value> args;
    std::string answer;
  };
  const Case cases[] = {
      {D::ParseInt, {str("12345")}, "12345"},
      {D::ParseInt, {str("  -0x1F")}, "-31"},
      {D::ParseInt, {str("-0")}, "-0"},
      {D::ParseInt, {str("123456789012345678901")}, "123456789012345680000"},
      {D::ParseInt, {str("ff"), num(16)}, "255"},
      {D::ParseInt, {str("11"), num(4294967298.0)}, "3"},  // ToInt32 of the radix
      {D::ParseInt, {num(12345)}, "12345"},
      {D::ParseInt, {num(12345), num(16)}, "declined"},  // the integer's text is the generic path's
      {D::ParseInt, {num(1.5)}, "declined"},
      {D::ParseInt, {str("ff"), str("16")}, "declined"},
      {D::ParseInt, {Value::null()}, "declined"},
      {D::ParseInt, {}, "declined"},  // ToString(undefined) is "undefined", read by the generic path
      // Inline (at most seven bytes) and heap texts; white space of every kind; the exact and the
      // long digit runs.
      {D::ParseInt, {str("\u00a0\ufeff 42")}, "42"},
      {D::ParseInt, {str("\u2028-7")}, "-7"},
      {D::ParseInt, {str(" \t\n\v\f\r9")}, "9"},
      {D::ParseInt, {str("-0x")}, "NaN"},
      {D::ParseInt, {str("0x1F"), num(16)}, "31"},
      {D::ParseInt, {str("0x1F"), num(10)}, "0"},
      {D::ParseInt, {str("1e21")}, "1"},
      {D::ParseInt, {num(1e21)}, "declined"},  // its text is "1e+21": the generic path's
      {D::ParseInt, {str("9007199254740993")}, "9007199254740992"},
      {D::ParseInt, {str("zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"), num(36)}, "1.7868991024601706e+62"},
      {D::ParseInt, {str("11111111111111111111111111111111111111111111111111111"), num(2)}, "9007199254740991"},
      {D::ParseFloat, {str("1e21")}, "1e+21"},
      {D::ParseFloat, {str("-.5")}, "-0.5"},
      {D::ParseFloat, {str(".e1")}, "NaN"},
      {D::ParseFloat, {str("+Infinityx")}, "Infinity"},
      {D::ParseFloat, {}, "NaN"},
      {D::ParseFloat, {str(" 3.25x")}, "3.25"},
      {D::ParseFloat, {str("-0")}, "-0"},
      {D::ParseFloat, {num(7)}, "7"},
      {D::ParseFloat, {Value::boolean(true)}, "declined"},
      {D::IsNaN, {str(" 12 ")}, "false"},
      {D::IsNaN, {str("0x1g")}, "true"},
      {D::IsNaN, {}, "true"},
      {D::IsFinite, {Value::null()}, "true"},
      {D::IsFinite, {str("-Infinity")}, "false"},
      {D::IsFinite, {Value::boolean(true)}, "true"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(core(c.row, c.args)), c.answer) << static_cast<int>(c.row);
  // The scan's bytes are charged; a charge that would poll is left to the generic call.
  agent().poll_countdown = 100;
  EXPECT_EQ(text(core(D::ParseInt, {str("  -0x1F")})), "-31");
  EXPECT_EQ(agent().poll_countdown, 93u);
  agent().poll_countdown = 5;
  EXPECT_EQ(text(core(D::ParseInt, {str("12345")})), "declined");
  EXPECT_EQ(text(core(D::ParseFloat, {str("1.25e+7")})), "declined");
  EXPECT_EQ(agent().poll_countdown, 5u);
  agent().poll_countdown = Agent::kPollInterval;
}

TEST_F(DirectCores, KeyedDeletes) {
  const Value m = Value::heap(ValueTag::Map, map::create(heap()).id());
  const Value s = Value::heap(ValueTag::Set, set::create(heap()).id());
  EXPECT_EQ(text(core(D::MapPrototypeSet, {num(-0.0), str("z")}, m)), "[object]");
  EXPECT_EQ(text(core(D::SetPrototypeAdd, {num(NAN)}, s)), "[object]");
  const struct {
    D row;
    Value key, receiver;
    const char* answer;
  } cases[] = {
      {D::MapPrototypeDelete, num(1), m, "false"},     {D::MapPrototypeDelete, num(0), m, "true"},
      {D::MapPrototypeDelete, num(0), m, "false"},     {D::SetPrototypeDelete, num(NAN), s, "true"},
      {D::SetPrototypeDelete, num(NAN), s, "false"},   {D::MapPrototypeDelete, num(0), s, "declined"},
      {D::SetPrototypeDelete, num(0), m, "declined"}, {D::SetPrototypeDelete, num(0), Value::undefined(), "declined"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(core(c.row, {c.key}, c.receiver)), c.answer);
  EXPECT_EQ(map::size(heap(), Map::from_id(m.heap_id())), 0u);
}

// The setters run over a Date receiver and arguments that are Numbers or undefined; anything else
// (a String, an object whose valueOf is observable) is declined before the date changes.
TEST_F(DirectCores, DateSetters) {
  const Value d = Value::heap(ValueTag::Date, date::create(heap(), int64_t{86400000}).id());
  const Value invalid = Value::heap(ValueTag::Date, date::create(heap(), std::nullopt).id());
  struct Case {
    D row;
    std::vector<Value> args;
    Value receiver;
    std::string answer;
  };
  const Case cases[] = {
      {D::DateSetUTCHours, {num(3)}, d, "97200000"},
      {D::DateSetUTCHours, {num(3), num(30), num(15), num(5), num(99)}, d, "99015005"},
      {D::DateSetUTCMinutes, {num(1), Value::undefined()}, d, "NaN"},
      {D::DateSetUTCDate, {}, d, "NaN"},  // an invalid result stays stored
      {D::DateSetTime, {num(86400000)}, d, "86400000"},
      {D::DateSetUTCMonth, {num(13), num(0)}, d, "34128000000"},
      {D::DateSetTime, {num(8.64e15 + 1)}, d, "NaN"},
      {D::DateSetMonth, {num(1)}, invalid, "NaN"},
      {D::DateSetUTCFullYear, {num(2001)}, invalid, "978307200000"},
      {D::DateSetUTCSeconds, {str("3")}, d, "declined"},
      {D::DateSetUTCSeconds, {num(3), Value::boolean(true)}, d, "declined"},
      {D::DateSetMilliseconds, {num(3)}, num(0), "declined"},
      {D::DateSetTime, {Value::null()}, d, "declined"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(core(c.row, c.args, c.receiver)), c.answer) << static_cast<int>(c.row);
  // The declined calls left the last stored value.
  EXPECT_EQ(date::time_value(heap(), Date::from_id(d.heap_id())), std::nullopt);
}

// A test-only built-in over the prepared call: eachPrepared(f, thisArg, ...values) calls f with
// (value, index, count) for each value and answers the results as an Array, or f's first error.
JsResult<Value> each_prepared(Agent& agent, Value, std::span<const Value> args, std::optional<Object>, GcScope& gc) {
  if (args.size() < 2) return Value::undefined();
  PreparedCallback cb = prepare_callback_call(agent, args[0]);
  std::vector<Value> out;
  for (size_t i = 2; i < args.size(); ++i) {
    const Value call_args[] = {args[i], Value::integer(static_cast<int64_t>(i - 2)),
                               Value::integer(static_cast<int64_t>(args.size() - 2))};
    JsResult<Value> r = call_prepared_callback(cb, agent, args[1], call_args, gc);
    if (!r) return zw::Err(r.error());
    out.push_back(*r);
  }
  JsResult<Array> a = array::create_from_values(agent, out);
  if (!a) return zw::Err(a.error());
  return Value::heap(ValueTag::Array, a->id());
}
JsResult<Value> is_prepared_fast(Agent& agent, Value, std::span<const Value> args, std::optional<Object>, GcScope&) {
  return Value::boolean(prepare_callback_call(agent, args[0]).is_fast());
}
constexpr BuiltinBehaviour kEachPrepared{&each_prepared, false};
constexpr BuiltinBehaviour kIsPreparedFast{&is_prepared_fast, false};

std::string run_with_prepared(const char* source, testing::HarnessOptions options = {}, uint64_t* polls = nullptr) {
  testing::Harness h(options);
  Agent& agent = h.agent();
  {
    GcScope gc = agent.heap().gc_scope();
    agent.push_execution_context(ExecutionContext::realm_only(h.realm()));
    const Object global = realm::global_object(agent.heap(), agent.current_realm());
    for (auto [name, behaviour] : {std::pair{"eachPrepared", &kEachPrepared}, std::pair{"isPreparedFast", &kIsPreparedFast}}) {
      JsResult<BuiltinFunction> f = builtin_function::create_builtin_function(agent, *behaviour, name, 2);
      if (!f) return "no function";
      PropertyKey key = PropertyKey::from_str(agent.heap(), name);
      if (!operations_on_objects::create_data_property_or_throw(agent, global, key, Value::heap(ValueTag::BuiltinFunction, f->id()), gc))
        return "no global";
    }
    agent.pop_execution_context();
  }
  // Array.prototype.join is a script helper here (the built-in is not this test's).
  h.run("Array.prototype.join = function () { var s = ''; "
        "for (var i = 0; i < this.length; i++) s += (i ? ',' : '') + (this[i] == null ? '' : this[i]); return s; };");
  std::string answer = h.run(source);
  if (polls) *polls = h.polls();
  return answer;
}

TEST(PreparedCallbacks, BehaveAsCall) {
  const Case cases[] = {
      // This by the callback's mode: sloppy code wraps primitives, strict code keeps them.
      {"eachPrepared(function () { return typeof this; }, 5, 1, 2).join()", "\"object,object\""},
      {"eachPrepared(function () { 'use strict'; return this; }, 5, 1, 2).join()", "\"5,5\""},
      {"eachPrepared(function () { return this === globalThis; }, undefined, 1)[0]", "true"},
      {"eachPrepared(() => this === globalThis, 5, 1)[0]", "true"},
      // Exactly the declared parameters: the fourth is undefined.
      {"eachPrepared((a, b, c, d) => d, 0, 1, 2, 3).join()", "\",,\""},
      {"eachPrepared((a, b, c) => a * 10 + b + c, 0, 1, 2, 3).join()", "\"13,24,35\""},
      // Not simple parameters, generators and classes take Call.
      {"eachPrepared((a, b = 1, ...r) => a + b + r.length, 0, 1, 2).join()", "\"2,4\""},
      {"eachPrepared(function* () {}, 0, 1)[0].toString()", "\"[object Generator]\""},
      {"eachPrepared(class {}, 0, 1)", "Uncaught TypeError: class constructors must be invoked with 'new'"},
      // A throw stops the loop with its error; the same callback can be prepared again at once.
      {"var n = 0; try { eachPrepared(x => { n++; if (x == 2) throw 'two'; return x; }, 0, 1, 2, 3); } catch (e) { "
       "e + n + eachPrepared(x => x + 1, 0, 1).join() }",
       "\"two22\""},
      // Closures, declarative scopes of their own and nested prepared calls.
      {"var k = 10; eachPrepared(x => { let y = x + k; return eachPrepared(z => z + y, 0, 1).join(); }, 0, 1, 2).join()",
       "\"12,13\""},
      {"eachPrepared(function (x) { try { throw x; } catch (e) { return e * 2; } }, 0, 4).join()", "\"8\""},
      {"isPreparedFast(x => x) + ',' + isPreparedFast(function (a) { return arguments; }) + ',' + isPreparedFast(isNaN)",
       "\"true,false,false\""},
  };
  for (const Case& c : cases) EXPECT_EQ(run_with_prepared(c.source), c.answer) << c.source;
}

TEST(PreparedCallbacks, DepthAndTermination) {
  // A callback recursing through the prepared call hits the call-depth limit with its RangeError.
  EXPECT_EQ(run_with_prepared("function f(x) { return eachPrepared(f, 0, x)[0]; } try { f(1) } catch (e) { e.message }"),
            "\"Maximum call stack size exceeded\"");
}

// A stop requested at any poll of a loop of prepared calls ends the run with the termination
// error: neither the callback's catch nor the caller's sees it, and the loop does not go on.
TEST(PreparedCallbacks, EveryPollIndexStops) {
  const char* program =
      "var r = 'done', n = 0; try { eachPrepared(function (x) { try { for (var i = 0; i < 900; i++) n++; } "
      "catch (e) { r = 'callback caught'; } return x; }, 0, 1, 2, 3, 4, 5, 6, 7, 8); } catch (e) { r = 'caught'; } r";
  uint64_t polls = 0;
  ASSERT_EQ(run_with_prepared(program, {}, &polls), "\"done\"");
  ASSERT_GT(polls, 2u);
  for (uint64_t stop = 1; stop <= polls; ++stop) {
    testing::HarnessOptions options;
    options.interrupt_after_polls = stop;
    EXPECT_EQ(run_with_prepared(program, options), "Uncaught Error: Script terminated: interrupted") << "stop at poll " << stop;
  }
}


// Script entered from native code (a prepared callback, valueOf called by an operator) and
// stopped at any poll, inside a for-of, a finally or a catch, leaves the interpreter's spare
// state reusable: the same agent then runs the same program to its normal answer.
TEST(NativeEntries, ReusableAfterAStopAtEveryPoll) {
  const char* program =
      "var n = 0, s = 0; var o = { valueOf: function () { for (var x of [1, 2]) { try { n += x; } finally { n++; } } "
      "return 2; } }; for (var i = 0; i < 300; i++) { s += o * 1 + [1, 2].map(function (v) { for (var y of [v]) "
      "{ try { throw y; } catch (e) { n += e; } } return v; })[1]; } s + ',' + n";
  family_test::expect_every_poll_stops(program, "\"1200,2400\"");
}

// A bound function called by the call instructions runs as its innermost target with the chain's
// bound arguments in front, the innermost bound this, and the target's own call path (inline
// frame, direct row or generic call).
TEST(BoundCalls, CallAsTheirInnermostTarget) {
  const Case cases[] = {
      {"function f(a, b, c) { return this.k + ',' + a + ',' + b + ',' + c; } var o = { k: 'o' }; "
       "f.bind(o)(1, 2, 3) + '|' + f.bind(o, 1, 2)(3, 4) + '|' + f.bind(o, 1).bind(null, 2).bind({ k: 'x' })(3)",
       "\"o,1,2,3|o,1,2,3|o,1,2,3\""},
      // Sloppy targets see the global this for a bound undefined; strict ones see it as it is.
      {"function s() { return this === globalThis; } function t() { 'use strict'; return this; } "
       "s.bind(undefined)() + ',' + t.bind(undefined)() + ',' + typeof t.bind(5)()",
       "\"true,undefined,number\""},
      // Direct rows take the bound this as their receiver and the joined arguments.
      {"Math.max.bind(null, 7)(3) + ',' + 'abc'.charAt.bind('xyz')(1) + ',' + "
       "Object.prototype.hasOwnProperty.bind({ a: 1 })('a')",
       "\"7,y,true\""},
      // Method calls of a bound function ignore the receiver.
      {"function g() { return this.v; } var o = { v: 1, m: g.bind({ v: 2 }) }; o.m()", "2"},
      {"function h() { return arguments.length; } h.bind(null, 1, 2).bind(null, 3)(4, 5)", "5"},
      {"function c() { throw new RangeError('r'); } try { c.bind(null)(); } catch (e) { e.message }", "\"r\""},
      {"var big = []; big.length = 65534; var b = Math.max.bind.apply(Math.max, [null].concat(big)); "
       "try { b(1, 2); } catch (e) { e.constructor === RangeError }",
       "true"},
      {"class K { constructor(a) { this.a = a; } } var B = K.bind(null, 4); new B().a + ',' + (new B() instanceof K)",
       "\"4,true\""},
      {"class K {} try { K.bind(null)(); } catch (e) { e.message }", "\"class constructors must be invoked with 'new'\""},
      // Chains of eight links and longer (the inline walk's limit), called again and again.
      {"function j() { return Array.prototype.join.call(arguments, ''); } var g = j, h = j; "
       "for (var i = 0; i < 8; i++) g = g.bind(null, i); for (var i = 0; i < 11; i++) h = h.bind(null, i % 10); "
       "var r = ''; for (var k = 0; k < 3; k++) r += g(k) + ',' + h() + ';'; r",
       "\"012345670,01234567890;012345671,01234567890;012345672,01234567890;\""},
      {"function t(a, b) { 'use strict'; return this + ':' + a + ':' + b + ':' + arguments.length; } "
       "var b = t.bind('u', 1); var r = []; for (var i = 0; i < 3; i++) r.push(b(i), b()); r.join()",
       "\"u:1:0:2,u:1:undefined:1,u:1:1:2,u:1:undefined:1,u:1:2:2,u:1:undefined:1\""},
  };
  FAMILY_TABLE(cases);
}

// f.call and f.apply called by the call instructions run as f's own call: the first argument its
// this, the rest (or the list's elements) its arguments, however many there are.
TEST(CallAndApply, CallAsTheFunction) {
  const Case cases[] = {
      {"function f(a, b) { 'use strict'; return this + ':' + a + ':' + b + ':' + arguments.length; } "
       "f.call('t', 1, 2) + '|' + f.call('t') + '|' + f.call() + '|' + f.call('t', 1, 2, 3)",
       "\"t:1:2:2|t:undefined:undefined:0|undefined:undefined:undefined:0|t:1:2:3\""},
      {"function f(a, b) { 'use strict'; return this + ':' + a + ':' + b + ':' + arguments.length; } "
       "f.apply('t', [1, 2, 3]) + '|' + f.apply('t') + '|' + f.apply('t', null) + '|' + f.apply('t', [])",
       "\"t:1:2:3|t:undefined:undefined:0|t:undefined:undefined:0|t:undefined:undefined:0\""},
      {"function g(a) { return a + this.k; } var o = { k: 1 }; var s = 0; "
       "for (var i = 0; i < 5; i++) s += g.call(o, i) + g.apply(o, [i]); s",
       "30"},
      {"function f() { return arguments.length; } try { f.apply(null, 1); } catch (e) { e.constructor === TypeError }",
       "true"},
  };
  FAMILY_TABLE(cases);
}

// The in-place entries of f.call (thisArg's slot becomes f's callee slot) and f.apply (a plain
// Array's elements written over thisArg and the list), and the inline read of a script function's
// method: lists of every small length, at and past the argument-list limit, with holes a
// prototype fills, with accessor elements, as a proxy; the method read of functions whose "call"
// is their own, inherited from elsewhere, replaced or a getter, of kinds the inline read leaves
// to the general one, and next to the pending "prototype", "length" and "name".
TEST(CallAndApply, InPlaceEntriesKeepTheGeneralAnswers) {
  const Case cases[] = {
      {"function f() { return Array.prototype.join.call(arguments, '.') + '#' + arguments.length; } var r = []; "
       "for (var n = 0; n < 6; n++) { var l = []; for (var k = 0; k < n; k++) l.push(k * 10); "
       "r.push(f.apply(null, l), f.call(null, ...l)); } r.join(' ')",
       "\"#0 #0 0#1 0#1 0.10#2 0.10#2 0.10.20#3 0.10.20#3 0.10.20.30#4 0.10.20.30#4 0.10.20.30.40#5 0.10.20.30.40#5\""},
      {"function f() { return arguments.length; } var a = []; a.length = 65535; a.fill(1); var r = [f.apply(null, a)]; "
       "a.push(1); try { f.apply(null, a); } catch (e) { r.push(e.name); } "
       "try { Reflect.apply(f, null, a); } catch (e) { r.push(e.name); } r.join()",
       "\"65535,RangeError,RangeError\""},
      {"function f(a, b, c) { return a + '|' + b + '|' + c; } Array.prototype[1] = 'p'; var h = [1, , 3]; "
       "var r = f.apply(null, h) + ' ' + Reflect.apply(f, null, h) + ' ' + f(...h); delete Array.prototype[1]; "
       "r + ' ' + f.apply(null, h)",
       "\"1|p|3 1|p|3 1|p|3 1|undefined|3\""},
      {"function f(a, b) { return a + b; } var l = [1, 2]; var n = 0; "
       "Object.defineProperty(l, 1, { get: function () { n++; return 5; } }); f.apply(null, l) + f.apply(null, l) + n",
       "14"},
      {"function f(a, b) { return a + b; } var log = []; "
       "var p = new Proxy([3, 4], { get: function (t, k) { log.push(String(k)); return t[k]; } }); "
       "f.apply(null, p) + ':' + log.join()",
       "\"7:length,0,1\""},
      {"function f(a) { 'use strict'; return [this, a, arguments.length].join('/'); } "
       "[f.call(), f.call(1), f.call(1, 2, 3), f.apply(4, [5, 6]), f.apply(7, [])].join(' ')",
       "\"//0 1//0 1/2/2 4/5/2 7//0\""},
      {"function F() {} var c = F.call; [c === Function.prototype.call, typeof F.prototype, F.prototype.constructor === F, "
       "F.length, F.name, F.bind(null)() === undefined].join()",
       "\"true,object,true,0,F,true\""},
      {"function f() { return 'plain'; } f.call = function () { return 'own'; }; "
       "function g() { return 'plain'; } Object.setPrototypeOf(g, { call: function () { return 'other'; } }); "
       "f.call() + ' ' + g.call()",
       "\"own other\""},
      // Functions with a backing object: own methods, methods of a replaced prototype, misses.
      {"function F(a) { return 'F' + a; } F.x = 1; F.s = function () { return 's' + this.x; }; "
       "function G(a) { return 'G' + a; } G.y = 2; "
       "Object.setPrototypeOf(G, { m: function () { return 'm'; }, call: Function.prototype.call }); "
       "class K { static st() { return 'st'; } } var r = [F.call(null, 1), F.s(), F.apply(null, [2]), G.m(), "
       "G.call(null, 3), K.st()]; try { G.apply(null, []); } catch (e) { r.push(e.name); } r.join()",
       "\"F1,s1,F2,m,G3,st,TypeError\""},
      {"function f(a) { return a; } var saved = Function.prototype.call; var r = [f.call(null, 1)]; "
       "Function.prototype.call = function () { return 'replaced'; }; r.push(f.call(null, 2)); "
       "Object.defineProperty(Function.prototype, 'call', { get: function () { return saved; }, configurable: true }); "
       "r.push(f.call(null, 3)); delete Function.prototype.call; try { f.call(null, 4); } catch (e) { r.push(e.name); } "
       "Function.prototype.call = saved; r.push(f.call(null, 5)); r.join()",
       "\"1,replaced,3,TypeError,5\""},
      {"class C {} function* G(a) { yield a; } async function A() {} var r = []; "
       "try { C.call(null); } catch (e) { r.push(e.name); } r.push(G.call(null, 'g').next().value, typeof A.apply(null, [])); "
       "r.push((() => 'arrow').call(null), (function () { return this; }).call(null) === globalThis); "
       "try { F.name(); } catch (e) { r.push(e.name); } function F() {} r.join()",
       "\"TypeError,g,object,arrow,true,TypeError\""},
  };
  FAMILY_TABLE(cases);
}

// hasOwnProperty's answers follow each object's own keys as they change: keys added and deleted,
// objects that share a shape until one grows, inherited keys and long (heap string) keys.
TEST(HasOwnProperty, AnswersFollowTheKeys) {
  const Case cases[] = {
      {"var o = {}; var r = []; for (var i = 0; i < 3; i++) { r.push(o.hasOwnProperty('a')); o.a = i; } r.join()",
       "\"false,true,true\""},
      {"var o = { a: 1, b: 2 }; var r = [o.hasOwnProperty('a')]; delete o.a; r.push(o.hasOwnProperty('a')); "
       "o.a = 3; r.push(o.hasOwnProperty('a')); r.join()",
       "\"true,false,true\""},
      {"function M() { this.x = 1; } var a = new M(), b = new M(); var r = [b.hasOwnProperty('y')]; b.y = 2; "
       "r.push(a.hasOwnProperty('y'), b.hasOwnProperty('y'), a.hasOwnProperty('x')); r.join()",
       "\"false,false,true,true\""},
      {"var o = { aLongerKeyName: 1 }; var p = Object.create(o); var r = []; "
       "for (var i = 0; i < 2; i++) r.push(p.hasOwnProperty('aLongerKeyName'), o.hasOwnProperty('aLongerKeyName')); "
       "p.aLongerKeyName = 2; r.push(p.hasOwnProperty('aLongerKeyName')); r.join()",
       "\"false,true,false,true,true\""},
      {"var o = {}; for (var i = 0; i < 40; i++) o['k' + i] = i; var r = []; "
       "for (var j = 0; j < 2; j++) { r.push(o.hasOwnProperty('k3'), o.hasOwnProperty('k39')); delete o.k3; } r.join()",
       "\"true,true,false,true\""},
      {"var o = { a: 1 }; Object.defineProperty(o, 'b', { get() { return 1; } }); "
       "o.hasOwnProperty('b') + ',' + o.hasOwnProperty('a') + ',' + Object.freeze(o).hasOwnProperty('a')",
       "\"true,true,true\""},
  };
  FAMILY_TABLE(cases);
}

// Proxy traps read through the handler's lookup cache answer as the full lookup: a trap added,
// replaced or removed later, an inherited trap, a getter-held trap and a non-callable trap.
TEST(ProxyTraps, CachedLookupsFollowTheHandler) {
  const Case cases[] = {
      {"var h = {}; var p = new Proxy({ a: 1 }, h); var r = [p.a]; h.get = function () { return 2; }; r.push(p.a); "
       "h.get = function () { return 3; }; r.push(p.a); delete h.get; r.push(p.a); r.join()",
       "\"1,2,3,1\""},
      {"var base = {}; var p = new Proxy({ a: 1 }, Object.create(base)); var r = [p.a]; "
       "base.get = function () { return 5; }; r.push(p.a); r.join()",
       "\"1,5\""},
      {"var n = 0; var h = {}; Object.defineProperty(h, 'get', { get() { n++; return undefined; } }); "
       "var p = new Proxy({ a: 1 }, h); p.a + p.a + ',' + n",
       "\"2,2\""},
      {"var p = new Proxy({}, { get: 1 }); try { p.a; } catch (e) { e.constructor === TypeError }", "true"},
      {"var p = new Proxy(new Proxy({ a: 1 }, {}), {}); p.a = 4; p.a + ',' + Object.keys(p)", "\"4,a\""},
  };
  FAMILY_TABLE(cases);
}

// Default class constructors make the object on its new target's prototype at once.
TEST(DefaultConstructors, MakeObjectsOnTheNewTargetsPrototype) {
  const Case cases[] = {
      {"class A {} class B extends A { x = 1; } var b = new B(); "
       "(Object.getPrototypeOf(b) === B.prototype) + ',' + b.x + ',' + (b instanceof A)",
       "\"true,1,true\""},
      {"class A {} var o = Reflect.construct(A, [], Array); Object.getPrototypeOf(o) === Array.prototype", "true"},
      {"class A {} function F() {} F.prototype = 3; "
       "Object.getPrototypeOf(Reflect.construct(A, [], F)) === Object.prototype",
       "true"},
  };
  FAMILY_TABLE(cases);
}


// ToPrimitive reads valueOf, toString and Symbol.toPrimitive through the lookup caches: methods
// replaced, added on a prototype later, or held by getters are seen as the full lookup sees them.
TEST(ToPrimitiveMethods, CachedLookupsFollowTheObjects) {
  const Case cases[] = {
      {"var o = { valueOf() { return 1; } }; var r = [o * 1]; o.valueOf = function () { return 2; }; r.push(o * 1); "
       "delete o.valueOf; r.push(typeof (o * 1)); r.join()",
       "\"1,2,number\""},
      {"var P = {}; var o = Object.create(P); var r = [String(o)]; P[Symbol.toPrimitive] = function (h) { return h; }; "
       "r.push(String(o), o * 1, o + ''); r.join()",
       "\"[object Object],string,NaN,default\""},
      {"var n = 0; var o = {}; Object.defineProperty(o, 'valueOf', { get() { n++; return () => 5; } }); "
       "o * 1 + o * 1 + ',' + n",
       "\"10,2\""},
      {"var o = { valueOf: 3, toString() { return '7'; } }; o * 1", "7"},
  };
  FAMILY_TABLE(cases);
}


// instanceof reads Symbol.hasInstance and "prototype" of functions through the lookup caches, on
// into %Function.prototype%: a handler added later, a replaced prototype and bound targets are
// seen as the full lookup sees them.
TEST(InstanceofLookups, CachedReadsFollowTheFunctions) {
  const Case cases[] = {
      {"function A() {} function B() {} B.prototype = new A(); var b = new B(); var r = [b instanceof A, b instanceof B]; "
       "B.prototype = {}; r.push(b instanceof B); "
       "Object.defineProperty(A, Symbol.hasInstance, { value: function (v) { return v === 1; } }); "
       "r.push(1 instanceof A, b instanceof A); r.join()",
       "\"true,true,false,true,false\""},
      {"function A() {} var a = new A(); var r = [a instanceof A]; "
       "Object.defineProperty(Function.prototype, 'x', { value: 1 }); r.push(a instanceof A.bind(null)); "
       "r.push(({}) instanceof Boolean, Object(true) instanceof Boolean); r.join()",
       "\"true,true,false,true\""},
      {"function A() {} Object.defineProperty(A, 'prototype', { value: 3 }); "
       "try { ({}) instanceof A; } catch (e) { e.constructor === TypeError }",
       "true"},
  };
  FAMILY_TABLE(cases);
}

}  // namespace
}  // namespace vemla::bytecode
