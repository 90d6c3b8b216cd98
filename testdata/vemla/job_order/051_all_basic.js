Promise.all([1, Promise.resolve(2), 3]).then(v => print(v.join()));
