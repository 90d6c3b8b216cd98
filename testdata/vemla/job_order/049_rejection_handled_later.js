var p = Promise.reject('late');
Promise.resolve().then(() => p.catch(e => print('caught', e)));
