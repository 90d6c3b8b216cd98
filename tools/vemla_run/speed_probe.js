// A fixed mix of the work the differential scripts do (calls, property reads and writes, array
// methods, string building, regexp replaces), run by the runners to measure the build's speed.
function Point(x, y) { this.x = x; this.y = y; }
Point.prototype.norm = function () { return this.x * this.x + this.y * this.y; };
var sum = 0;
for (var i = 0; i < 240000; i++) sum = (sum + new Point(i, i & 7).norm()) | 0;
var list = [];
for (var i = 0; i < 80000; i++) list.push(i % 97);
sum = (sum + list.map(function (v) { return v * 3; }).filter(function (v) { return v & 1; }).reduce(function (a, b) { return a + b; }, 0)) | 0;
var text = "";
for (var i = 0; i < 80000; i++) text += String.fromCharCode(97 + (i % 26));
var replaced = text.replace(/[aeiou]/g, function (c) { return c.toUpperCase(); }).replace(/(x)(y)/g, "$2$1");
var words = {};
text.split("q").forEach(function (w, i) { words["w" + (i % 50)] = w.length; });
print(sum, replaced.length, replaced.slice(0, 30), Object.keys(words).length);
