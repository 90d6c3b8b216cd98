// Named stores in loops whose key the lookup cache knows as something other than a writable data
// property of the object: an own accessor, an inherited setter, an inherited read-only
// property, a read-only own property, and keys that change between those kinds while the loop
// runs (redefined as data, deleted, made read-only, the prototype replaced).
function attempt(label, f) {
  try { print(label, String(f())); } catch (e) { print(label, e.name); }
}
var seen = [];
var o = {};
Object.defineProperty(o, 'v', { get: function () { return 'got'; }, set: function (x) { seen.push(x); }, configurable: true });
for (var i = 0; i < 5; i++) o.v = i;
print('own setter', seen.join(), o.v);
Object.defineProperty(o, 'v', { value: 'data', writable: true, configurable: true });
for (var i = 0; i < 3; i++) o.v = 'data' + i;
print('redefined as data', o.v, seen.length);
var proto = { set w(x) { this.wSeen = x; } };
var heirs = [];
for (var i = 0; i < 4; i++) heirs.push(Object.create(proto));
for (var i = 0; i < 4; i++) heirs[i].w = i;
print('inherited setter', heirs.map(function (h) { return h.wSeen + ':' + Object.keys(h); }).join(' '));
delete proto.w;
for (var i = 0; i < 4; i++) heirs[i].w = 'own' + i;
print('setter deleted', heirs.map(function (h) { return h.w + ':' + Object.keys(h).length; }).join(' '));
var frozenProto = Object.freeze({ r: 1 });
var child = Object.create(frozenProto);
for (var i = 0; i < 3; i++) child.r = i;
print('inherited read-only sloppy', child.r, Object.keys(child).length);
attempt('inherited read-only strict', function () { 'use strict'; child.r = 9; return child.r; });
var ro = {};
Object.defineProperty(ro, 'x', { value: 1, writable: false, configurable: true });
for (var i = 0; i < 3; i++) ro.x = i;
print('own read-only', ro.x);
Object.defineProperty(ro, 'x', { writable: true });
for (var i = 0; i < 3; i++) ro.x = i;
print('made writable', ro.x);
Object.defineProperty(ro, 'x', { writable: false });
ro.x = 'no';
print('made read-only again', ro.x);
var getterOnly = {};
Object.defineProperty(getterOnly, 'g', { get: function () { return 'g'; }, configurable: true });
getterOnly.g = 1;
attempt('getter only strict', function () { 'use strict'; getterOnly.g = 2; return 'stored'; });
var swapped = Object.create({ set s(x) { this.log = 'first ' + x; } });
swapped.s = 1;
Object.setPrototypeOf(swapped, { set s(x) { this.log = 'second ' + x; } });
swapped.s = 2;
print('prototype swapped', swapped.log);
Object.setPrototypeOf(swapped, null);
swapped.s = 3;
print('prototype removed', swapped.s, Object.keys(swapped).join());
var count = 0;
var hot = {};
Object.defineProperty(hot, 'n', { get: function () { return count; }, set: function (x) { count = x + 1; } });
for (var i = 0; i < 20000; i++) hot.n = hot.n;
print('hot accessor', hot.n);
