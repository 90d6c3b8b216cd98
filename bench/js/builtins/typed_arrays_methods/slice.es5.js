// For engines whose typed arrays lack the bulk methods (duk): each missing method is a plain loop
// on the prototypes, then the same program.
function copyOf(t, from, to) {
  var r = new t.constructor(to - from);
  for (var i = from; i < to; i++) r[i - from] = t[i];
  return r;
}
var kinds = [Uint8Array, Uint16Array, Int16Array, Int32Array, Float64Array];
for (var q = 0; q < kinds.length; q++) {
  var P = kinds[q].prototype;
  if (!P.fill) P.fill = function (v) { for (var i = 0; i < this.length; i++) this[i] = v; return this; };
  if (!P.slice) P.slice = function (a, b) { var n = this.length; a = a || 0; b = b === undefined ? n : b; return copyOf(this, a, b); };
  if (!P.sort) P.sort = function (cmp) {
    var v = Array.prototype.slice.call(this);
    v.sort(cmp || function (x, y) { return x - y; });
    for (var i = 0; i < v.length; i++) this[i] = v[i];
    return this;
  };
  if (!P.indexOf) P.indexOf = function (x) { for (var i = 0; i < this.length; i++) if (this[i] === x) return i; return -1; };
  if (!P.includes) P.includes = function (x) { return this.indexOf(x) >= 0; };
  if (!P.reverse) P.reverse = function () {
    for (var i = 0, j = this.length - 1; i < j; i++, j--) { var x = this[i]; this[i] = this[j]; this[j] = x; }
    return this;
  };
  if (!P.map) P.map = function (f) { var r = new this.constructor(this.length); for (var i = 0; i < this.length; i++) r[i] = f(this[i], i, this); return r; };
  if (!P.filter) P.filter = function (f) {
    var kept = [];
    for (var i = 0; i < this.length; i++) if (f(this[i], i, this)) kept.push(this[i]);
    var r = new this.constructor(kept.length);
    for (var k = 0; k < kept.length; k++) r[k] = kept[k];
    return r;
  };
}
// slice of a Float64Array of 10^6 elements (the whole and a half), 50 times.
var n = 1000000;
var t = new Float64Array(n);
var p = new Float64Array(10007);
for (var i = 0; i < p.length; i++) p[i] = (i * 7919) % 10007;
for (var o = 0; o + p.length <= n; o += p.length) t.set(p, o);
t.set(p.subarray(0, n - o), o);
var s = 0;
for (var r = 0; r < 50; r++) s += t.slice()[r] + t.slice(r, n / 2 + r).length;
s;
