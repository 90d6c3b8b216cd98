var inner = Promise.resolve('in');
Promise.reject(inner).catch(e => print(e === inner));
