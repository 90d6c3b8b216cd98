// Accessors and valueOf called by the engine itself (ES5): getter and setter reads and writes,
// ToPrimitive calling valueOf and toString.
var o = {};
var store = 0;
Object.defineProperty(o, 'v', {
  get: function () { return store; },
  set: function (x) { store = x; }
});
var n = { valueOf: function () { return 3; } };
var s = { toString: function () { return 'k'; } };
var sum = 0, text = '';
for (var i = 0; i < 400000; i++) {
  o.v = i;
  sum += o.v;
  sum += n * 2;
  if (i % 64 === 0) text = s + '';
}
sum + text.length;
