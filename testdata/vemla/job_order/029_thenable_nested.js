var inner = { then(r) { print('inner'); r('deep'); } };
var outer = { then(r) { print('outer'); r(inner); } };
Promise.resolve(outer).then(v => print('v', v));
