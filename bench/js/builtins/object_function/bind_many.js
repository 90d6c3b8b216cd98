// Function.prototype.bind itself (ES5): a new bound function per iteration, name and length read.
function target(a, b, c) { return a; }
var n = 0;
for (var i = 0; i < 200000; i++) {
  var f = target.bind(null, i);
  n += f.length + f.name.length;
}
n;
