Promise.all(new Map([[1, 'a'], [2, 'b']]).values()).then(v => print(v.join()));
