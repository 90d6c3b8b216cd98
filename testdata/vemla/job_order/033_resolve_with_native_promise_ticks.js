var a = Promise.resolve('A');
new Promise(r => r(a)).then(v => print('adopted', v));
Promise.resolve().then(() => print('t1')).then(() => print('t2')).then(() => print('t3'));
