// Set.prototype.add, has and delete (ES2015): 10^6 of each over a sliding window of 64 values.
var s = new Set();
var hits = 0;
for (var i = 0; i < 1000000; i++) {
  s.add(i);
  if (s.has(i - 32)) hits++;
  s.delete(i - 64);
}
hits + s.size;
