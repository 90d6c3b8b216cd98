var saved;
var t = { then(r) { print('then'); saved = r; } };
Promise.resolve(t).then(v => print('v', v));
Promise.resolve().then(() => Promise.resolve()).then(() => { print('later'); saved('late'); });
