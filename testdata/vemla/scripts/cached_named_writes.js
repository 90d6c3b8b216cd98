// Cached stores into named properties of ordinary objects in loops, where the store must
// change with the object: own data properties of shared shapes and of a namespace object
// growing in place, more shapes than one cache record holds, a property made read-only or an
// accessor and back, frozen, sealed and non-extensible objects (sloppy and strict), a property
// deleted and written again, and a setter on the prototype for a key the object lacks.
function write(o, v) { o.x = v; }
function strictWrite(o, v) { 'use strict'; o.x = v; }
var out = [];
var shapes = [];
for (var k = 0; k < 10; k++) {
  var o = {};
  for (var j = 0; j < k; j++) o['p' + j] = j;
  o.x = 0;
  shapes.push(o);
}
for (var i = 0; i < 200; i++) write(shapes[i % 10], i);
out.push(shapes.map(function (s) { return s.x; }).join(','));
Math.counter = 0;
for (var i = 0; i < 50; i++) { Math['grow' + i] = i; Math.counter = Math.counter + 2; }
out.push(Math.counter, Math.grow49);
var r = { x: 1 };
var seen = [];
for (var i = 0; i < 8; i++) {
  write(r, i);
  seen.push(r.x);
  if (i == 1) Object.defineProperty(r, 'x', { writable: false });
  if (i == 3) Object.defineProperty(r, 'x', { writable: true });
  if (i == 4) Object.defineProperty(r, 'x', { get: function () { return 'get'; }, set: function (v) { seen.push('set' + v); }, configurable: true });
  if (i == 6) Object.defineProperty(r, 'x', { value: 'plain', writable: true, configurable: true });
}
out.push(seen.join(','));
var frozen = Object.freeze({ x: 'f' });
var sealed = Object.seal({ x: 's' });
var closed = Object.preventExtensions({ x: 'n' });
for (var i = 0; i < 3; i++) { write(frozen, i); write(sealed, i); write(closed, i); }
out.push(frozen.x, sealed.x, closed.x);
try { strictWrite(frozen, 9); } catch (e) { out.push(e.constructor.name); }
strictWrite(sealed, 9);
out.push(sealed.x);
var d = { x: 1, y: 2 };
seen = [];
for (var i = 0; i < 5; i++) {
  write(d, i * 10);
  seen.push(d.x, Object.keys(d).join(''));
  if (i == 2) delete d.x;
}
out.push(seen.join(','));
var hits = 0;
var proto = {};
Object.defineProperty(proto, 'x', { set: function (v) { hits += v; }, configurable: true });
var child = Object.create(proto);
for (var i = 0; i < 4; i++) write(child, i);
out.push(hits, Object.keys(child).length);
var plain = Object.create({ x: 'inherited' });
for (var i = 0; i < 3; i++) write(plain, 'own' + i);
out.push(plain.x, Object.getPrototypeOf(plain).x);
function P() { this.n = 0; }
P.prototype.bump = function () { this.n = this.n + 1; return this; };
var p = new P();
for (var i = 0; i < 100; i++) p.bump();
out.push(p.n);
print(out.join(' | '));
p.n;
