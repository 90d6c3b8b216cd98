var n = 0;
var t = { get then() { n++; print('get then', n); return function (r) { r('g'); }; } };
Promise.resolve(t).then(v => print('v', v, n));
print('sync', n);
