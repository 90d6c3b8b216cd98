for (const v of new Set(['x', 'y'])) Promise.resolve(v).then(z => print(z));
print('sync');
