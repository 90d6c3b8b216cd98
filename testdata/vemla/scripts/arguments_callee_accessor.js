// The "callee" accessor of strict arguments objects under every change that moves, copies or
// redefines it: its functions stay %ThrowTypeError% for get and set, and its attributes and key
// order stay exact, across collections and beside other accessors.
function args() { 'use strict'; return arguments; }
var thrower = Object.getOwnPropertyDescriptor(args(), 'callee').get;
function callee(a) {
  var c = Object.getOwnPropertyDescriptor(a, 'callee');
  if (!c) return 'none';
  return [typeof c.get, c.get === thrower, c.set === thrower, c.enumerable, c.configurable, 'value' in c].join('');
}
function keys(a) {
  return Reflect.ownKeys(a).map(function (k) { return typeof k === 'symbol' ? k.description : k; }).join('/');
}
function reads(a) {
  var out = [];
  try { a.callee; out.push('get ok'); } catch (e) { out.push('get ' + e.constructor.name); }
  var set = Object.getOwnPropertyDescriptor(a, 'callee').set;
  try { set.call(a, 1); out.push('set ok'); } catch (e) { out.push('set ' + e.constructor.name); }
  return out.join(',');
}

print('plain', callee(args(1, 2)), keys(args(1, 2)), reads(args(1, 2)));

// "length" deleted before callee: callee moves down a slot.
var a = args(1, 2, 3);
delete a.length;
print('length deleted', callee(a), keys(a), reads(a));

// Another accessor beside callee, then the other one deleted and redefined.
var b = args('x');
Object.defineProperty(b, 'other', { get: function () { return 'o'; }, configurable: true });
print('other accessor', callee(b), keys(b), b.other, reads(b));
delete b.other;
Object.defineProperty(b, 'other', { set: function (v) { this.seen = v; }, configurable: true });
b.other = 5;
print('other setter', callee(b), keys(b), b.seen);

// Redefining callee with its own functions is allowed; with others it throws.
var c = args();
Object.defineProperty(c, 'callee', { get: thrower, set: thrower, enumerable: false, configurable: false });
print('same redefine', callee(c), keys(c));
try { Object.defineProperty(c, 'callee', { get: function () {} }); print('no throw'); }
catch (e) { print('other redefine', e.constructor.name, callee(c)); }
try { Object.defineProperty(c, 'callee', { value: 1 }); print('no throw'); }
catch (e) { print('data redefine', e.constructor.name, callee(c)); }
print('reflect redefine', Reflect.defineProperty(c, 'callee', { get: thrower }), Reflect.defineProperty(c, 'callee', { enumerable: true }));

// Integrity levels, prototype changes and copies.
var d = args(1, 2);
Object.freeze(d);
print('frozen', Object.isFrozen(d), callee(d), keys(d));
var e = args(3);
Object.seal(e);
print('sealed', Object.isSealed(e), callee(e));
var f = args(4);
Object.setPrototypeOf(f, null);
print('null prototype', callee(f), keys(f), reads(f));
var g = args(5, 6);
var all = Object.getOwnPropertyDescriptors(g);
print('descriptors', Object.keys(all).join('/'), typeof all.callee.get, all.callee.get === thrower);
var copy = Object.defineProperties({}, all);
print('copied', callee(copy), keys(copy), reads(copy));
print('assign', JSON.stringify(Object.assign({}, g)), JSON.stringify({ ...g }));

// A private field stamped onto an arguments object through a constructor's returned object.
class Base { constructor(o) { return o; } }
class Stamp extends Base {
  #mark = 'm';
  get #acc() { return 'acc'; }
  static read(o) { return o.#mark + o.#acc; }
}
var h = args(7, 8);
new Stamp(h);
print('private', Stamp.read(h), callee(h), keys(h), reads(h));

// Many objects across collections, some kept and changed at random points.
var kept = [];
var total = 0;
for (var i = 0; i < 60000; i++) {
  var o = args(i, i + 1);
  total = (total + o[0] + o.length) | 0;
  if (i % 7919 === 0) {
    if (kept.length % 2) delete o.length;
    kept.push(o);
  }
}
print('loop', total, kept.length, kept.map(function (o) { return callee(o) + ':' + keys(o); }).join(','));
print('loop reads', kept.map(reads).join(';'));
