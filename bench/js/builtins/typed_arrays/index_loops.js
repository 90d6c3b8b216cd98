// Element reads and writes in index loops: a Float64Array and a Uint8Array of 10^5, 20 passes.
var f = new Float64Array(100000);
var u = new Uint8Array(100000);
var s = 0;
for (var r = 0; r < 20; r++) {
  for (var i = 0; i < f.length; i++) f[i] = i * 0.5 + r;
  for (var j = 0; j < u.length; j++) u[j] = f[j];
  for (var k = 0; k < u.length; k++) s += u[k];
}
s;
