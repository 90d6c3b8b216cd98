// matchAll over 1 MiB of ASCII and of mixed-script text, 3 times: the ES5 exec loop.
var a = 'The quick brown fox jumps over the lazy dog. ';
while (a.length < 1048576) a += a;
var u = 'Stra\u00dfe \u0395\u039b\u039b\u0391\u03a3 \u00e9t\u00e9 fox na\u00efve. ';
while (u.length < 1048576) u += u;
var n = 0, m, re, k;
for (var r = 0; r < 3; r++) {
  re = /(\w)o(\w)/g;
  while ((m = re.exec(a)) !== null) n += m.index & 1;
  re = /\u00e9(t)/g;
  while ((k = re.exec(u)) !== null) n += k[1].length;
}
n;
