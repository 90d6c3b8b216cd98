Promise.reject('x').catch(e => print('c', e)).then(v => print('after', v));
