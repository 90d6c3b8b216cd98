// indexOf over 1 MiB of ASCII and of non-ASCII text (ES5): a late needle, a missing one and a
// one-character needle from moving starts; 40 rounds.
var a = 'the quick brown fox jumps over the lazy dog ';
while (a.length < 1048576) a += a;
a += 'needle in the haystack';
var u = 'd\u00e9j\u00e0 vu \u4e2d\u6587 \u00fcber ';
while (u.length < 1048576) u += u;
u += 'needle \u00e9t\u00e9';
var n = 0;
for (var r = 0; r < 40; r++) {
  n += a.indexOf('needle in') + a.indexOf('missing word') + a.indexOf('z', r * 1000);
  n += u.indexOf('needle \u00e9') + u.indexOf('missing \u00e9') + u.indexOf('\u6587', r * 1000);
}
n;
