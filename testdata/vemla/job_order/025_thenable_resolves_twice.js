Promise.resolve({ then(r, j) { r(1); r(2); j(3); } }).then(v => print('v', v), e => print('e', e));
