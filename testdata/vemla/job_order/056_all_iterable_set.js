Promise.all(new Set([1, 2, 2])).then(v => print(v.join()));
