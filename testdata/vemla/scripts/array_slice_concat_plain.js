// slice and concat of plain arrays beside the arrays and realms of state that must take the
// standard steps: every argument shape of slice (none, undefined, negative, past the end, non-
// integer), holes in and beside the range, sizes across storage classes, a prototype element
// filling a hole, an own property, a changed constructor or species, @@isConcatSpreadable set on
// an array, on %Array.prototype% and on %Object.prototype% and taken away again, and an array
// sliced into itself's storage class many times over (the new array is made from its own class).
function show(label, arr) {
  var holes = [];
  for (var i = 0; i < arr.length; i++) if (!(i in arr)) holes.push(i);
  print(label, JSON.stringify(arr), arr.length, "holes", holes.join(","), Array.isArray(arr),
        Object.getPrototypeOf(arr) === Array.prototype, arr.constructor === Array);
}
function base() { return [0, 1, 2, 3, 4, 5, 6, 7, 8, 9]; }
var args = [[], [undefined], [undefined, undefined], [3], [-3], [3, 7], [3, -2], [-20, 20], [7, 3], [10], [11],
            [0, undefined], [1.5, 4.5], ["2", "5"], [NaN, 4], [-0, 3], [2, Infinity], [-Infinity, 2]];
for (var i = 0; i < args.length; i++) {
  var a = base();
  show("slice " + JSON.stringify(args[i]), Array.prototype.slice.apply(a, args[i]));
}
var holey = [0, , 2, , 4];
show("holey", holey.slice(0, 5));
show("holey-clear-range", holey.slice(4));
Array.prototype[1] = "proto";
show("holey-proto", holey.slice(0, 3));
show("concat-holey-proto", [].concat(holey));
delete Array.prototype[1];
// Sizes across storage classes, sliced again and again (each new array in the class of the last).
var big = [];
for (var k = 0; k < 5000; k++) big.push(k);
var sum = 0, last;
for (var r = 0; r < 300; r++) {
  last = big.slice(r, 300 + r * 7).concat(big.slice(0, 3), [r], r);
  sum = (sum + last.length + last[0] + last[last.length - 1]) | 0;
}
print("many", sum, last.length, last[0], last[last.length - 3], last[last.length - 1]);
var chain = big;
for (var q = 0; q < 12; q++) chain = chain.slice(1);
print("chain", chain.length, chain[0], chain[chain.length - 1]);
// An own property (a backing object) and a subclass.
var own = base(); own.extra = 1;
show("own", own.slice(2, 4));
class Sub extends Array {}
var sub = Sub.from(base());
var sliced = sub.slice(1, 3);
print("subclass", sliced instanceof Sub, sliced.length, sub.concat([1]) instanceof Sub);
// A changed constructor on %Array.prototype%, then restored.
var saved = Array.prototype.constructor;
Array.prototype.constructor = function Other(n) { this.made = n; };
Array.prototype.constructor[Symbol.species] = undefined;
show("ctor-undefined-species", base().slice(1, 3));
Array.prototype.constructor = saved;
show("ctor-restored", base().slice(1, 3));
// A changed @@species getter, then restored.
var desc = Object.getOwnPropertyDescriptor(Array, Symbol.species);
Object.defineProperty(Array, Symbol.species, { get: function () { return Sub; }, configurable: true });
print("species", base().slice(0, 2) instanceof Sub, base().concat([]) instanceof Sub);
Object.defineProperty(Array, Symbol.species, desc);
print("species-restored", base().slice(0, 2) instanceof Sub, base().concat([]) instanceof Sub);
// @@isConcatSpreadable on an array, on %Array.prototype% and on %Object.prototype%.
var flat = base();
flat[Symbol.isConcatSpreadable] = false;
show("spreadable-own", [1].concat(flat, [2]).map(function (x) { return Array.isArray(x) ? "arr" : x; }));
Array.prototype[Symbol.isConcatSpreadable] = false;
show("spreadable-array-proto", [1].concat([2, 3], 4).map(function (x) { return Array.isArray(x) ? "arr" : x; }));
delete Array.prototype[Symbol.isConcatSpreadable];
Object.prototype[Symbol.isConcatSpreadable] = false;
show("spreadable-object-proto", [1].concat([2, 3], 4).map(function (x) { return Array.isArray(x) ? "arr" : x; }));
delete Object.prototype[Symbol.isConcatSpreadable];
var getterCalls = 0;
Object.defineProperty(Array.prototype, Symbol.isConcatSpreadable, { get: function () { getterCalls++; return undefined; }, configurable: true });
show("spreadable-getter", [1].concat([2, 3], 4));
print("getter-calls", getterCalls);
delete Array.prototype[Symbol.isConcatSpreadable];
show("spreadable-restored", [1].concat([2, 3], [[4]], 5));
var likeArr = { length: 2, 0: "a", 1: "b" };
likeArr[Symbol.isConcatSpreadable] = true;
show("array-like", [0].concat(likeArr));
// A changed prototype chain: %Array.prototype% over an object holding the key.
var middle = Object.create(Object.prototype);
middle[Symbol.isConcatSpreadable] = false;
Object.setPrototypeOf(Array.prototype, middle);
show("spreadable-middle", [1].concat([2, 3]).map(function (x) { return Array.isArray(x) ? "arr" : x; }));
Object.setPrototypeOf(Array.prototype, Object.prototype);
show("middle-restored", [1].concat([2, 3]));
