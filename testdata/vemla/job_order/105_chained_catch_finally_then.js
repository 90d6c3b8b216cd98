Promise.reject('x').catch(e => { print('catch', e); return 'y'; }).finally(() => print('finally')).then(v => print('then', v));
