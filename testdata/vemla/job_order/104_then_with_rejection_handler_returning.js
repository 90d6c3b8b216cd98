Promise.reject('e').then(null, e => 'recovered ' + e).then(v => print(v));
