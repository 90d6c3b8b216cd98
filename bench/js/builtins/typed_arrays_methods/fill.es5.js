// fill.js for engines whose typed arrays lack fill (duk): plain loops on the
// prototypes stand in for them, then the same program.
[Uint8Array, Float64Array].forEach(function (K) {
  var P = K.prototype;
  if (!P.fill) P.fill = function (v) { for (var i = 0; i < this.length; i++) this[i] = v; return this; };
});
// fill at 10^6 elements: a Uint8Array (one byte pattern) and a Float64Array (an eight-byte
// pattern), 100 times each.
var n = 1000000;
var u = new Uint8Array(n);
var f = new Float64Array(n);
var s = 0;
for (var r = 0; r < 100; r++) {
  u.fill(r & 255);
  f.fill(r + 0.5);
  s += u[n - 1] + f[r];
}
s;
