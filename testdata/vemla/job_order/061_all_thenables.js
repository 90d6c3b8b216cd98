Promise.all([{ then(r) { print('t1'); r('a'); } }, { then(r) { print('t2'); r('b'); } }]).then(v => print(v.join()));
