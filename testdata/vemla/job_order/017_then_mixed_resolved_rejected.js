Promise.reject('r').catch(e => print('c', e));
Promise.resolve('s').then(v => print('t', v));
