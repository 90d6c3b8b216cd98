async function f() { print(await 1, await 'two', await null, await undefined); }
f();
