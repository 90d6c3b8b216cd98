// slice and substring of texts in each of their forms (short inline, a literal, a text grown by
// appends, ASCII and wide) at bounds around surrogate pairs and lone surrogates, with negative,
// swapped, equal, past-the-end, NaN, fractional, undefined and string bounds, in a loop so that
// the calls take the interpreter's direct path as well as the first general one.
var grownAscii = 'abcdefghijklmnop';
while (grownAscii.length < 200) grownAscii += grownAscii;
var grownWide = 'ab\u00e9\u4e2dcd\u00fcx';
while (grownWide.length < 200) grownWide += grownWide;
var paired = '';
for (var i = 0; i < 12; i++) paired += 'x\ud83d\ude00\u00e9' + '\ud800' + 'y' + '\udc00';
var texts = {
  short: 'ab\u00e9',
  literal: 'abcdefghijklmnopqrstuvwxyz0123456789',
  wideLiteral: 'a\ud83d\ude00b\u4e2d\ud800c\udc00d\u00e9\ud83d\ude01',
  grownAscii: grownAscii,
  grownWide: grownWide,
  paired: paired,
};
var bounds = [[0, 8], [1, 2], [2, 3], [1, 3], [2, 4], [3, 5], [4, 9], [5, 6], [6, 7], [9, 41], [40, 48],
              [-3, -1], [-2], [-1000, 3], [7, 2], [5, 5], [0, 0], [195, 300], [199, 205], [300, 400], [300],
              [NaN, 5], [2, NaN], [1.5, 9.9], [undefined, 4], ['3', '12'], [-0, 8], [Infinity], [-Infinity, 6],
              [2147483647, 2], [-2147483648, 3], [4294967296, 1]];
function show(s) { return s.length + ':' + escape(s); }
var names = Object.keys(texts);
for (var round = 0; round < 2; round++) {
  for (var t = 0; t < names.length; t++) {
    var s = texts[names[t]];
    var line = [];
    for (var b = 0; b < bounds.length; b++) {
      var x = bounds[b][0], y = bounds[b][1];
      var sl = bounds[b].length > 1 ? s.slice(x, y) : s.slice(x);
      var sb = bounds[b].length > 1 ? s.substring(x, y) : s.substring(x);
      if (round === 0) line.push(show(sl) + '/' + show(sb));
      else if (round === 1 && (sl !== texts[names[t]].slice.apply(s, bounds[b]) || sb.length !== sb.split('').length)) line.push('mismatch ' + b);
    }
    if (line.length) print(names[t], line.join(' '));
  }
}
// Cuts of grown texts in a loop: the results' lengths and texts, and cuts equal to literals.
var total = 0, same = 0;
for (var r = 0; r < 500; r++) {
  var k = (r * 37) % 190;
  total += grownAscii.slice(k, k + 9).length + grownWide.slice(k, k + 9).length + grownWide.substring(k + 9, k).length;
  if (grownWide.slice(k, k + 8) === grownWide.slice(k + 8, k + 16)) same++;
}
print(total, same, grownWide.slice(8, 16) === 'ab\u00e9\u4e2dcd\u00fcx', escape(paired.slice(1, 2)), escape(paired.substring(2, 1)));
