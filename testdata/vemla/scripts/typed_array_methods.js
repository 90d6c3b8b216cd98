// Typed array bulk methods against node: every method on pseudo-random arrays of every kind
// (lengths 0 to 40 and 10^4, NaN payloads written as bytes, -0, arguments negative, huge and
// +-Infinity, species of other kinds), each result and the receiver's bytes shown (long ones as a
// hash). Then each method's direct road against its forced species road, and a slow reference
// written from the standard's steps (one Get or Set per element) against the built-ins, with
// callbacks and valueOf that shrink or grow a resizable buffer at chosen steps.
var KINDS = [Int8Array, Uint8Array, Uint8ClampedArray, Int16Array, Uint16Array, Int32Array, Uint32Array,
             Float32Array, Float64Array, BigInt64Array, BigUint64Array];
var seed = 2024;
function rnd(n) { seed = (seed * 1103515245 + 12345) % 2147483648; return Math.floor(seed / 65536) % n; }
function isBig(K) { return K === BigInt64Array || K === BigUint64Array; }
function hash(bytes) {
  var h = 2166136261;
  for (var i = 0; i < bytes.length; i++) h = Math.imul(h ^ bytes[i], 16777619) >>> 0;
  return bytes.length + "#" + h.toString(16);
}
function bytesOf(t) { return new Uint8Array(t.buffer, t.byteOffset, t.byteLength); }
function showBytes(t) { var b = bytesOf(t); return b.length <= 16 ? Array.prototype.join.call(b, " ") : hash(b); }
function show(v) {
  if (v === undefined) return "undefined";
  if (typeof v === "number" && Object.is(v, -0)) return "-0";
  if (ArrayBuffer.isView(v)) return v.constructor.name + "[" + showBytes(v) + "]";
  if (typeof v === "bigint") return v + "n";
  return String(v);
}
function filled(K, n) {
  var t = new K(n);
  var b = bytesOf(t);
  for (var i = 0; i < b.length; i++) b[i] = rnd(256);
  if (K === Float64Array || K === Float32Array) {
    // Small values too (so that sort and search see ties and zeros), -0 and NaN with a payload
    // (a Float32 NaN read as a value is the canonical NaN in the engine, its payload kept in node:
    // the standard leaves it open, so Float32 gets the canonical one).
    // node's default sort of a long array moves NaNs of different payloads out of their order
    // (the standard's sort is stable, and so is the engine's): long arrays hold canonical NaNs.
    for (var i = 0; i < n; i++) if ((K === Float32Array || n > 100) && t[i] !== t[i]) t[i] = NaN;
    for (var i = 0; i < n; i += 3) t[i] = rnd(7) - 3;
    if (n > 4) { t[1] = -0; t[2] = 0; }
    if (n > 6 && n <= 100) { if (K === Float64Array) { b[7 * 8 - 1] = 0x7f; b[7 * 8 - 2] = 0xf8; b[7 * 8 - 8] = 1; } else { b[4 * 7 - 1] = 0x7f; b[4 * 7 - 2] = 0xc0; b[4 * 7 - 3] = 0; b[4 * 7 - 4] = 0; } }
  } else if (n > 3) {
    t[n - 1] = t[0];
  }
  return t;
}
var ARGS = [undefined, 0, 1, 2, -1, -3, 5, 1e10, -1e10, Infinity, -Infinity, NaN, 2.5, "3"];
function arg() { return ARGS[rnd(ARGS.length)]; }
function run(label, f) {
  var out;
  try { out = show(f()); } catch (e) { out = e.constructor.name; }
  return label + "=" + out;
}
var LENGTHS = [0, 1, 2, 3, 5, 8, 13, 16, 17, 33, 40, 10000];
for (var k = 0; k < KINDS.length; k++) {
  var K = KINDS[k], big = isBig(K);
  for (var l = 0; l < LENGTHS.length; l++) {
    var n = LENGTHS[l], line = [];
    var t = filled(K, n);
    var one = big ? BigInt(rnd(5)) : rnd(5);
    var a = arg(), b = arg(), c = arg();
    line.push(run("at", function () { return t.at(a); }));
    line.push(run("indexOf", function () { return t.indexOf(t[n >> 1], a); }));
    line.push(run("lastIndexOf", function () { return t.lastIndexOf(t[n >> 2], b); }));
    line.push(run("includes", function () { return t.includes(big ? 0n : NaN, c); }));
    line.push(run("indexOf0", function () { return [t.indexOf(big ? 0n : -0), t.lastIndexOf(big ? 0n : 0), t.includes(one)]; }));
    line.push(run("join", function () { var s = t.join(n & 1 ? "-" : undefined); return s.length > 60 ? hash(s.split("").map(function (ch) { return ch.charCodeAt(0); })) : s; }));
    line.push(run("slice", function () { return t.slice(a, b); }));
    line.push(run("subarray", function () { return t.subarray(b, c); }));
    line.push(run("map", function () { return t.map(function (x, i) { return big ? x * 3n + BigInt(i) : x * 3 + i; }); }));
    line.push(run("filter", function () { return t.filter(function (x, i) { return i % 3 == 0 || x > (big ? 100n : 100); }); }));
    line.push(run("every", function () { return [t.every(function (x) { return x == x; }), t.some(function (x) { return x == one; })]; }));
    line.push(run("find", function () { var p = function (x) { return x > (big ? 50n : 50); }; return [t.find(p), t.findIndex(p), t.findLast(p), t.findLastIndex(p)]; }));
    line.push(run("reduce", function () { return n ? [t.reduce(function (s, x) { return s + (big ? Number(x % 1000n) : x); }, 0), t.reduceRight(function (s, x) { return s + (big ? Number(x % 7n) : x); }, 0)] : t.reduce(function () {}); }));
    line.push(run("toSorted", function () { return t.toSorted(); }));
    // A consistent order (NaNs last), so that any stable sort gives the same result.
    line.push(run("toSortedCmp", function () { return t.toSorted(function (x, y) { return big ? (x > y ? -1 : x < y ? 1 : 0) : (x !== x) - (y !== y) || y - x || 0; }); }));
    line.push(run("toReversed", function () { return t.toReversed(); }));
    line.push(run("with", function () { return t.with(a, one); }));
    line.push(run("entries", function () { var r = []; for (var e of t.entries()) { r.push(e[0]); if (r.length > 3) break; } return r; }));
    line.push(run("copyWithin", function () { return t.copyWithin(a, b, c); }));
    // node 20 fills to the end whenever start is undefined, whatever end says: start is never
    // undefined here.
    line.push(run("fill", function () { return t.slice().fill(one, b === undefined ? 0 : b, c); }));
    line.push(run("reverse", function () { return t.slice().reverse(); }));
    line.push(run("sort", function () { return t.slice().sort(); }));
    line.push(run("set", function () { var d = new K(n + 2); d.set(t.subarray(0, n >> 1), rnd(3)); return d; }));
    line.push(run("setArray", function () { var d = new K(n); d.set(Array.prototype.slice.call(t, 0, n >> 2), a); return d; }));
    // Species of another kind with the same content type.
    var O = big ? (K === BigInt64Array ? BigUint64Array : BigInt64Array) : KINDS[(k + 3) % 9];
    var s = filled(K, n);
    s.constructor = {}; s.constructor[Symbol.species] = O;
    line.push(run("speciesSlice", function () { return s.slice(b, a); }));
    line.push(run("speciesMap", function () { return s.map(function (x) { return x; }); }));
    line.push(run("speciesFilter", function () { return s.filter(function (x, i) { return i & 1; }); }));
    line.push(run("speciesSubarray", function () { return s.subarray(a); }));
    line.push(run("after", function () { return t; }));
    print(K.name + " " + n + ": " + line.join(" "));
  }
}

// The direct road and the forced species road (a species constructor that makes the same kind)
// give equal results.
var unequal = [];
for (var k = 0; k < KINDS.length; k++) {
  var K = KINDS[k];
  for (var r = 0; r < 20; r++) {
    var n = rnd(30), t = filled(K, n), u = new K(t);
    u.constructor = {}; u.constructor[Symbol.species] = function (x, y, z) { return arguments.length == 1 ? new K(x) : new K(x, y, z); };
    var a = arg(), b = arg();
    var pairs = [
      ["slice", function (v) { return v.slice(a, b); }],
      ["map", function (v) { return v.map(function (x) { return x; }); }],
      ["filter", function (v) { return v.filter(function (x, i) { return (i + n) % 3; }); }],
      ["subarray", function (v) { return v.subarray(a, b); }]];
    for (var p = 0; p < pairs.length; p++) {
      var x = run("", function () { return pairs[p][1](t); }), y = run("", function () { return pairs[p][1](u); });
      if (x !== y) unequal.push(K.name + "." + pairs[p][0] + " " + x + " vs " + y);
    }
  }
}
print("species road: " + (unequal.length ? unequal.join("; ") : "equal"));

// A slow reference from the standard's steps: one Get or Set per element, lengths measured where
// the standard measures them. Scenarios shrink or grow a resizable buffer from a callback or a
// valueOf at a chosen step; results, errors and bytes must agree with the built-ins.
function lengthOf(o) { return o.length; }
function relative(v, len) {
  var r = Math.trunc(+v) || 0;
  return r < 0 ? Math.max(len + r, 0) : Math.min(r, len);
}
var reference = {
  fill: function (o, v, start, end) {
    var len = lengthOf(o);
    v = isBig(o.constructor) ? BigInt(v) : +v;
    var k = relative(start, len), fin = end === undefined ? len : relative(end, len);
    fin = Math.min(fin, lengthOf(o));
    for (; k < fin; k++) o[k] = v;
    return o;
  },
  copyWithin: function (o, target, start, end) {
    var len = lengthOf(o);
    var to = relative(target, len), from = relative(start, len), fin = end === undefined ? len : relative(end, len);
    var count = Math.min(fin - from, len - to);
    if (count > 0) {
      var now = lengthOf(o);
      var size = o.BYTES_PER_ELEMENT, bytes = new Uint8Array(o.buffer, o.byteOffset);
      var limit = now * size, toB = to * size, fromB = from * size, countB = count * size, dir = 1;
      if (fromB < toB && toB < fromB + countB) { dir = -1; fromB += countB - 1; toB += countB - 1; }
      while (countB > 0) {
        if (fromB < limit && toB < limit) { bytes[toB] = bytes[fromB]; fromB += dir; toB += dir; countB--; }
        else countB = 0;
      }
    }
    return o;
  },
  map: function (o, f) {
    var len = lengthOf(o), a = new o.constructor(len);
    for (var k = 0; k < len; k++) a[k] = f(o[k], k, o);
    return a;
  },
  filter: function (o, f) {
    var len = lengthOf(o), kept = [];
    for (var k = 0; k < len; k++) { var v = o[k]; if (f(v, k, o)) kept.push(v); }
    var a = new o.constructor(kept.length);
    for (var n = 0; n < kept.length; n++) a[n] = kept[n];
    return a;
  },
  forEachish: function (o, f) {
    var len = lengthOf(o), r = [];
    for (var k = 0; k < len; k++) r.push(f(o[k], k, o));
    return r;
  },
};
function scenario(K, n, when, action) {
  var buffer = new ArrayBuffer(n * K.BYTES_PER_ELEMENT, {maxByteLength: 2 * n * K.BYTES_PER_ELEMENT + 8});
  var t = new K(buffer), step = 0;
  for (var i = 0; i < n; i++) t[i] = isBig(K) ? BigInt(i * 7 % 11) : i * 7 % 11;
  function hook() {
    if (step++ === when) {
      if (action === "shrink") buffer.resize((n >> 1) * K.BYTES_PER_ELEMENT);
      else buffer.resize(2 * n * K.BYTES_PER_ELEMENT);
    }
  }
  return {t: t, hook: hook, valueOf: function (v) { return {valueOf: function () { hook(); return v; }}; }};
}
var mismatches = [];
var METHODS = ["fill", "copyWithin", "map", "filter", "forEachish"];
for (var k = 0; k < KINDS.length; k++) {
  var K = KINDS[k];
  for (var m = 0; m < METHODS.length; m++) {
    for (var when = 0; when < 4; when++) {
      ["shrink", "grow"].forEach(function (action) {
        var results = [];
        for (var side = 0; side < 2; side++) {
          var s = scenario(K, 8, when, action), t = s.t, out;
          var cb = function (x, i) { s.hook(); return isBig(K) ? x + 1n : x + i; };
          var keep = function (x, i) { s.hook(); return i % 2 == 0; };
          try {
            var name = METHODS[m], impl = side ? reference : null;
            if (name === "fill") out = impl ? impl.fill(t, 5, s.valueOf(1), s.valueOf(6)) : t.fill(isBig(K) ? 5n : 5, s.valueOf(1), s.valueOf(6));
            else if (name === "copyWithin") out = impl ? impl.copyWithin(t, s.valueOf(0), s.valueOf(3), s.valueOf(7)) : t.copyWithin(s.valueOf(0), s.valueOf(3), s.valueOf(7));
            else if (name === "map") out = impl ? impl.map(t, cb) : t.map(cb);
            else if (name === "filter") out = impl ? impl.filter(t, keep) : t.filter(keep);
            else out = impl ? impl.forEachish(t, cb) : (function () { var r = []; t.forEach(function (x, i) { r.push(cb(x, i)); }); return r; })();
            out = show(out);
          } catch (e) { out = e.constructor.name; }
          results.push(out + " / " + show(t));
        }
        if (results[0] !== results[1]) mismatches.push(K.name + "." + METHODS[m] + " " + action + "@" + when + ": " + results[0] + " vs " + results[1]);
      });
    }
  }
}
print("reference: " + (mismatches.length ? mismatches.join("; ") : "equal"));
