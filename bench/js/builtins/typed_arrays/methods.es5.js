// methods.js for engines whose typed arrays lack the bulk methods (duk): each missing method is
// a plain loop on the prototype, then the same program.
var P = Float64Array.prototype, U = Uint8Array.prototype;
function copyOf(t, from, to) {
  var r = new t.constructor(to - from);
  for (var i = from; i < to; i++) r[i - from] = t[i];
  return r;
}
if (!P.slice) P.slice = function (a, b) { var n = this.length; a = a || 0; b = b === undefined ? n : b; return copyOf(this, a, b); };
if (!P.sort) P.sort = function (cmp) {
  var v = Array.prototype.slice.call(this);
  v.sort(cmp || function (x, y) { return x - y; });
  for (var i = 0; i < v.length; i++) this[i] = v[i];
  return this;
};
if (!P.indexOf) P.indexOf = function (x) { for (var i = 0; i < this.length; i++) if (this[i] === x) return i; return -1; };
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
if (!U.fill) U.fill = function (v) { for (var i = 0; i < this.length; i++) this[i] = v; return this; };
var n = 1000000;
var t = new Float64Array(n);
for (var i = 0; i < n; i++) t[i] = (i * 7919) % 10007;
var s = 0;
var c = t.slice();
c.sort();
s += c[0];
var d = t.slice(0, 100000);
d.sort(function (a, b) { return b - a; });
s += d[0];
s += t.indexOf(10006) + t.reverse()[0];
s += t.map(function (x) { return x + 1; })[5];
s += t.filter(function (x) { return x > 5000; }).length;
var u = new Uint8Array(n);
u.fill(7);
s += u[n - 1];
s;
