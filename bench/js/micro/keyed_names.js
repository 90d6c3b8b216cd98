// Reads and writes by a key held in a variable over a table of names that no dotted access
// uses (a symbol table, an interpreter's globals): 10^6 reads and 10^5 writes (ES5).
var table = {};
var names = ['car', 'cdr', 'cons', 'fib', 'tak', 'map', 'filter', 'fold', 'adder', 'compose', 'nil', 'x-y'];
for (var k = 0; k < names.length; k++) table[names[k]] = k;
var s = 0;
for (var i = 0; i < 100000; i++) {
  for (var j = 0; j < 10; j++) s += table[names[(i + j) % names.length]];
  table[names[i % names.length]] = i % 7;
}
s;
