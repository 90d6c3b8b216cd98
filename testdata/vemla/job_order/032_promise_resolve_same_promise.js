var p = Promise.resolve(1);
print(Promise.resolve(p) === p);
Promise.resolve(p).then(v => print('v', v));
