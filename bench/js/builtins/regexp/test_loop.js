// test and exec in a loop over the lines of 1 MiB of ASCII and of mixed-script text (ES5).
var a = 'The quick brown fox jumps over the lazy dog. ';
while (a.length < 1048576) a += a;
var u = 'Stra\u00dfe \u0395\u039b\u039b\u0391\u03a3 \u00e9t\u00e9 fox na\u00efve. ';
while (u.length < 1048576) u += u;
var words = a.split(' '), uwords = u.split(' ');
var re = /^[a-z]+$/, ure = /^\S+$/, n = 0;
for (var r = 0; r < 3; r++) {
  for (var i = 0; i < words.length; i++) if (re.test(words[i])) n++;
  for (var j = 0; j < uwords.length; j++) if (ure.test(uwords[j])) n++;
}
var g = /o(\w)/g, m;
while ((m = g.exec(a)) !== null) n += m[1].length;
n;
