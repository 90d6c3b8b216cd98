// Reads and writes of global variables in a loop.
var g = 0, h = 1;
for (var i = 0; i < 1000000; i++) { g = g + h; h = g - h; }
g;
