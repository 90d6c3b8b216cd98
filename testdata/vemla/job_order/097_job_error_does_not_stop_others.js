Promise.resolve().then(() => { throw new Error('x'); }).then(() => print('skipped')).catch(e => print('caught late', e.message));
Promise.resolve().then(() => print('still runs'));
