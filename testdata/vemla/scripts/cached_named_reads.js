// Cached named reads of ordinary objects in loops, where the cache's answer must change with
// the object: own properties of shared and unique shapes (a namespace object growing in
// place), more shapes than one cache record holds, holders on the prototype chain (ordinary
// and function holders), keys absent then added, deleted, redefined as accessors and back,
// prototypes swapped, and a non-extensible object.
function read(o) { return o.x; }
var out = [];
// Shared shapes, then more than four of them at one read.
var shapes = [];
for (var k = 0; k < 10; k++) {
  var o = {};
  for (var j = 0; j < k; j++) o['p' + j] = j;
  o.x = k;
  shapes.push(o);
}
var sum = 0;
for (var i = 0; i < 200; i++) sum += read(shapes[i % 10]);
out.push(sum);
// A namespace object growing in place while its own reads stay cached.
var ns = { a: 1 };
var acc = 0;
for (var i = 0; i < 100; i++) {
  ns['k' + i] = i;
  acc += ns.a + ns['k' + (i >> 1)];
  if (i == 50) ns.a = 10;
}
out.push(acc);
Math.counter = 0;
for (var i = 0; i < 100; i++) Math.counter = Math.counter + Math.floor(i / 3);
out.push(Math.counter);
delete Math.counter;
out.push(typeof Math.counter);
// A holder on the chain; a key absent, then added below it, then deleted.
var proto = { x: 'proto' };
var child = Object.create(proto);
var seen = [];
for (var i = 0; i < 6; i++) {
  seen.push(read(child));
  if (i == 1) child.x = 'own';
  if (i == 3) delete child.x;
  if (i == 4) proto.x = 'proto2';
}
out.push(seen.join(','));
var bare = Object.create(null);
seen = [];
for (var i = 0; i < 4; i++) {
  seen.push(read(bare));
  if (i == 1) bare.x = 'added';
}
out.push(seen.join(','));
// Redefined as an accessor and back; a prototype swapped in the middle.
var r = { x: 1 };
seen = [];
for (var i = 0; i < 6; i++) {
  seen.push(read(r));
  if (i == 1) Object.defineProperty(r, 'x', { get: function () { return 'getter'; }, configurable: true });
  if (i == 3) Object.defineProperty(r, 'x', { value: 'data', writable: true, configurable: true });
}
out.push(seen.join(','));
var p1 = { x: 'one' }, p2 = { x: 'two' };
var s = Object.create(p1);
seen = [];
for (var i = 0; i < 4; i++) {
  seen.push(read(s));
  if (i == 1) Object.setPrototypeOf(s, p2);
}
out.push(seen.join(','));
// A function on the chain holds the property.
function F() {}
F.x = 'static';
var viaFunction = Object.create(F);
seen = [];
for (var i = 0; i < 4; i++) {
  seen.push(read(viaFunction));
  if (i == 1) F.x = 'static2';
}
out.push(seen.join(','));
// Frozen and non-extensible objects read the same.
var frozen = Object.freeze({ x: 'frozen', y: 2 });
var sealed = Object.preventExtensions({ x: 'sealed' });
seen = [];
for (var i = 0; i < 3; i++) seen.push(read(frozen), read(sealed));
out.push(seen.join(','));
// Methods through the prototype: monomorphic and after the prototype's method changes.
function C(v) { this.v = v; }
C.prototype.get = function () { return this.v; };
var c = new C(3), total = 0;
for (var i = 0; i < 50; i++) {
  total += c.get();
  if (i == 25) C.prototype.get = function () { return -this.v; };
}
out.push(total);
// Arrays without own named properties read %Array.prototype%'s: its methods replaced and
// restored, an array given an own property or another prototype, "length" as elements change,
// and Map and Set methods read the same way.
var arr = [1, 2, 3];
var origPush = Array.prototype.push;
seen = [];
function rec() { for (var q = 0; q < arguments.length; q++) seen[seen.length] = arguments[q]; }
for (var i = 0; i < 6; i++) {
  rec(arr.length, typeof arr.push, arr.push === origPush);
  if (i == 1) Array.prototype.push = function () { return 'mine'; };
  if (i == 2) arr.push = origPush;
  if (i == 3) { delete arr.push; Array.prototype.push = origPush; }
  if (i == 4) Object.setPrototypeOf(arr, { push: function () { return 'other'; } });
}
rec(arr.push(9), arr.length);
var pops = [5, 6, 7], popped = 0;
while (pops.length) popped += pops.pop();
rec(popped, pops.length, [].concat === Array.prototype.concat);
Array.prototype.extra = 'x';
rec([].extra, [1].extra);
delete Array.prototype.extra;
rec([].extra);
var m = new Map(), st = new Set();
for (var i = 0; i < 3; i++) { m.set(i, i * 2); st.add(i); }
rec(m.get(2), st.has(1), m.size, st.size);
out.push(seen.join(','));
print(out.join(' | '));
total;
