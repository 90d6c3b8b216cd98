// map and filter results beside what may change under the walk: a callback that grows, shrinks
// and punches holes into the source, one that throws midway, sources with holes, results across
// storage sizes, a subclass and a replaced constructor or species, and a callback that keeps the
// array it was handed.
function show(label, arr) {
  var holes = [];
  for (var i = 0; i < arr.length; i++) if (!(i in arr)) holes.push(i);
  print(label, JSON.stringify(arr), arr.length, "holes", holes.join(","), Array.isArray(arr),
        Object.getPrototypeOf(arr) === Array.prototype);
}
var src = [1, 2, 3, 4, 5, 6];
show("map-grow", src.map(function (v, i, a) { if (i === 0) a.push(7); return v * 10; }));
src = [1, 2, 3, 4, 5, 6];
show("map-shrink", src.map(function (v, i, a) { if (i === 1) a.length = 3; return v * 10; }));
src = [1, 2, 3, 4, 5, 6];
show("map-hole", src.map(function (v, i, a) { if (i === 1) delete a[3]; return v; }));
src = [1, 2, 3, 4, 5, 6];
show("filter-grow", src.filter(function (v, i, a) { if (i === 0) a.push(8); return v % 2 === 0; }));
show("map-holey", [1, , 3, , 5].map(function (v) { return v + 1; }));
show("filter-holey", [1, , 3, , 5].filter(function () { return true; }));
show("map-undefined", [1, 2].map(function () {}));
try { [1, 2, 3].map(function (v) { if (v === 2) throw new Error("stop " + v); return v; }); } catch (e) { print("map-throw", e.message); }
try { [1, 2, 3].filter(function (v) { if (v === 3) throw new TypeError("stop " + v); return true; }); } catch (e) { print("filter-throw", e.name, e.message); }
var big = [];
for (var k = 0; k < 5000; k++) big.push(k);
var mapped = big.map(function (v) { return v * 3; });
var kept = big.filter(function (v) { return v % 7 !== 0; });
print("sizes", mapped.length, mapped[0], mapped[4999], kept.length, kept[0], kept[kept.length - 1], kept[700]);
var keptArrays = [];
show("map-kept-array", [1, 2].map(function (v, i, a) { keptArrays.push(a); return v; }));
print("kept", keptArrays[0] === keptArrays[1], keptArrays[0].length);
class Sub extends Array {}
var s = Sub.from([1, 2, 3]);
var sm = s.map(function (v) { return v * 2; }), sf = s.filter(function (v) { return v > 1; });
print("subclass", sm instanceof Sub, JSON.stringify(sm), sf instanceof Sub, JSON.stringify(sf));
var saved = Array.prototype.constructor;
var made = [];
Array.prototype.constructor = function Other(n) { made.push(n); return { length: 0 }; };
Array.prototype.constructor[Symbol.species] = Array.prototype.constructor;
try { print("ctor-map", JSON.stringify([1, 2].map(function (v) { return v + 1; })), JSON.stringify(made)); } catch (e) { print("ctor-map", e.name); }
try { print("ctor-filter", JSON.stringify([1, 2].filter(function () { return true; })), JSON.stringify(made)); } catch (e) { print("ctor-filter", e.name); }
Array.prototype.constructor = saved;
var desc = Object.getOwnPropertyDescriptor(Array, Symbol.species);
Object.defineProperty(Array, Symbol.species, { get: function () { return Sub; }, configurable: true });
print("species", [1].map(function (v) { return v; }) instanceof Sub, [1].filter(function () { return true; }) instanceof Sub);
Object.defineProperty(Array, Symbol.species, desc);
print("restored", [1].map(function (v) { return v; }) instanceof Sub, Object.getPrototypeOf([1].filter(function () { return true; })) === Array.prototype);
Object.defineProperty(Array.prototype, 0, { set: function (v) { print("setter", v); }, configurable: true });
show("proto-setter-map", [5, 6].map(function (v) { return v; }));
show("proto-setter-filter", [5, 6].filter(function () { return true; }));
delete Array.prototype[0];
