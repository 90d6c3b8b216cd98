// Array.prototype.sort and toSorted on generated arrays: default order (UTF-16 code units, so lone
// surrogates and astral pairs sort by their units; numbers by their texts), numeric comparators,
// stability of equal keys, holes and undefined moved to the end, toSorted turning holes into
// undefined. Every comparator is consistent, so every stable sort gives the same answer.
var seed = 12345;
function rnd(n) { seed = (seed * 1103515245 + 12345) % 2147483648; return Math.floor(seed / 65536) % n; }
function show(a) {
  var out = [];
  for (var i = 0; i < a.length; i++) {
    if (!(i in a)) { out.push('_'); continue; }
    var v = a[i];
    if (typeof v === 'string') {
      var s = '';
      for (var j = 0; j < v.length; j++) {
        var c = v.charCodeAt(j);
        s += c >= 32 && c < 127 ? v[j] : '\\u' + c.toString(16);
      }
      out.push('"' + s + '"');
    } else if (typeof v === 'object' && v !== null) {
      out.push('{' + v.k + ':' + v.i + '}');
    } else {
      out.push(String(v));
    }
  }
  return '[' + out.join(',') + ']';
}
var texts = ['a', 'b', 'B', 'aa', '', '\uD800', '\uDC00', '\uD83D\uDE00', '\uFFFF', '\u00E9', '10', '9', '1', 'a\uD800'];
var numbers = [0, -0, 1, -1, 2, 10, 9, 100, 0.5, -0.5, 1e21, 1e-7, NaN, Infinity, -Infinity, 3];
function pick(list) { return list[rnd(list.length)]; }
// NaN after every number, so the order is total.
function numeric(a, b) {
  if (a !== a) return b !== b ? 0 : 1;
  if (b !== b) return -1;
  return a < b ? -1 : a > b ? 1 : 0;
}
for (var round = 0; round < 40; round++) {
  var n = rnd(24);
  var s = [], x = [], o = [], h = [];
  for (var i = 0; i < n; i++) {
    s.push(pick(texts));
    x.push(pick(numbers));
    o.push({k: rnd(4), i: i});
    var r = rnd(5);
    if (r === 0) h.length++; else if (r === 1) h.push(undefined); else h.push(pick(texts));
  }
  print('texts', show(s.slice().sort()));
  print('numbers as texts', show(x.slice().sort()));
  print('numbers', show(x.slice().sort(numeric)));
  print('stable', show(o.slice().sort(function (a, b) { return a.k - b.k; })));
  print('stable descending', show(o.toSorted(function (a, b) { return b.k - a.k; })));
  print('holes', show(h.slice().sort()), h.length);
  print('toSorted holes', show(h.toSorted()));
}
