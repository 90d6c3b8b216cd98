async function f() { var v = await { then(r) { print('then'); r('tv'); } }; print('v', v); }
f();
Promise.resolve().then(() => print('t1')).then(() => print('t2')).then(() => print('t3'));
