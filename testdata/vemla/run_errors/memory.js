const kept = [];
for (;;) kept.push([1, 2, 3]);
