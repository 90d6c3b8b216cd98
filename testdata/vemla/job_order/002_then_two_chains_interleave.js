var p = Promise.resolve();
p.then(() => print('a1')).then(() => print('a2')).then(() => print('a3'));
p.then(() => print('b1')).then(() => print('b2')).then(() => print('b3'));
