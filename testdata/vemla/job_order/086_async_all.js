async function f(x) { await 0; return x; }
Promise.all([f(1), f(2), f(3)]).then(v => print(v.join()));
