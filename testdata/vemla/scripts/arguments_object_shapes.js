// Arguments objects of strict functions for argument counts around the remembered shapes: each
// object holds its own values and attributes, whatever was done to an earlier one.
function args() { 'use strict'; return arguments; }
function describe(a) {
  var d = Object.getOwnPropertyDescriptor(a, 'length');
  var c = Object.getOwnPropertyDescriptor(a, 'callee');
  var it = Object.getOwnPropertyDescriptor(a, Symbol.iterator);
  return [a.length, Object.keys(a).join('/'), Object.getOwnPropertyNames(a).join('/'),
          d.writable + '' + d.enumerable + d.configurable,
          typeof c.get, c.get === c.set, c.enumerable, c.configurable,
          it.value === Array.prototype.values, it.enumerable,
          Object.prototype.toString.call(a), Object.getPrototypeOf(a) === Object.prototype].join(' ');
}
for (var n = 0; n <= 10; n++) {
  var list = [];
  for (var k = 0; k < n; k++) list.push(k * 10 + n);
  var first = args.apply(null, list);
  var second = args.apply(null, list.map(function (x) { return 'v' + x; }));
  print(n, describe(first), '|', [].slice.call(first).join(), '|', [...second].join());
}

// Changing one object leaves the next one of the same count alone.
var a = args(1, 2, 3);
a[0] = 'changed';
a.extra = true;
delete a.length;
delete a[1];
a[Symbol.iterator] = null;
var b = args(4, 5, 6);
print('changed', JSON.stringify(a), a.length, 'fresh', JSON.stringify(b), b.length, [...b].join(), describe(b));
try { delete b.callee; print('no throw'); } catch (e) { print('delete callee', e instanceof TypeError); }
print('delete callee sloppy', (function () { return delete args(1).callee; })());
Object.freeze(b);
var c = args(7, 8, 9);
print('after freeze', Object.isFrozen(b), Object.isFrozen(c), Object.isExtensible(c), describe(c));

// Reading callee throws.
var d = args(1, 2);
try { d.callee; print('no throw'); } catch (e) { print('get callee', e.constructor.name); }

// Properties added to Object.prototype show through every arguments object.
Object.prototype.inherited = 'yes';
print('inherited', args(1).inherited, args().inherited, args(1, 2, 3, 4, 5, 6, 7, 8, 9).inherited);
delete Object.prototype.inherited;

// Many objects across collections keep their values.
var total = 0;
var kept = [];
for (var i = 0; i < 30000; i++) {
  var o = args(i, i + 1, { v: i });
  total = (total + o[0] + o[1] + o[2].v + o.length) | 0;
  if (i % 5000 === 0) kept.push(o);
}
print('loop', total, kept.map(function (o) { return o[0] + ':' + o.length + ':' + Object.keys(o).join(''); }).join(','));
