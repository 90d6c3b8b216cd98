Promise.all([]).then(v => print('empty', v.length));
Promise.resolve().then(() => print('t1'));
