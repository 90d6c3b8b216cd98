// Number.prototype.toString with radix 16, 2 and 36 over integers and fractions, 10^5 times (ES5).
var n = 0;
for (var i = 0; i < 100000; i++) {
  var k = i * 2654435761 % 4294967296;
  n += k.toString(16).length + (k / 1024).toString(2).length + (i + 0.125).toString(36).length;
}
n;
