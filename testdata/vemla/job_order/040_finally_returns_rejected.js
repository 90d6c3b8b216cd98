Promise.resolve(1).finally(() => Promise.reject('fr')).catch(e => print('e', e));
