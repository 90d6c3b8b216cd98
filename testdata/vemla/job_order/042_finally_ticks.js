Promise.resolve('f').finally(() => print('fin')).then(v => print('after fin', v));
Promise.resolve().then(() => print('t1')).then(() => print('t2')).then(() => print('t3')).then(() => print('t4'));
