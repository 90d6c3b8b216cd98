var second = { then(r) { print('second then'); r('s'); } };
new Promise(res => res({ then(r) { r(second); throw new Error('after'); } })).then(v => print('v', v), e => print('e', e.message));
