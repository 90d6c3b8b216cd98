Promise.all([1, 2]).then(() => print('all'));
Promise.resolve().then(() => print('t1')).then(() => print('t2')).then(() => print('t3')).then(() => print('t4'));
