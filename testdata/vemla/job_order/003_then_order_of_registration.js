var p = Promise.resolve('x');
for (let i = 0; i < 5; i++) p.then(v => print(v, i));
