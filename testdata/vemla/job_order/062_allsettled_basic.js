Promise.allSettled([1, Promise.reject('no'), Promise.resolve(3)]).then(rs => print(rs.map(r => r.status + ':' + (r.value ?? r.reason)).join()));
