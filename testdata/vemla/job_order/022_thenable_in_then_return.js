Promise.resolve().then(() => ({ then(r) { print('thenable then'); r('x'); } })).then(v => print('v', v));
Promise.resolve().then(() => print('b1')).then(() => print('b2')).then(() => print('b3'));
