var m = new Map([['a', Promise.resolve('A')], ['b', Promise.resolve('B')]]);
Promise.all(m.values()).then(v => print(v.join()));
