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
function comparing(f) { var n = 0; return function (x, y) { if (n++ === 2) f(target); return String(x) < String(y) ? -1 : String(x) > String(y) ? 1 : 0; }.bind(null); }
attempt('bound push', function () { target = [4, 3, 2, 1, 0]; return target.sort(comparing(function (a) { a.push(9, 9); })); });
attempt('bound pop', function () { target = [4, 3, 2, 1, 0]; return target.sort(comparing(function (a) { a.pop(); a.pop(); })); });
attempt('bound delete', function () { target = [4, 3, 2, 1, 0]; return target.sort(comparing(function (a) { delete a[0]; delete a[4]; })); });
attempt('bound length', function () { target = [4, 3, 2, 1, 0]; return target.sort(comparing(function (a) { a.length = 2; })); });
attempt('bound freeze', function () { target = [4, 3, 2, 1, 0]; return target.sort(comparing(function (a) { Object.freeze(a); })); });
attempt('bound proto', function () { target = [4, , 2, , 0]; var r = target.sort(comparing(function (a) { Array.prototype[4] = 'p'; })); delete Array.prototype[4]; return r; });
attempt('bound seal', function () { target = [4, 3, 2, 1, 0]; return target.sort(comparing(function (a) { Object.seal(a); })); });
attempt('bound grow holes', function () { target = [4, 3, 2, 1, 0]; return target.sort(comparing(function (a) { a.length = 9; })); });
// The same changes from a plain comparator, which the interpreter's own sort loop calls.
function inline(f) { var n = 0; return function (x, y) { if (n++ === 2) f(target); return String(x) < String(y) ? -1 : String(x) > String(y) ? 1 : 0; }; }
attempt('inline push', function () { target = [4, 3, 2, 1, 0]; return target.sort(inline(function (a) { a.push(9, 9); })); });
attempt('inline pop', function () { target = [4, 3, 2, 1, 0]; return target.sort(inline(function (a) { a.pop(); a.pop(); })); });
attempt('inline delete', function () { target = [4, 3, 2, 1, 0]; return target.sort(inline(function (a) { delete a[0]; delete a[4]; })); });
attempt('inline length', function () { target = [4, 3, 2, 1, 0]; return target.sort(inline(function (a) { a.length = 2; })); });
attempt('inline freeze', function () { target = [4, 3, 2, 1, 0]; return target.sort(inline(function (a) { Object.freeze(a); })); });
attempt('inline proto', function () { target = [4, , 2, , 0]; var r = target.sort(inline(function (a) { Array.prototype[4] = 'p'; })); delete Array.prototype[4]; return r; });
attempt('inline holes', function () { target = [4, , 2, , 0, undefined]; return target.sort(inline(function (a) {})); });
attempt('inline long', function () { var a = []; for (var i = 0; i < 2500; i++) a[i] = (i * 7919) % 2503; a.length = 2600; return a.sort(function (x, y) { return x - y; }).slice(2490, 2510).concat(a.length); });
