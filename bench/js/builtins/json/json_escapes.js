// JSON.parse and JSON.stringify of ~1 MiB of strings full of escapes (ES5): quotes, backslashes,
// control characters and \u escapes. 10 rounds.
var parts = [];
for (var i = 0; i < 19000; i++) {
  parts.push('line "' + i + '"\n\ttab\\back\u0001\u001f caf\u00e9 \u2028 end');
}
var text = JSON.stringify(parts);
var n = 0;
for (var r = 0; r < 10; r++) {
  var v = JSON.parse(text);
  n += JSON.stringify(v).length + v.length;
}
n;
