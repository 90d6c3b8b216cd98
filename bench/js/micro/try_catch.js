// try/catch in a loop, one throw in four from a called function (ES5).
function check(i) { if ((i & 3) === 0) throw i; return i; }
var s = 0, caught = 0;
for (var i = 0; i < 400000; i++) {
  try { s = (s + check(i)) | 0; } catch (e) { caught++; }
}
s + caught;
