var resolve; var p = new Promise(r => { resolve = r; });
Promise.resolve().then(() => { print('resolving'); resolve('x'); });
p.then(v => print('v', v));
