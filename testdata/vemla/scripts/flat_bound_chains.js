// Functions bound over bound functions (which the engine may keep flat: one record naming the
// innermost target, its this and the whole chain's arguments) behave as the chain they are:
// calls see the innermost this and the arguments innermost link first; `new` ignores every this
// and applies the new-target rule at each link; instanceof, name and length follow the immediate
// target; a tower past the flat limit and a chain over a built-in still join their arguments
// in order.
'use strict';
function show() {
  return String(this && this.tag) + ':' + Array.prototype.join.call(arguments, ',');
}
var a = { tag: 'a' };
var b = { tag: 'b' };
var one = show.bind(a, 1);
var two = one.bind(b, 2);
var three = two.bind(null, 3, 4);
var bare = three.bind(b);
print('calls', one(9), two(9), three(9), bare(9), bare());
print('call and apply', bare.call(b, 'c'), bare.apply(null, ['p', 'q']), Reflect.apply(three, b, [7]));
print('names', one.name, two.name, three.name, bare.name);
print('lengths', one.length, two.length, three.length, bare.length);

function Point(x, y, z) {
  this.x = x;
  this.y = y;
  this.z = z;
  this.target = new.target === Point ? 'Point' : String(new.target && new.target.name);
}
var P1 = Point.bind(a, 1);
var P2 = P1.bind(b, 2);
var P3 = P2.bind(null);
var p = new P3(3);
print('construct', p.x, p.y, p.z, p.target, p instanceof Point, p instanceof P3, p instanceof P1);
function Other() {}
Other.prototype = Object.create(Point.prototype);
var q = Reflect.construct(P3, [7], Other);
print('new target', q.x, q.y, q.z, q.target, Object.getPrototypeOf(q) === Other.prototype);
var r = Reflect.construct(P3, [8], P2);
print('new target in chain', r.z, r.target, Object.getPrototypeOf(r) === Point.prototype);

// A middle link's own Symbol.hasInstance answers an instanceof of the links bound over it.
Object.defineProperty(P2, Symbol.hasInstance, { value: function (v) { return v === 42; } });
print('has instance', 42 instanceof P3, p instanceof P3, 42 instanceof P1, p instanceof P2);

// A tower past the flat limit: every bound argument in order.
var tower = show;
for (var i = 0; i < 45; i++) tower = tower.bind(i === 0 ? a : b, i);
var out = tower('end').split(',');
print('tower', out.length, out[0], out[31], out[32], out[33], out[44], out[45], tower.name.length);
var over = tower.bind(null, 'x').bind(null, 'y');
print('over tower', over('z').slice(-12));

// A chain over a built-in.
var max = Math.max.bind(null, 5).bind(null, 11).bind(null);
print('built-in', max(1), max(12), max());

// A bound chain as a callback, its links' properties apart.
var sums = [1, 2, 3].map(function (x, k) { return this.base + x + k; }.bind({ base: 10 }).bind(null));
print('callback', sums.join(','));
var flat = three.bind(null);
flat.extra = 1;
print('own properties', Object.keys(flat).join(','), Object.keys(three).join(','), 'extra' in two);
try {
  (function () {}).bind(null).bind(null).call.call(1);
} catch (e) {
  print('thrown', e.name);
}
