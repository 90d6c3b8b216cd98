Promise.resolve({ then() { throw new Error('te'); } }).catch(e => print('caught', e.message));
