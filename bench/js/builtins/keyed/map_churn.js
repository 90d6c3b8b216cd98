// Map as a queue (ES2015): 10^6 appends at the back and deletes at the front over 16 live keys,
// then the size (the entry vectors are closed up by the collections the churn triggers).
var m = new Map();
for (var i = 0; i < 1000000; i++) {
  m.set(i, i);
  m.delete(i - 16);
}
m.size;
