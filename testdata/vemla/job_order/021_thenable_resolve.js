var t = { then(res) { print('then called'); res('tv'); } };
Promise.resolve(t).then(v => print('v', v));
print('sync');
