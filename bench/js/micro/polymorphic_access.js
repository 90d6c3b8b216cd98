// Reads and writes of one named property at one site over objects of eight shapes (ES5).
var objs = [];
for (var k = 0; k < 8; k++) {
  var o = {};
  for (var j = 0; j < k; j++) o['p' + j] = j;
  o.x = 0;
  objs.push(o);
}
var s = 0;
for (var i = 0; i < 1000000; i++) { var q = objs[i & 7]; q.x = q.x + 1; s = s + q.x; }
s;
