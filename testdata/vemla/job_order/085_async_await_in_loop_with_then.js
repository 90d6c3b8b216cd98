async function f() { for (let i = 0; i < 3; i++) { await Promise.resolve(i); print('await', i); } }
f();
var p = Promise.resolve(); for (let i = 0; i < 6; i++) p = p.then(() => print('tick', i));
