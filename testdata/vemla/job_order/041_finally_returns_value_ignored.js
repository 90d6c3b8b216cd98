Promise.resolve(1).finally(() => 99).then(v => print('v', v));
