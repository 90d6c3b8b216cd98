// The Function constructor: a dynamic function compiled and called per iteration (ES5).
var s = 0;
for (var i = 0; i < 20000; i++) {
  var f = new Function('a', 'b', 'return a * b + ' + (i % 7));
  s = (s + f(i, 2)) | 0;
}
s;
