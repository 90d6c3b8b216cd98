async function f() { await Promise.resolve(); print('after await promise'); }
f();
Promise.resolve().then(() => print('t1')).then(() => print('t2')).then(() => print('t3'));
