// Function.prototype.call and apply in hot loops, and calls of bound functions (ES5).
function add(a, b) { return (this.base + a + b) | 0; }
var ctx = { base: 1 };
var args = [2, 3];
var bound = add.bind(ctx, 4);
var s = 0;
for (var i = 0; i < 300000; i++) {
  s = (s + add.call(ctx, i, 1)) | 0;
  s = (s + add.apply(ctx, args)) | 0;
  s = (s + bound(i)) | 0;
}
s;
