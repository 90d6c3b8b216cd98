// Slot compare-and-jumps on Integers and on other values: a slot compared with itself after its
// step, stepping across the safe-integer bounds, strict (in)equality, -0, strings, doubles, NaN.
function t() {
  var out = [];
  var i, n = 3, big = 9007199254740990, neg = -9007199254740990;
  for (i = 0; i < i; i++) out.push('never');
  for (i = 0; i <= i && i < 3; i++) out.push('le' + i);
  for (i = big; i < 9007199254740991 + 5; i++) { out.push(i); if (out.length > 20) break; }
  for (i = neg; i > -9007199254740991 - 5; i--) { out.push(i); if (out.length > 40) break; }
  for (i = 0; i !== n; i++) out.push('ne' + i);
  for (i = 5; i >= n; i--) out.push('ge' + i);
  var z = -0; for (i = 0; i < 1; i++) out.push(1 / (z < i ? z : i));
  var s = '2'; for (i = 0; i < s; i++) out.push('s' + i);
  var d = 2.5; for (i = 0; i <= d; i++) out.push('d' + i);
  var nan = NaN; for (i = 0; i < nan; i++) out.push('nan');
  for (i = 0; !(i >= 2); i++) out.push('nge' + i);
  return out.join(',');
}
print(t());
// Strict (in)equality with null and undefined, of slots and of results, against every kind of value.
function strictNullish() {
  var vals = [null, undefined, 0, -0, NaN, "", "null", false, {}, [], function () {}];
  var g = [];
  for (var k = 0; k < vals.length; k++) {
    var v = vals[k], row = "";
    if (v === null) row += "a"; else row += "A";
    if (v !== null) row += "b"; else row += "B";
    if (v === undefined) row += "c"; else row += "C";
    if (v !== undefined) row += "d"; else row += "D";
    var o = { p: v };
    if (o.p === null) row += "e"; else row += "E";
    if (o.p !== undefined) row += "f"; else row += "F";
    g.push(row);
  }
  return g.join(",");
}
print(strictNullish());
var gv = [null, undefined, 1, "x"], gout = [];
for (var gk = 0; gk < gv.length; gk++) {
  var gx = gv[gk];
  gout.push((gx === null ? "n" : "N") + (gx !== undefined ? "u" : "U"));
}
print(gout.join(","));
