Promise.resolve(1).finally(() => { throw 'f'; }).catch(e => print('e', e));
