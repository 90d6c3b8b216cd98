var p = Promise.resolve(0);
for (var i = 0; i < 10000; i++) p = p.then(v => v + 1);
p.then(v => print('end', v));
