var p1 = new Promise(r => r(Promise.resolve('p1')));
var p2 = Promise.resolve('p2');
p1.then(v => print(v)); p2.then(v => print(v));
