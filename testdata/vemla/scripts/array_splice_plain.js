// splice on plain arrays with Integer arguments over every shape of the step: starts negative,
// past the end and inside; delete counts missing, negative, past the end; fewer, as many and more
// items than removed (the array growing across storage sizes); holes in the removed run and in
// the moved tail; and the arrays that must take the standard steps (an own property, a prototype
// element, a frozen array, a read-only length, a species) beside them.
function show(label, arr, removed) {
  var holes = [];
  for (var i = 0; i < arr.length; i++) if (!(i in arr)) holes.push(i);
  var rholes = [];
  for (var j = 0; j < removed.length; j++) if (!(j in removed)) rholes.push(j);
  print(label, JSON.stringify(arr), arr.length, "holes", holes.join(","), "removed", JSON.stringify(removed),
        removed.length, "holes", rholes.join(","), Array.isArray(removed), Object.getPrototypeOf(removed) === Array.prototype);
}
function base() { return [0, 1, 2, 3, 4, 5, 6, 7, 8, 9]; }
var starts = [0, 3, 9, 10, 11, -1, -3, -10, -11];
var counts = [undefined, 0, 1, 2, 5, 20, -1];
for (var s = 0; s < starts.length; s++) {
  for (var c = 0; c < counts.length; c++) {
    var a = base(), r;
    if (counts[c] === undefined) r = a.splice(starts[s]);
    else r = a.splice(starts[s], counts[c], "x", "y", "z");
    show("s" + starts[s] + " c" + counts[c], a, r);
  }
}
var e = []; show("empty", e, e.splice(0, 1, 1));
var e2 = []; show("empty-no-items", e2, e2.splice(0));
var holey = [0, , 2, , 4, 5, , 7];
show("holey-remove", holey, holey.splice(1, 3));
holey = [0, , 2, , 4, 5, , 7];
show("holey-grow", holey, holey.splice(2, 1, "a", "b", "c"));
holey = [0, , 2, , 4, 5, , 7];
show("holey-shrink", holey, holey.splice(0, 2, "a"));
var big = [];
for (var i = 0; i < 250; i++) big.push(i);
var items = [];
for (var i = 0; i < 40; i++) items.push("n" + i);
var rb = big.splice.apply(big, [100, 3].concat(items));
print("big", big.length, big[99], big[100], big[139], big[140], big[286], rb.join());
var rb2 = big.splice(10, 200);
print("big2", big.length, big[9], big[10], big[86], rb2.length, rb2[0], rb2[199]);
var own = [1, 2, 3, 4]; own.tag = "t";
show("own-prop", own, own.splice(1, 2, 9));
Array.prototype[3] = "proto";
var p = [0, 1, 2, , 4, 5];
show("proto-element", p, p.splice(1, 1));
delete Array.prototype[3];
var frozen = Object.freeze([1, 2, 3]);
try { frozen.splice(0, 1); } catch (err) { print("frozen", err.constructor.name, frozen.join()); }
var ro = [1, 2, 3];
Object.defineProperty(ro, "length", { writable: false });
try { ro.splice(1, 0, 5); } catch (err) { print("read-only length", err.constructor.name, ro.join(), ro.length); }
class Sub extends Array {}
var sub = Sub.from([1, 2, 3, 4]);
var rs = sub.splice(1, 2);
print("species", rs instanceof Sub, rs.join(), sub.join());
var sp = [1, 2, 3];
sp.constructor = { [Symbol.species]: function (n) { print("species ctor", n); return {}; } };
var rsp = sp.splice(0, 2);
print("custom species", JSON.stringify(rsp), sp.join());
var dbl = [1, 2, 3, 4, 5];
show("double-start", dbl, dbl.splice(1.5, 2));
var strs = [1, 2, 3, 4, 5];
show("string-count", strs, strs.splice(1, "2"));
var regrow = base(); var rr = regrow.splice(2, 5); regrow.length = 10;
show("regrown", regrow, rr);
var regrow2 = base(); regrow2.splice(-4); regrow2.push("p");
show("pushed", regrow2, []);
