Promise.resolve(1).then(v => print('a', v));
print('sync');
