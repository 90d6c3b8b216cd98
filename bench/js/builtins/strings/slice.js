// slice and substring over 1 MiB of ASCII and of non-ASCII text (ES5), 2 * 10^5 times each.
var a = 'abcdefghijklmnop';
while (a.length < 1048576) a += a;
var u = 'ab\u00e9\u4e2dcd\u00fcx';
while (u.length < 1048576) u += u;
var n = 0;
for (var r = 0; r < 200000; r++) {
  var k = (r * 4099) % 1000000;
  n += a.slice(k, k + 40).length + u.slice(k, k + 40).length + a.substring(k + 50, k).length + u.substring(k, k + 9).length;
}
n;
