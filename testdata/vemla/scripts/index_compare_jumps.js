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
