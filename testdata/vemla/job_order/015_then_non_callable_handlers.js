Promise.resolve(5).then(1, 2).then(v => print('v', v));
Promise.reject(6).then(1, 2).then(null, e => print('e', e));
