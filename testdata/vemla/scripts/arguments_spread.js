// Spreads of arguments objects into calls, literals, new and super, and f.apply(this, arguments),
// for every count up to nine,
// fresh and after changes that make the iteration observable or different: an index written or
// deleted, "length" changed, Symbol.iterator replaced, %ArrayIteratorPrototype%.next patched,
// indexes inherited; and the forms that are no spread loop (patterns, for-of) beside them.
"use strict";
function list() { return Array.prototype.slice.call(arguments).join(); }
function viaCall() { return list(...arguments); }
function viaLiteral() { return [...arguments].join(); }
function viaMixed() { return [0, ...arguments, 9].join(); }
class Box { constructor() { this.v = [...arguments].join("+"); } }
function viaNew() { return new Box(...arguments).v; }
class Sub extends Box { constructor() { super(...arguments); this.w = arguments.length; } }
function viaApply() { return list.apply(null, arguments); }
var out = [];
for (var n = 0; n <= 9; n++) {
  var args = [];
  for (var k = 0; k < n; k++) args.push(k * 3);
  var r;
  for (var round = 0; round < 30; round++) {
    r = [viaCall.apply(null, args), viaLiteral.apply(null, args), viaMixed.apply(null, args),
         viaNew.apply(null, args), JSON.stringify(Reflect.construct(Sub, args)), viaApply.apply(null, args)];
  }
  out.push(n + ": " + r.join(" | "));
}
print(out.join("\n"));

// Changes made before the spread.
function written(a, b) { arguments[0] = "w"; return list(...arguments); }
function deleted(a, b) { delete arguments[0]; return list(...arguments); }
function shortened(a, b, c) { arguments.length = 1; return list(...arguments); }
function lengthened(a) { arguments.length = 3; return [...arguments].map(String).join(); }
function ownIterator(a, b) {
  arguments[Symbol.iterator] = function* () { yield "own"; yield arguments.length; };
  return list(...arguments);
}
function lengthString(a, b) { arguments.length = "2"; return list(...arguments); }
function applied(how) {
  var f = function (a, b, c) { how(arguments); return list.apply(null, arguments); };
  return f(1, 2, 3);
}
var appliedChanges = [function (a) { a[0] = "w"; }, function (a) { delete a[1]; }, function (a) { a.length = 2; },
  function (a) { a.length = 5; }, function (a) { a.length = "1"; }, function (a) { Object.defineProperty(a, 2, { get: function () { return "got"; } }); }];
var changed;
for (var round = 0; round < 30; round++) {
  changed = [written(1, 2), deleted(1, 2), shortened(1, 2, 3), lengthened(1), ownIterator(1, 2), lengthString(1, 2)];
}
print(changed.join(" | "));
var appliedOut;
for (var round = 0; round < 30; round++) appliedOut = appliedChanges.map(applied);
print("apply", appliedOut.join(" | "));
Object.prototype[2] = "inherited";
print("inherited", lengthened(1));
delete Object.prototype[2];

// A patched next is called for every step; restored, the quick path comes back.
var ArrayIteratorPrototype = Object.getPrototypeOf([][Symbol.iterator]());
var originalNext = ArrayIteratorPrototype.next;
var steps = 0;
ArrayIteratorPrototype.next = function () { steps++; return originalNext.call(this); };
print("patched", viaCall(1, 2, 3), viaLiteral(4, 5), steps);
ArrayIteratorPrototype.next = originalNext;
print("restored", viaCall(1, 2, 3), steps);
// Array.prototype.values replaced: the arguments object keeps the original as its iterator.
var originalValues = Array.prototype.values;
Array.prototype.values = function () { return originalValues.call(["replaced"]); };
print("values replaced", viaCall(1, 2), viaLiteral(3));
Array.prototype.values = originalValues;

// Not spread loops: patterns see changes made while they run, for-of steps one by one.
function pattern(a, b, c) {
  var [x, y = (arguments[2] = "set in default", "y"), z] = arguments;
  return [x, y, z].join();
}
function forOf(a, b) {
  var seen = [];
  for (var v of arguments) { seen.push(v); if (seen.length === 1) arguments[1] = "changed"; }
  return seen.join();
}
print(pattern(1, undefined, 3), forOf(1, 2));
function* gen() { yield [...arguments].join(); yield list(...arguments); }
print([...gen(7, 8)].join(" / "));
