// Typed array element codecs against node: edge doubles and pseudo-random doubles (halves,
// +-2^63 +- k, 1e300, subnormals, NaN, -0) stored into every kind, each shown as the element
// read back and as its bytes; BigInts into the BigInt kinds; and set between every pair of kinds.
var kinds = [Int8Array, Uint8Array, Uint8ClampedArray, Int16Array, Uint16Array, Int32Array, Uint32Array,
             Float32Array, Float64Array];
var seed = 12345;
function next() { seed = (seed * 1103515245 + 12345) % 2147483648; return seed; }
var values = [0, -0, 0.5, 1.5, 2.5, -0.5, -1.5, 254.5, 255.5, 256, -129, 32767.5, 65535.5, 2147483647.5,
              2147483648, 4294967295, 4294967296.5, -2147483649, 2 ** 53, 2 ** 53 + 2, 2 ** 63, -(2 ** 63),
              2 ** 63 + 2048, 2 ** 64 - 2048, 1e300, -1e300, 5e-324, 2.2250738585072014e-308, 1e-45, 3.4028235e38,
              3.4028236e38, Infinity, -Infinity, NaN];
for (var i = 0; i < 40; i++) {
  var m = next() / 2147483648, e = next() % 140 - 70;
  values.push((next() & 1 ? -1 : 1) * m * Math.pow(2, e));
  values.push((next() % 1000) + 0.5);
}
function bytes(t) { return Array.prototype.join.call(new Uint8Array(t.buffer), " "); }
for (var k = 0; k < kinds.length; k++) {
  var line = [];
  for (var j = 0; j < values.length; j++) {
    var t = new kinds[k](1);
    t[0] = values[j];
    line.push(Object.is(t[0], -0) ? "-0" : String(t[0]) + "/" + bytes(t));
  }
  print(kinds[k].name + ": " + line.join(", "));
}
var bigs = [0n, -1n, 1n, 2n ** 63n, 2n ** 64n - 1n, 2n ** 64n, -(2n ** 63n) - 1n, 2n ** 100n + 7n, -(2n ** 100n)];
[BigInt64Array, BigUint64Array].forEach(function (K) {
  print(K.name + ": " + bigs.map(function (b) { var t = new K(1); t[0] = b; return String(t[0]) + "/" + bytes(t); }).join(", "));
});
var source = [0, -0, 1.5, -1.5, 255.5, 300, -300, 70000.25, 2 ** 31, -(2 ** 31) - 1, 1e20, NaN, Infinity];
for (var a = 0; a < kinds.length; a++) {
  var src = new kinds[a](source);
  var row = [];
  for (var b = 0; b < kinds.length; b++) {
    var dst = new kinds[b](source.length);
    dst.set(src);
    row.push(Array.prototype.join.call(dst, " "));
  }
  print(kinds[a].name + " to each: " + row.join(" | "));
}
var shared = new ArrayBuffer(16);
var wide = new Float64Array(shared), narrow = new Uint8Array(shared, 3, 8);
wide[0] = 1.5; wide[1] = -2.25;
narrow.set(new Float64Array(shared, 0, 1), 1);
print("overlap: " + Array.prototype.join.call(new Uint8Array(shared), " "));
