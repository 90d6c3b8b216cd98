Promise.resolve().then(() => { throw new TypeError('t'); }).catch(e => print(e.name, e.message));
Promise.resolve().then(() => print('other'));
