// join of numbers and strings (ES5): 10^3-element arrays, 10^3 times.
var nums = [];
var words = [];
for (var i = 0; i < 1000; i++) { nums.push(i * 7); words.push('w' + i); }
var n = 0;
for (var r = 0; r < 1000; r++) n += nums.join(',').length + words.join('').length;
n;
