async function f() { await undefined; print('f1'); await undefined; print('f2'); }
f();
Promise.resolve().then(() => print('t1')).then(() => print('t2')).then(() => print('t3'));
