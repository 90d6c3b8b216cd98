var resolve, reject; var promise = new Promise((a, b) => { resolve = a; reject = b; });
promise.then(v => print('v', v));
resolve('wr'); reject('ignored');
