// charCodeAt, charAt, slice and substring over every form of string text: inline texts, heap
// texts of ASCII and of other code points, texts built by += (read while their buffer still
// grows and after), texts with surrogate pairs and lone surrogates. Each is read at positions
// inside, at and past both ends, with arguments of other types, and with extra arguments.
function codes(s, positions) {
  var out = [];
  for (var i = 0; i < positions.length; i++) {
    var p = positions[i];
    out.push(String(s.charCodeAt(p)) + '/' + escape(s.charAt(p)));
  }
  return out.join(' ');
}
function walk(s) {
  var h = 0;
  for (var i = 0; i < s.length; i++) h = (h * 31 + s.charCodeAt(i)) | 0;
  var back = 0;
  for (var j = s.length - 1; j >= 0; j -= 3) back = (back * 17 + s.charAt(j).charCodeAt(0)) | 0;
  return s.length + ':' + h + ':' + back;
}
var built = '';
for (var k = 0; k < 300; k++) built += 'ab' + (k % 10);
var builtWide = '';
for (var k2 = 0; k2 < 200; k2++) builtWide += (k2 % 3 ? '\u00e9x' : '\u4e2d') + (k2 % 7 ? '' : '\ud83d\ude00');
var texts = {
  empty: '',
  inline: 'abc',
  inlineWide: '\u00e9\u00fc',
  inlinePair: '\ud83d\ude00',
  heapAscii: 'Lorem ipsum dolor sit amet',
  heapWide: 'Gr\u00fc\u00dfe aus K\u00f6ln \u4e2d\u6587',
  heapPairs: 'a\ud83d\ude00b\ud83d\ude01c\u00e9\ud800d\udc00e',
  lone: '\udc00\ud800\ud800',
  built: built,
  builtWide: builtWide,
  joined: 'x'.repeat(40) + '\u00e9'.repeat(20)
};
var names = Object.keys(texts);
var positions = [-1, 0, 1, 2, 3, 5, 7, 8, 9, 15, 16, 17, 100, 899, 900, 901, 2147483647, -2147483648];
for (var n = 0; n < names.length; n++) {
  var s = texts[names[n]];
  print(names[n] + ' ' + walk(s));
  print('  ' + codes(s, positions.concat([s.length - 2, s.length - 1, s.length, s.length + 1])));
}
// Positions of other types convert as ToIntegerOrInfinity; an extra argument is never read.
var odd = [1.5, -0.5, '2', NaN, undefined, null, true, 1e21, -Infinity, { valueOf: function () { return 3; } }];
var w = texts.heapWide;
print(odd.map(function (p) { return String(w.charCodeAt(p)) + escape(w.charAt(p)); }).join(' '));
var trap = { valueOf: function () { throw new Error('never read'); } };
print(w.charCodeAt(2, trap), escape(w.charAt(2, trap)), w.charCodeAt(), escape(w.charAt()));
// Ranges: in order, reversed, past the ends, negative, undefined ends, ends inside a pair.
var ranges = [[0, 3], [2, 9], [9, 2], [-4, undefined], [-4, -1], [5, 5], [0, 1000000], [-1000000, 4],
              [1, 2], [2, 3], [1, 3], [3, 100], [7, 40], [40, 7], [8, 16], [0, undefined], [100, 200]];
for (var m = 0; m < names.length; m++) {
  var t = texts[names[m]], parts = [];
  for (var r = 0; r < ranges.length; r++) {
    var a = ranges[r][0], b = ranges[r][1];
    var sl = t.slice(a, b), sb = t.substring(a, b);
    parts.push(escape(sl).length + ',' + sl.length + ',' + walk(sl).split(':')[1] + ';' + sb.length + ',' + walk(sb).split(':')[1]);
  }
  print(names[m] + ' ' + parts.join(' '));
}
// Equal slices of different sources are the same string (as keys and under ===).
var key = {};
key[texts.built.slice(3, 12)] = 1;
key[texts.built.substring(33, 42)] = 2;
print(Object.keys(key).join('|'), texts.built.slice(3, 12) === 'ab1ab2ab3', texts.joined.slice(38, 42) === 'xx\u00e9\u00e9');
// A built text read while it still grows, then grown again: the older text keeps its units.
var g = 'start:';
var older = [];
for (var q = 0; q < 50; q++) {
  g += String.fromCharCode(65 + (q % 26)) + (q % 5 ? '' : '\u00e9');
  if (q % 10 === 0) older.push(g);
  if (q % 7 === 0) print(q, g.length, g.charCodeAt(g.length - 1), escape(g.charAt(q)), g.slice(-3).length, escape(g.substring(4, 9)));
}
print(older.map(function (o) { return walk(o) + '@' + o.charCodeAt(o.length - 1); }).join(' '));
// A wrapper, a number and a boolean receiver take the full call and agree.
print(new String('abc\u00e9').charCodeAt(3), String.prototype.charAt.call(12345, 2), String.prototype.slice.call(true, 1, 3));
try { String.prototype.charCodeAt.call(null, 0); } catch (e) { print(e instanceof TypeError); }
try { String.prototype.slice.call(undefined, 0); } catch (e) { print(e instanceof TypeError); }
