// toPrecision and toExponential called as methods, through call and apply, on Numbers and Number
// objects, with Integer, double, undefined, string and object arguments, and with arguments out
// of range on finite and non-finite receivers (the range check comes after the non-finite answer).
function t(f) { try { return String(f()); } catch (e) { return e.constructor.name; } }
var xs = [0, -0, 1, -1, 123.456, 0.000123, 1e21, 5e-324, 1.7976931348623157e308, NaN, Infinity, -Infinity, 2.5, 1.45];
var ps = [undefined, 0, 1, 2, 3, 6, 12, 20, 21, 100, 101, -1, 2.7, "3", null, true, NaN, Infinity];
var rows = [];
for (var i = 0; i < xs.length; i++) {
  var r = [];
  for (var j = 0; j < ps.length; j++) {
    var x = xs[i], p = ps[j];
    r.push(t(function () { return x.toPrecision(p); }) + "/" + t(function () { return x.toExponential(p); }));
  }
  rows.push(r.join(" "));
}
print(rows.join("\n"));
var log = [];
var arg = { valueOf: function () { log.push("v"); return 4; } };
print((12.3456).toPrecision(arg), (12.3456).toExponential(arg), log.join(""));
print(Number.prototype.toPrecision.call(new Number(2.5), 1), Number.prototype.toExponential.apply(7.25, [1]),
  t(function () { return Number.prototype.toPrecision.call("1", 1); }), t(function () { return Number.prototype.toExponential.call({}, 1); }));
var n = 0;
for (var k = 1; k < 2000; k++) n += (k / 7).toPrecision(1 + k % 21).length + (k * 1.1).toExponential(k % 21).length;
print(n, (1234.5678).toPrecision(), (1234.5678).toExponential(), (0).toExponential(), (-0).toPrecision(3));
Number.prototype.toPrecision = function (p) { return "replaced " + p; };
print((1.5).toPrecision(2));
