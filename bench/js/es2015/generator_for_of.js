// for-of over a generator of 1000 numbers, 1000 times (10^6 resumptions).
function* range(n) {
  for (var i = 0; i < n; i++) yield i;
}
var s = 0;
for (var r = 0; r < 1000; r++) {
  for (const x of range(1000)) s = (s + x) | 0;
}
s;
