// The default sort order keyed by each text's first eight bytes: texts that differ only past the
// eighth byte, texts that are prefixes of others, NUL units (a zero byte, like the key's padding),
// ASCII texts beside non-ASCII ones that share their first bytes (accents, lone surrogates, astral
// pairs against U+E000-U+FFFF, where byte order and UTF-16 order differ), numbers of equal
// texts (stability), undefined and holes, on generated arrays.
var seed = 4242;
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
    } else {
      out.push(typeof v + ':' + String(v));
    }
  }
  return '[' + out.join(',') + ']';
}
var stems = ['', 'a', 'ab', 'abcdefg', 'abcdefgh', 'abcdefghi', 'abcdefghij', 'abcdefgh\0', 'a\0', 'a\0\0', '\0', '\0a',
             'abcdefg\u00e9', 'abcdefgh\u00e9', 'abc\uD800', 'abc\uDC00', 'abc\uD83D\uDE00', 'abc\uE000', 'abc\uFFFF',
             '\u00e9', '\u00e9a', 'zzzzzzzzz', 'zzzzzzzz', 'zzzzzzzzy', '12345678', '123456789', '1234567'];
var tails = ['', 'x', 'y', '\0', '\u0100', '1'];
function item() {
  var r = rnd(20);
  if (r === 0) return undefined;
  if (r === 1) return rnd(1000000);
  if (r === 2) return -rnd(1000) / 8;
  if (r === 3) return true;
  if (r === 4) return null;
  return stems[rnd(stems.length)] + tails[rnd(tails.length)];
}
for (var t = 0; t < 30; t++) {
  var n = 1 + rnd(t < 10 ? 20 : 200);
  var a = [];
  for (var i = 0; i < n; i++) {
    if (rnd(12) === 0) { a.length++; continue; }
    a.push(item());
  }
  print(show(a.slice().sort()));
  print(show(a.toSorted()));
}
// Equal texts keep their order: numbers and their strings, tagged by position.
var tagged = [];
for (var k = 0; k < 300; k++) {
  var v = rnd(40);
  tagged.push(k % 2 ? String(v) : v);
}
var sortedTexts = tagged.slice().sort();
print(show(sortedTexts));
// Numbers as texts: a long run with many equal keys.
var nums = [];
for (var m = 0; m < 2000; m++) nums.push(rnd(3000) - 1500);
print(show(nums.sort()));
