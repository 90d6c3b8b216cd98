Promise.allSettled([]).then(v => print('len', v.length));
