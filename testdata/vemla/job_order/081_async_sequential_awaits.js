async function f(n) { for (var i = 0; i < 3; i++) { await null; print(n, i); } }
f('a'); f('b');
