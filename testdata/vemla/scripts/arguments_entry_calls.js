// Functions that do nothing with their argument list but keep their arguments object, reached by
// every kind of call: plain and method calls, primitive and missing receivers, call and apply,
// new, getters, setters, valueOf, spread and counts past the common ones, another realm's
// functions, a this that is read, recursion down to the context limit, and throws from the body.
var otherGlobal = typeof $262 !== 'undefined' && $262.createRealm ? $262.createRealm().global : process.mainModule.require('vm').runInNewContext('this');
var out = [];
function keys(a) { return a.length + '[' + Array.prototype.join.call(a, ',') + ']'; }
function plain() { return arguments; }
function sloppyThis() { var a = arguments; return typeof this + ':' + keys(a); }
function strictThis() { 'use strict'; var a = arguments; return String(this) + ':' + keys(a); }
var rows = [];
for (var i = 0; i < 3; i++) {
  rows.push(keys(plain()), keys(plain(i)), keys(plain(i, 'b', null, undefined)));
  rows.push(sloppyThis(i), sloppyThis.call(7, i), sloppyThis.call('s'), strictThis.call(5, i), strictThis(i, i));
}
out.push('plain: ' + rows.join(' '));
// Counts from none to past every remembered shape, and the object's own keys and attributes.
rows = [];
for (var n = 0; n < 40; n += 3) {
  var list = [];
  for (var k = 0; k < n; k++) list.push(k * 2);
  var a = plain.apply(null, list);
  rows.push(a.length + ':' + a[n - 1] + ':' + Reflect.ownKeys(a).length);
}
var d = Object.getOwnPropertyDescriptor(plain(1), 'length');
rows.push(d.writable + '' + d.enumerable + d.configurable, Object.prototype.toString.call(plain()));
rows.push(plain()[Symbol.iterator] === Array.prototype.values, Object.getPrototypeOf(plain(1, 2)) === Object.prototype);
out.push('counts: ' + rows.join(' '));
// The objects are fresh and unmapped; writes and deletes stay in each.
rows = [];
var first = plain(1, 2), second = plain(1, 2);
first[0] = 'x'; delete second[1]; second.length = 5;
rows.push(first !== second, keys(first), keys(second), 1 in second, Object.keys(first).join());
function writes() { var a = arguments; a[0] = 'w'; a.extra = 3; return a; }
var w = writes(1); rows.push(keys(w), w.extra, Object.keys(w).join());
out.push('fresh: ' + rows.join(' '));
// Method calls, call, apply, bind, spread and new.
rows = [];
var o = { m: function () { var a = arguments; return this.v + ':' + keys(a); }, v: 'o' };
rows.push(o.m(1), o.m.call({ v: 'c' }, 2, 3), o.m.apply({ v: 'ap' }, [4, 5, 6]), o.m.bind({ v: 'bd' }, 7)(8));
var spreadList = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10];
rows.push(keys(plain(...spreadList)), keys(plain(0, ...spreadList, 11)), keys(plain(...[])));
function Ctor() { var a = arguments; this.n = a.length; this.first = a[0]; }
var c = new Ctor('p', 'q'); rows.push(c.n, c.first, c instanceof Ctor);
function CtorReturns() { var a = arguments; return a; }
var cr = new CtorReturns(1, 2); rows.push(keys(cr), cr instanceof CtorReturns);
out.push('calls: ' + rows.join(' '));
// Getters, setters, valueOf and toString, callbacks of built-ins.
rows = [];
var seenSet = [];
var acc = {
  get g() { var a = arguments; return 'get' + a.length; },
  set s(v) { var a = arguments; seenSet.push(a.length + ':' + a[0]); }
};
for (var i = 0; i < 3; i++) { rows.push(acc.g); acc.s = i; }
rows.push(seenSet.join('/'));
var vo = { valueOf: function () { var a = arguments; return 40 + a.length; }, toString: function () { var a = arguments; return 'ts' + a.length; } };
rows.push(vo + 1, vo * 2, String(vo), `${vo}`);
rows.push([3, 1, 2].map(function () { var a = arguments; return a.length + '' + a[0]; }).join());
rows.push([3, 1, 2].sort(function () { var a = arguments; return a[0] - a[1]; }).join());
rows.push([1, 2].reduce(function () { var a = arguments; return a[0] + a[1] + a.length; }));
var px = new Proxy({}, { get: function () { var a = arguments; return a.length + ':' + String(a[1]); } });
rows.push(px.key);
var trapped = [];
var pset = new Proxy({}, {
  set: function () { var a = arguments; trapped.push('set' + a.length + a[1]); return true; },
  has: function () { var a = arguments; trapped.push('has' + a.length + a[1]); return a[1] === 'yes'; }
});
for (var i = 0; i < 2; i++) { pset.k = i; rows.push('yes' in pset, 'no' in pset); }
rows.push(trapped.join('/'), Reflect.apply(plain, null, [1, 2]).length);
out.push('accessors: ' + rows.join(' '));
// Another realm's function makes its object on its own realm's prototype; this realm's called
// from there on this one's.
rows = [];
var otherPlain = otherGlobal.eval('(function () { return arguments; })');
var callFromOther = otherGlobal.eval('(function (f) { return f(1, 2); })');
for (var i = 0; i < 3; i++) {
  var oa = otherPlain(i, i);
  rows.push(Object.getPrototypeOf(oa) === otherGlobal.Object.prototype, Object.getPrototypeOf(oa) === Object.prototype,
            keys(oa));
  var la = callFromOther(plain);
  rows.push(Object.getPrototypeOf(la) === Object.prototype, la[Symbol.iterator] === Array.prototype.values);
  var ma = plain(i);
  rows.push(Object.getPrototypeOf(ma) === Object.prototype, ma[Symbol.iterator] === Array.prototype.values);
}
out.push('realms: ' + rows.join(','));
// A changed Object.prototype or Array.prototype.values is not what the object holds.
rows = [];
var savedValues = Array.prototype.values;
Array.prototype.values = function () { return 'patched'; };
rows.push(plain(1)[Symbol.iterator] === savedValues, [...plain(1, 2)].join());
Array.prototype.values = savedValues;
Object.prototype.inherited = 'yes';
rows.push(plain(1).inherited, plain()[5]);
delete Object.prototype.inherited;
Object.defineProperty(Object.prototype, 3, { get: function () { return 'proto3'; }, configurable: true });
rows.push(plain(0, 1, 2)[3], plain(0, 1, 2, 'own')[3]);
delete Object.prototype[3];
out.push('prototypes: ' + rows.join(' '));
// Recursion to the limit, throws from the body and from later code, and loops that poll.
rows = [];
function down(n) { var a = arguments; if (a[0] === 0) return a.length; return down(a[0] - 1, a); }
rows.push(down(50), down(500));
var depth = 0;
function deep() { var a = arguments; depth++; return deep(depth, a); }
try { deep(); } catch (e) { rows.push(e.constructor.name, depth > 100); }
function thrower() { var a = arguments; throw new Error('t' + a.length); }
for (var i = 0; i < 2; i++) { try { thrower(i, i); } catch (e) { rows.push(e.message); } }
function caught() { var a = arguments; try { return a[0].x; } catch (e) { return 'caught' + a.length; } }
rows.push(caught(), caught(null, 1), caught({ x: 'ok' }));
function busy() { var a = arguments, s = 0; for (var i = 0; i < 20000; i++) s += a[i % a.length]; return s; }
rows.push(busy(1, 2, 3));
out.push('frames: ' + rows.join(' '));
print(out.join('\n'));
