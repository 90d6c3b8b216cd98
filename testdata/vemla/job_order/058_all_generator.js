function* g() { yield 1; print('gen'); yield Promise.resolve(2); }
Promise.all(g()).then(v => print(v.join()));
print('sync');
