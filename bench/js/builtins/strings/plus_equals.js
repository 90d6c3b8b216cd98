// Building a 1 MiB string with += one short piece at a time (ES5), then reading its length and last
// character; 4 times.
var n = 0;
for (var r = 0; r < 4; r++) {
  var s = '';
  for (var i = 0; i < 131072; i++) s += 'abcdefg' + (i & 1);
  n += s.length + s.charCodeAt(s.length - 1);
}
n;
