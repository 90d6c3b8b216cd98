var t = { get then() { throw new Error('getter'); } };
Promise.resolve(t).catch(e => print('caught', e.message));
