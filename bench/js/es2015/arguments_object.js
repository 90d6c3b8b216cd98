// Functions reading the arguments object.
function total() {
  var s = 0;
  for (var i = 0; i < arguments.length; i++) s += arguments[i];
  return s;
}
var s = 0;
for (var i = 0; i < 200000; i++) s = (s + total(i, 1, 2, 3)) | 0;
s;
