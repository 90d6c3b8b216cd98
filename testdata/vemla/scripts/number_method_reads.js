// Properties read from Numbers (integers, doubles, NaN, -0) as %Number.prototype% and
// %Object.prototype% change between reads: replaced, deleted, getters (strict and sloppy this),
// properties only on %Object.prototype%, absent ones.
var out = [];
var values = [7, 2.5, NaN, -0, 1e21];
function reads() {
  var r = [];
  for (var k = 0; k < 2; k++) {
    for (var i = 0; i < values.length; i++) {
      var x = values[i];
      r.push(typeof x.toFixed === "function" ? x.toFixed(1) : String(x.toFixed), typeof x.hasOwnProperty, String(x.extra));
    }
  }
  return r.join(" ");
}
out.push(reads());
var toFixed = Number.prototype.toFixed;
Number.prototype.toFixed = function (d) { return "fixed" + d; };
out.push(reads());
delete Number.prototype.toFixed;
out.push(reads());
Number.prototype.toFixed = toFixed;
Object.prototype.extra = "from Object.prototype";
out.push(reads());
Number.prototype.extra = "from Number.prototype";
out.push(reads());
delete Number.prototype.extra;
delete Object.prototype.extra;
Object.defineProperty(Number.prototype, "extra", { get: function () { "use strict"; return typeof this; }, configurable: true });
out.push(reads());
Object.defineProperty(Number.prototype, "extra", { get: function () { return typeof this; }, configurable: true });
out.push(reads());
delete Number.prototype.extra;
out.push(reads());
out.forEach(function (line) { print(line); });
