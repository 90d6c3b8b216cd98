// Plain call frames whose callee leaves its iteration records, references, handlers or argument
// list behind when it returns or throws, and callers that hold their own across the call: the
// return must give each caller exactly its own back. Also the lean entries' edges: the arguments
// object made at the call for 0 to 9 arguments (in and out of a loop, nested), arity mismatches,
// this memos of sloppy and strict callees, and recursion that reaches the context limit.
function attempt(label, f) {
  try { print(label, String(f())); } catch (e) { print(label, e.name); }
}
function* pairs(a) { for (var i = 0; i < a.length; i++) yield a[i]; }
function firstOver(list, n) {
  for (var x of list) if (x > n) return x;
  return -1;
}
function throwInside(list) {
  for (var x of list) if (x === 2) throw new RangeError('two');
  return 'none';
}
var out = [];
for (var a of [1, 2, 3]) {
  for (var b of pairs([4, 5, 6])) {
    out.push(a + ':' + b + '=' + firstOver([b, b + 1, b + 2], b));
    try { throwInside([1, a, 3]); } catch (e) { out.push(e.name + a); }
  }
}
print('iterators kept', out.join());
var o = { n: 1, bump: function () { this.n += 1; return this.n; } };
function compound(k) {
  o.n += k;
  o.n += o.bump() * 2;
  return o.n;
}
out = [];
for (var i = 0; i < 4; i++) {
  o.n += compound(i);
  out.push(o.n);
}
print('references kept', out.join());
function guarded(k) {
  try {
    if (k % 2) throw new Error('odd' + k);
    return 'even' + k;
  } finally {
    out.push('f' + k);
  }
}
out = [];
for (var j = 0; j < 4; j++) {
  try { out.push(guarded(j)); } catch (e) { out.push(e.message); }
}
print('handlers kept', out.join());
function* nestedYields(list) {
  for (var x of list) {
    try {
      for (var y of [x, x * 10]) yield x + '.' + y;
    } finally {
      log.push('closed' + x);
    }
  }
}
var log = [];
function drain() {
  var got = [];
  for (var outer of ['a', 'b']) {
    for (var v of nestedYields([1, 2])) {
      got.push(outer + v);
      if (v === '2.2') break;
    }
  }
  return got.join();
}
print('generator lists', drain(), log.join());
function rest(first, ...others) { return first + '|' + others.join('/'); }
function defaults(p = 1, q = p + 1) { return p + q; }
function listCaller() {
  var parts = [];
  for (var k = 0; k < 3; k++) parts.push(rest(k, k + 1, k + 2), defaults(k), defaults());
  return parts.join();
}
print('argument lists', listCaller(), rest.apply(null, [7, 8, 9]));
function count() { return arguments.length + ':' + Array.prototype.join.call(arguments, '-'); }
function sumAll() {
  var s = 0;
  for (var i = 0; i < arguments.length; i++) s += arguments[i];
  return s;
}
out = [];
out.push(count(), count(1), count(1, 2), count(1, 2, 3, 4, 5, 6, 7, 8, 9));
for (var m = 0; m < 3; m++) out.push(sumAll(m, m, sumAll(m, 1, 2, 3), sumAll()));
print('arguments objects', out.join());
function nestedArgs() {
  var inner = function () { return arguments.length; };
  return arguments.length + inner(1, 2, 3) + inner() + sumAll.apply(null, arguments);
}
print('nested arguments', nestedArgs(10, 20), nestedArgs());
function two(x, y) { return String(x) + String(y); }
print('arity', two(), two(1), two(1, 2), two(1, 2, 3));
function sloppyThis() { return typeof this; }
function strictThis() { 'use strict'; return this === undefined ? 'undefined' : typeof this; }
var holder = { s: sloppyThis, t: strictThis };
print('this memos', sloppyThis(), strictThis(), holder.s(), holder.t(), sloppyThis.call(5), strictThis.call(5));
function deep(n) { return n === 0 ? 0 : 1 + deep(n - 1); }
attempt('deep 3000', function () { return deep(3000); });
attempt('too deep', function () { return deep(100000); });
attempt('after', function () { return deep(10) + count(1, 2); });
