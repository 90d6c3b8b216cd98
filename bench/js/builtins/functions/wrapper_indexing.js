// Indexing and length of String wrapper objects and primitive strings (ES5), and methods on
// booleans through their wrappers' prototypes, and Boolean wrappers made by Object.
var w = Object('hello, wrapper');
var s = 'hello, primitive';
var sum = 0;
for (var i = 0; i < 300000; i++) {
  var k = i % 14;
  if (w[k] === 'l') sum++;
  if (s[k] === 'l') sum++;
  sum += w.length;
  if (true.toString().length === 4) sum++;
  if (Object(i & 1 ? true : false) instanceof Boolean) sum++;
}
sum;
