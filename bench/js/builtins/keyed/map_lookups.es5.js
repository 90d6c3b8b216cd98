// The ES5 equivalent of map_lookups.js for duk and mujs: an object table with hasOwnProperty.
var m = {};
var keys = [];
for (var i = 0; i < 1000; i++) {
  keys.push('key' + i);
  m['key' + i] = i;
}
var s = 0;
for (var j = 0; j < 1000000; j++) {
  var k = keys[j % 1000];
  if (j & 1) s = (s + m[k]) | 0;
  else if (Object.prototype.hasOwnProperty.call(m, k + 'x')) s++;
}
s;
