Promise.reject(new Error('e')).then(() => print('no')).then(() => print('no2'), e => print('caught', e.message));
