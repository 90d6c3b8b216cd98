// Map.prototype.get and has (ES2015): 10^6 lookups, half of them hits, over 1,000 string keys.
var m = new Map();
var keys = [];
for (var i = 0; i < 1000; i++) {
  keys.push('key' + i);
  m.set('key' + i, i);
}
var s = 0;
for (var j = 0; j < 1000000; j++) {
  var k = keys[j % 1000];
  if (j & 1) s = (s + m.get(k)) | 0;
  else if (m.has(k + 'x')) s++;
}
s;
