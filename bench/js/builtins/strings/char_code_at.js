// charCodeAt and charAt loops over 64 KiB of ASCII and of non-ASCII text (ES5), 20 passes.
var a = 'Lorem ipsum dolor sit amet, consectetur adipiscing elit. ';
while (a.length < 65536) a += a;
var u = 'Gr\u00fc\u00dfe aus K\u00f6ln \u4e2d\u6587 ';
while (u.length < 65536) u += u;
var h = 0;
for (var r = 0; r < 20; r++) {
  for (var i = 0; i < a.length; i++) h = (h * 31 + a.charCodeAt(i)) | 0;
  for (var j = 0; j < u.length; j++) h = (h * 31 + u.charCodeAt(j)) | 0;
  for (var k = 0; k < 4096; k++) h = (h + u.charAt(k * 7).length) | 0;
}
h;
