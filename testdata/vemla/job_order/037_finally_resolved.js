Promise.resolve(1).finally(() => print('fin')).then(v => print('v', v));
