// split by a pattern over 1 MiB of ASCII and of mixed-script text (ES5), 5 times.
var a = 'The quick brown fox jumps over the lazy dog. ';
while (a.length < 1048576) a += a;
var u = 'Stra\u00dfe \u0395\u039b\u039b\u0391\u03a3 \u00e9t\u00e9 fox na\u00efve. ';
while (u.length < 1048576) u += u;
var n = 0;
for (var r = 0; r < 5; r++) {
  n += a.split(/\s+/).length + u.split(/[ .]+/).length;
}
n;
