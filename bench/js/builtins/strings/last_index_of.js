// lastIndexOf over 1 MiB of ASCII and of non-ASCII text (ES5): an early needle, a missing one and a
// one-character needle before moving positions; 40 rounds.
var a = 'the quick brown fox jumps over the lazy dog ';
while (a.length < 1048576) a += a;
a = 'needle in the haystack' + a;
var u = 'd\u00e9j\u00e0 vu \u4e2d\u6587 \u00fcber ';
while (u.length < 1048576) u += u;
u = 'needle \u00e9t\u00e9' + u;
var n = 0;
for (var r = 0; r < 40; r++) {
  n += a.lastIndexOf('needle in') + a.lastIndexOf('missing word') + a.lastIndexOf('q', a.length - r * 1000);
  n += u.lastIndexOf('needle \u00e9') + u.lastIndexOf('missing \u00e9') + u.lastIndexOf('\u4e2d', u.length - r * 1000);
}
n;
