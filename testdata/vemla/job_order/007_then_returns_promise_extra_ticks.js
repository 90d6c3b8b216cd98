var p = Promise.resolve();
p.then(() => { print('a1'); return Promise.resolve('r'); }).then(v => print('a2', v));
p.then(() => print('b1')).then(() => print('b2')).then(() => print('b3')).then(() => print('b4'));
