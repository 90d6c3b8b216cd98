// Cuts made by slice and substring are the same strings as equal texts made any other way: as
// property keys, under ===, as Map and Set keys, in switch, and as the names of globals. The cuts
// come from ASCII and wider texts at 7 and 8 bytes and around, with negative and swapped bounds,
// surrogate pairs split at either end, and loops that cut the same texts many times over and
// texts alike at both ends but not in the middle.
var ascii = 'abcdefghijklmnopqrstuvwxyz0123456789';
var wide = 'ab\u00e9\u4e2dcd\u00fcx\ud83d\ude00yz-\u00e9\u00e9\u00e9-tail';
var big = '';
while (big.length < 5000) big += ascii;
var bounds = [[0, 7], [0, 8], [1, 9], [-8, -1], [-8], [5, 2], [3, 3], [0], [-100, 100], [10, -3], [8, 10], [9, 14], [2, 9], [7, 9]];
function show(s) { return s.length + ':' + escape(s); }
bounds.forEach(function (b) {
  print(b.join(','), show(ascii.slice(b[0], b[1])), show(wide.slice(b[0], b[1])), show(wide.substring(b[0], b[1])),
        show(big.slice(b[0] - 40, b[1])));
});
// Keys and identities.
var o = {};
var keyA = ascii.slice(2, 12), keyB = big.slice(2 + 36 * 50, 12 + 36 * 50), keyW = wide.slice(1, 9);
o[keyA] = 1;
o[keyW] = 2;
o['cdefghijkl'] += 10;
o[keyB] += 100;
print(Object.keys(o).map(escape).join('|'), o.cdefghijkl, keyA === keyB, keyA === 'cdefghijkl', keyW === 'b\u00e9\u4e2dcd\u00fcx\ud83d');
print(o.hasOwnProperty(wide.substring(9, 1)), keyA in o, delete o[big.substring(36 * 3 + 2, 36 * 3 + 12)], Object.keys(o).length);
var m = new Map();
var set = new Set();
for (var i = 0; i < 2000; i++) {
  var k = (i * 37) % 4000;
  var cut = big.slice(k, k + 20);
  m.set(cut, (m.get(cut) || 0) + 1);
  set.add(big.substring(k + 30, k));
}
print(m.size, set.size, m.get('abcdefghijklmnopqrst'), set.has(ascii.substring(0, 30)));
function kind(s) {
  switch (s) {
    case 'ghijklmnop': return 'g';
    case 'b\u00e9\u4e2dcd\u00fcx': return 'w';
    default: return '-';
  }
}
print(kind(ascii.slice(6, 16)), kind(big.slice(36 * 9 + 6, 36 * 9 + 16)), kind(wide.slice(1, 8)), kind(wide.slice(1, 9)));
// Texts alike at both ends and in length, not in the middle.
var alike = [];
for (var j = 0; j < 6; j++) alike.push('head-of-' + String.fromCharCode(65 + j) + String.fromCharCode(97 + j) + '-tail-end');
var joined = alike.join('|');
var seen = {};
for (var r = 0; r < 300; r++) {
  var n = r % 6;
  var c = joined.slice(n * 20, n * 20 + 19);
  seen[c] = (seen[c] || 0) + 1;
  if (c !== alike[n]) print('wrong cut', r, c);
}
print(Object.keys(seen).join(' '), Object.keys(seen).map(function (x) { return seen[x]; }).join(','));
// A cut as the name of a global binding.
var name = ascii.slice(0, 11).toUpperCase().slice(3) + 'x';
this[name] = 'global through a cut';
print(name, typeof DEFGHIJKx, DEFGHIJKx);
