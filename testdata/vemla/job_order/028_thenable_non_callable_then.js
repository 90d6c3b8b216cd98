Promise.resolve({ then: 5, x: 1 }).then(v => print('x', v.x));
