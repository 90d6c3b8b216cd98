Promise.allSettled([1]).then(() => print('settled'));
Promise.resolve().then(() => print('t1')).then(() => print('t2')).then(() => print('t3'));
