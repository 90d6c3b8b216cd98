var r1, r2;
Promise.race([new Promise(r => r1 = r), new Promise(r => r2 = r)]).then(v => print('v', v));
r2('second'); r1('first');
