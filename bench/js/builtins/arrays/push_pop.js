// Array.prototype.push and pop (ES5): 10^6 appends, then 10^6 removals.
var a = [];
for (var i = 0; i < 1000000; i++) a.push(i);
var s = 0;
while (a.length) s = (s + a.pop()) | 0;
s;
