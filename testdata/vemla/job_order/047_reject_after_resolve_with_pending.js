var resolve, reject; var pending = new Promise(() => {});
var p = new Promise((a, b) => { resolve = a; reject = b; });
resolve(pending); reject('ignored');
p.then(() => print('never'), () => print('never'));
Promise.resolve().then(() => print('done'));
