async function f() { return Promise.resolve('r'); }
f().then(v => print('v', v));
Promise.resolve().then(() => print('t1')).then(() => print('t2')).then(() => print('t3')).then(() => print('t4'));
