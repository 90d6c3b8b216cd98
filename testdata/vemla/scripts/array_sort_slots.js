// Array.prototype.sort's collection and write-back on arrays that hold plain slots and on arrays
// that stop holding them while the sort runs: default order with items whose toString changes the
// array, bound comparators (the built-in's own loop) that push, pop, cut the length, punch holes,
// define an accessor or freeze the array, holes with and without an index on the prototype, and a
// non-extensible array with holes.
function show(a) {
  var out = [];
  for (var i = 0; i < a.length; i++) out.push(i in a ? String(a[i]) : '_');
  return '[' + out.join(',') + '] ' + a.length;
}
function attempt(label, f) {
  try { print(label, show(f())); } catch (e) { print(label, 'threw', e.name); }
}
var byNumber = function (x, y) { return x - y; };
attempt('plain', function () { return [5, 1, 4, 2, 3].sort(); });
attempt('holes', function () { return [5, , 1, , 4, undefined, 2].sort(); });
attempt('holes bound', function () { return [5, , 1, , 4, undefined, 2].sort(byNumber.bind(null)); });
attempt('long', function () { var a = []; for (var i = 0; i < 3000; i++) a[i] = (i * 7919) % 3001; if (true) delete a[17]; return a.sort().slice(0, 12).concat(a.length); });
Array.prototype[3] = 'proto';
attempt('proto index', function () { return [9, 8, , , 7].sort(); });
attempt('proto index bound', function () { return [9, 8, , , 7].sort(function (x, y) { return String(x) < String(y) ? -1 : String(x) > String(y) ? 1 : 0; }.bind(null)); });
delete Array.prototype[3];
attempt('sealed holes', function () { var a = [3, , 1]; Object.preventExtensions(a); return a.sort(); });
attempt('frozen', function () { return Object.freeze([3, 2, 1]).sort(); });
var target;
function mutating(f) { return { toString: function () { f(target); return 'm'; } }; }
attempt('toString push', function () { target = [mutating(function (a) { if (a.length < 4) a.push(0); }), 'b', 'a']; return target.sort(); });
attempt('toString pop', function () { target = ['c', mutating(function (a) { a.pop(); }), 'b', 'a']; return target.sort(); });
attempt('toString length', function () { target = ['c', mutating(function (a) { a.length = 1; }), 'b', 'a']; return target.sort(); });
attempt('toString accessor', function () {
  target = ['c', mutating(function (a) { Object.defineProperty(a, 0, { get: function () { return 'g'; }, set: function (v) { print('set 0 to', v); }, configurable: true }); }), 'b', 'a'];
  return target.sort();
});
attempt('toString freeze', function () { target = ['c', mutating(function (a) { Object.freeze(a); }), 'b', 'a']; return target.sort(); });
// Array changes from the third comparison on, from a bound comparator (the built-in's own loop)
// and from a plain one (the interpreter's sort loop).
var changes = [
  ['push', [4, 3, 2, 1, 0], function (a) { a.push(9, 9); }],
  ['pop', [4, 3, 2, 1, 0], function (a) { a.pop(); a.pop(); }],
  ['delete', [4, 3, 2, 1, 0], function (a) { delete a[0]; delete a[4]; }],
  ['length', [4, 3, 2, 1, 0], function (a) { a.length = 2; }],
  ['freeze', [4, 3, 2, 1, 0], function (a) { Object.freeze(a); }],
  ['proto', [4, , 2, , 0], function (a) { Array.prototype[4] = 'p'; }],
  ['seal', [4, 3, 2, 1, 0], function (a) { Object.seal(a); }],
  ['grow holes', [4, 3, 2, 1, 0], function (a) { a.length = 9; }],
  ['holes', [4, , 2, , 0, undefined], function (a) {}]
];
[['bound', true], ['inline', false]].forEach(function (form) {
  changes.forEach(function (c) {
    attempt(form[0] + ' ' + c[0], function () {
      target = c[1].slice();
      var n = 0;
      var compare = function (x, y) { if (n++ === 2) c[2](target); return String(x) < String(y) ? -1 : String(x) > String(y) ? 1 : 0; };
      var r = target.sort(form[1] ? compare.bind(null) : compare);
      delete Array.prototype[4];
      return r;
    });
  });
});
attempt('inline long', function () { var a = []; for (var i = 0; i < 2500; i++) a[i] = (i * 7919) % 2503; a.length = 2600; return a.sort(function (x, y) { return x - y; }).slice(2490, 2510).concat(a.length); });
