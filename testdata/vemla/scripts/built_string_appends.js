// Strings grown by += one short piece at a time, whose text extends a shared buffer in place: the
// results are read, keyed, compared and joined like the same texts made any other way. A table of
// builds (inline and heap pieces of every length, ASCII and not, lengths past every size the
// engine picks a form at), then each result used as a property key, a Map and Set key, compared
// with === against an equal text made by repeat and join, sliced, indexed, extended from both
// sides, forked (an older value appended to again), appended to itself, and lone surrogate halves
// joining across a seam.
function build(piece, count, from) {
  var s = from;
  for (var i = 0; i < count; i++) s += typeof piece === 'function' ? piece(i) : piece;
  return s;
}
function made(piece, count, from) {
  var parts = [from];
  for (var i = 0; i < count; i++) parts.push(typeof piece === 'function' ? piece(i) : piece);
  return parts.join('');
}
function sum(s) {
  var h = 0;
  for (var i = 0; i < s.length; i++) h = (h * 31 + s.charCodeAt(i)) | 0;
  return h;
}
var cases = [
  ['one byte', 'x', 300, ''],
  ['seven', 'abcdefg', 100, ''],
  ['eight (heap piece)', function (i) { return 'abcdefg' + (i & 1); }, 700, ''],
  ['numbers', function (i) { return i; }, 1200, 'n:'],
  ['past 4096', 'ab', 2100, 'z'],
  ['heap start', 'q', 40, 'a'.repeat(300)],
  ['two-byte piece', '\u00e9', 200, 'e'],
  ['astral piece', '\ud83d\ude00', 150, '>'],
  ['mixed', function (i) { return i % 3 ? 'k' + i : '\u00df'; }, 500, ''],
  ['long pieces', 'w'.repeat(300), 12, 'start'],
  ['heap pieces of every length', function (i) { return 'piece-' + i + '-' + 'm'.repeat(i % 250); }, 300, ''],
  ['255-byte piece', 'y'.repeat(255), 20, 's'],
  ['non-ASCII heap piece', 'a\u00e9\u4e2d' + 'b'.repeat(10), 300, ''],
  ['heap piece with a lone half', 'z\ud83dpadding', 100, 'w'],
];
var keyed = {}, map = new Map(), set = new Set();
for (var c = 0; c < cases.length; c++) {
  var name = cases[c][0], piece = cases[c][1], count = cases[c][2], from = cases[c][3];
  var s = build(piece, count, from), t = made(piece, count, from);
  keyed[s] = c;
  map.set(s, name);
  set.add(s);
  var mid = s.length >> 1;
  print(name, s.length, s === t, sum(s) === sum(t), keyed[t] === c, map.get(t) === name, set.has(t),
        s.slice(mid - 3, mid + 3) === t.slice(mid - 3, mid + 3), s[mid] === t[mid], s.charCodeAt(s.length - 1),
        s.indexOf(s.slice(-5)) === t.indexOf(t.slice(-5)), ('<' + s + '>').length, (s + s).length);
}
print(Object.keys(keyed).length, map.size, set.size, Object.keys(keyed).every(function (k, i) { return keyed[k] === i; }));
// Forks: an older value appended to again keeps both texts.
var base = build('ab', 200, '');
var keep = base;
var left = base + 'L', right = base + 'R', again = base + 'L';
print(keep.length, left === again, left.slice(-2), right.slice(-2), keep.slice(-2), left === right,
      keep === 'ab'.repeat(200), keyed[left] === undefined);
keep += 'K';
base += 'B';
print(keep.slice(-3), base.slice(-3), keep.length === base.length, keep === base, left.slice(-2));
// Extended from both sides, and appended to itself.
var both = build('m', 300, '');
for (var i = 0; i < 50; i++) both = '[' + both + ']';
print(both.length, both.slice(0, 3), both.slice(-3), both === '['.repeat(50) + 'm'.repeat(300) + ']'.repeat(50));
var twice = build('c', 280, '');
twice += twice;
twice += 'd';
print(twice.length, twice === 'c'.repeat(560) + 'd', twice.lastIndexOf('c'));
// Lone surrogate halves across the seam join into one pair; apart they stay two units.
var hi = build('h', 300, '') + '\ud83d';
var pair = hi + '\ude00';
var lone = hi + 'x';
print(pair.length, pair.codePointAt(300), pair === 'h'.repeat(300) + '\ud83d\ude00', lone.length,
      lone.charCodeAt(300), encodeURIComponent(pair.slice(-2)), (hi + '\ude00' + '\ud83d' + '\ude01').length);
var lo = '\ude00' + build('l', 300, '');
print(('\ud83d' + lo).length, ('\ud83d' + lo).codePointAt(0), ('\ud83d' + lo).slice(0, 2) === '\ud83d\ude00');
// Short joins of inline pieces ('item' + i) are the same strings across collections.
var names = [];
for (var r = 0; r < 3; r++) {
  var junk = [];
  for (var j = 0; j < 20000; j++) junk.push({ j: j, s: 'padding' + j });
  for (var k = 0; k < 12; k++) names.push('abcdefg' + k);
}
print(names.length, names[0] === names[12], names[11] === 'abcdefg11', names.indexOf('abcdefg7'),
      names.lastIndexOf('abcdefg' + 7), new Set(names).size, { abcdefg3: 1 }['abcdefg' + 3]);
