Promise.resolve({ then(r) { r('first'); throw new Error('ignored'); } }).then(v => print('v', v), e => print('e', e.message));
