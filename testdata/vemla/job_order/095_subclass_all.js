class P extends Promise {} P.all([1]).then(v => print('v', v.join()));
