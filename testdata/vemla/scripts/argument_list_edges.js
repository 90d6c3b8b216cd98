// Argument lists built at run time, each form run a few times in a loop so the in-place entries
// take it: holes that a prototype's element fills (apply, Reflect.apply, call of apply, spread),
// array-likes whose getters run in order, a proxy as the list (its traps logged), lists longer
// than the parameters, a replaced or inherited call, apply, Symbol.iterator and array iterator
// next (spreads then run the patched protocol), own "call" properties on a function, and class
// constructors and generators reached through call.
function list() { return arguments.length + ':' + Array.prototype.join.call(arguments, ','); }
function strictThis() { 'use strict'; return this === undefined ? 'undefined' : typeof this + ':' + String(this); }
// The distinct answers of four runs (print is called once the iteration protocol is restored).
function answers(f) {
  var seen = [];
  for (var i = 0; i < 4; i++) {
    var got;
    try { got = String(f(i)); } catch (e) { got = e.name; }
    if (seen.indexOf(got) < 0) seen.push(got);
  }
  return seen.join(' ~ ');
}
function repeat(label, f) { print(label, answers(f)); }

var holes = [1, , 3];
repeat('hole plain', function () { return list.apply(null, holes); });
Array.prototype[1] = 'fromArrayProto';
repeat('hole apply', function () { return list.apply(null, holes); });
repeat('hole reflect', function () { return Reflect.apply(list, null, holes); });
repeat('hole call of apply', function () { return Function.prototype.apply.call(list, null, holes); });
repeat('hole spread call', function () { return list(...holes); });
repeat('hole spread literal', function () { return [...holes].join(','); });
repeat('hole arguments', function () { return (function () { return list.apply(null, arguments); })(1, 2); });
delete Array.prototype[1];
Object.prototype[0] = 'fromObjectProto';
repeat('hole object proto', function () { return list.apply(null, [, 2]); });
repeat('empty slot object proto', function () { return list.apply(null, new Array(2)); });
delete Object.prototype[0];
repeat('holes restored', function () { return list.apply(null, holes) + ' ' + list(...holes); });

var reads = [];
var likeWithGetters = {
  get length() { reads.push('length'); return 3; },
  get 0() { reads.push('0'); return 'a'; },
  get 1() { reads.push('1'); return 'b'; },
  get 2() { reads.push('2'); return 'c'; }
};
repeat('getters', function () { reads = []; return list.apply(null, likeWithGetters) + ' ' + reads.join(''); });
var arrayWithGetter = [1, 2, 3];
Object.defineProperty(arrayWithGetter, 1, { get: function () { return 'got'; } });
repeat('array getter', function () { return list.apply(null, arrayWithGetter) + ' ' + list(...arrayWithGetter); });
repeat('length string', function () { return list.apply(null, { length: '2', 0: 'x', 1: 'y', 2: 'z' }); });
repeat('length huge fraction', function () { return list.apply(null, { length: 1.9, 0: 'only' }); });

var traps = [];
var proxied = new Proxy(['p', 'q'], {
  get: function (t, k, r) { traps.push(String(k)); return Reflect.get(t, k, r); }
});
repeat('proxy list', function () { traps = []; return list.apply(null, proxied) + ' ' + traps.join(''); });
repeat('proxy reflect', function () { traps = []; return Reflect.apply(list, null, proxied) + ' ' + traps.join(''); });
repeat('proxy spread', function () { traps = []; return list(...proxied) + ' ' + traps.join(','); });

function two(a, b) { return a + '/' + b; }
repeat('more than params call', function (i) { return two.call(null, i, 1, 2, 3, 4, 5, 6, 7, 8, 9); });
repeat('more than params apply', function (i) { return two.apply(null, [i, 1, 2, 3, 4, 5, 6, 7, 8, 9]); });
repeat('fewer than params', function (i) { return two.call(null) + ' ' + two.apply(null, [i]) + ' ' + two.apply(null, []); });
repeat('this forms', function () {
  return [strictThis.call(), strictThis.call(7), strictThis.apply(), strictThis.apply('s', []), strictThis.apply(null, null)].join(' ');
});
var big = [];
for (var k = 0; k < 300; k++) big.push(k);
repeat('long list', function () { return list.apply(null, big).length + ' ' + list(...big).length + ' ' + list.call(null, ...big).length; });

function own() { return 'own'; }
own.call = function () { return 'own call'; };
repeat('own call', function () { return own.call(null); });
function inherits() { return 'plain'; }
Object.setPrototypeOf(inherits, { call: function () { return 'proto call'; }, apply: Function.prototype.apply });
repeat('other proto call', function () { return inherits.call(null) + ' ' + inherits.apply(null, []); });
var savedCall = Function.prototype.call, savedApply = Function.prototype.apply;
Function.prototype.call = function () { return 'patched call'; };
Function.prototype.apply = function () { return 'patched apply'; };
var replaced = answers(function () { return two.call(null, 1, 2) + ' ' + two.apply(null, [1, 2]); });
Function.prototype.call = savedCall;
Function.prototype.apply = savedApply;
print('patched call apply', replaced);
Object.defineProperty(Function.prototype, 'call', { get: function () { return function () { return 'getter call'; }; }, configurable: true });
replaced = answers(function () { return two.call(null, 1, 2); });
Object.defineProperty(Function.prototype, 'call', { value: savedCall, writable: true, configurable: true });
print('getter call', replaced);
repeat('restored call', function () { return two.call(null, 1, 2) + ' ' + two.apply(null, [3, 4]); });

class K { constructor(x) { this.x = x; } }
repeat('class call', function () { return K.call(null, 1); });
repeat('class apply', function () { return K.apply(null, [1]); });
function* gen(a, b) { yield a; yield b; }
repeat('generator call', function () { return [...gen.call(null, 'g1', 'g2')].join(',') + ' ' + [...gen.apply(null, ['g3', 'g4'])].join(','); });
var arrow = (a) => typeof this + ':' + a;
repeat('arrow call', function () { return arrow.call(1, 'a') + ' ' + arrow.apply(2, ['b']); });
repeat('non-callable call', function () { return Function.prototype.call.call({}, null); });
repeat('bad list', function () { return two.apply(null, 7); });

var base = [1, 2, 3];
var savedIterator = Array.prototype[Symbol.iterator];
Array.prototype[Symbol.iterator] = function* () { yield 'patched'; yield this.length; };
var patched = answers(function () { return list(...base) + ' ' + [...base, 4].join(',') + ' ' + list.apply(null, base); });
Array.prototype[Symbol.iterator] = savedIterator;
print('patched iterator', patched);
var arrayIteratorProto = Object.getPrototypeOf([][Symbol.iterator]());
var savedNext = arrayIteratorProto.next;
var nextCalls = 0;
arrayIteratorProto.next = function () { nextCalls++; return savedNext.call(this); };
patched = answers(function () { nextCalls = 0; return list(...base) + ' ' + [...base].join(',') + ' ' + nextCalls; });
arrayIteratorProto.next = savedNext;
print('patched next', patched);
var ownIterator = [5, 6];
ownIterator[Symbol.iterator] = function* () { yield 'own iterator'; };
repeat('own iterator', function () { return list(...ownIterator) + ' ' + [...ownIterator].join(','); });
repeat('restored iterator', function () { return list(...base) + ' ' + [0, ...base, 4].join(','); });
