Promise.resolve(3).finally(5).then(v => print('v', v));
