// A result compared with a constant and jumped on, at script level (global reads): every relation,
// its negation and strict (in)equality, on Integers at the safe-integer bounds and on values that
// take the general steps (doubles, -0, NaN, strings, objects with valueOf).
var out = [];
var vals = [0, -0, 1, -1, 2, 2.5, 9007199254740991, -9007199254740991, NaN, "2", "b", { valueOf: function () { return 2; } }];
for (var k = 0; k < vals.length; k++) {
  var v = vals[k], row = "";
  if (v < 2) row += "a"; else row += "A";
  if (v <= 2) row += "b"; else row += "B";
  if (v > 2) row += "c"; else row += "C";
  if (v >= 2) row += "d"; else row += "D";
  if (!(v < 2)) row += "e"; else row += "E";
  if (!(v <= 2)) row += "f"; else row += "F";
  if (!(v > 2)) row += "g"; else row += "G";
  if (!(v >= 2)) row += "h"; else row += "H";
  if (v === 2) row += "i"; else row += "I";
  if (v !== 2) row += "j"; else row += "J";
  if (v < 9007199254740991) row += "k"; else row += "K";
  if (v > -9007199254740991) row += "l"; else row += "L";
  if (v === 0) row += "m"; else row += "M";
  out.push(row);
}
var n = 0;
while (n !== 5) n++;
out.push(n);
for (var j = 10; j >= 0; j -= 3) out.push(j);
print(out.join(","));
