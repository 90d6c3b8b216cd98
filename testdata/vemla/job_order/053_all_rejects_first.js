Promise.all([Promise.resolve(1), Promise.reject('r1'), Promise.reject('r2')]).catch(e => print('e', e));
