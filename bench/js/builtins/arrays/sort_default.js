// Array.prototype.sort in the default order (ES5): 10^5 numbers compared as strings.
var a = [];
var x = 12345;
for (var i = 0; i < 100000; i++) { x = (x * 1103515245 + 12345) & 0x7fffffff; a.push(x % 100000); }
a.sort();
a[0] + a[a.length - 1];
