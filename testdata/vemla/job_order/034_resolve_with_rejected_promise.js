new Promise(r => r(Promise.reject('no'))).catch(e => print('caught', e));
Promise.resolve().then(() => print('t1')).then(() => print('t2')).then(() => print('t3'));
