new Promise((res, rej) => { res(1); res(2); rej(3); }).then(v => print('v', v), e => print('e', e));
