// Function.prototype.toString of script and built-in functions (ES5).
function sample(a, b) { return a + b; }
var total = 0;
for (var i = 0; i < 200000; i++) {
  total += sample.toString().length;
  total += Object.keys.toString().length;
}
total;
