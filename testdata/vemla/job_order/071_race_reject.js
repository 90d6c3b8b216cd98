Promise.race([Promise.reject('r'), 1]).catch(e => print('e', e));
