// Method calls on objects of one shape (ES5): this, a field read and a field write per call.
function Counter() { this.n = 0; }
Counter.prototype.add = function (k) { this.n = (this.n + k) | 0; return this; };
var c = new Counter();
for (var i = 0; i < 1000000; i++) c.add(i);
c.n;
