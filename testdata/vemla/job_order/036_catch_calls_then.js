var p = Promise.reject('x');
var orig = p.then; p.then = function (a, b) { print('then via catch', a === undefined); return orig.call(this, a, b); };
p.catch(e => print('c', e));
