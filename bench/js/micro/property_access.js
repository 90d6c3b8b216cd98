// Reads and writes of one named property on one object (one shape).
Math.counter = 0;
for (var i = 0; i < 1000000; i++) Math.counter = Math.counter + 1;
Math.counter;
