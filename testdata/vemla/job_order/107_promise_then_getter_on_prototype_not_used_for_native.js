var p = Promise.resolve('n');
Promise.resolve().then(() => p).then(v => print('v', v));
