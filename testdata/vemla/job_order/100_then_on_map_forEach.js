var log = [];
new Map([[1, 'a'], [2, 'b']]).forEach((v, k) => Promise.resolve(k).then(x => print('k', x, v)));
print('sync');
