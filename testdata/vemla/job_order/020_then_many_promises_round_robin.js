for (let i = 0; i < 3; i++) Promise.resolve(i).then(v => { print('a', v); return v; }).then(v => print('b', v));
