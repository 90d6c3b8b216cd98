print('leaf');
Promise.resolve().then(() => print('leaf job 1')).then(() => print('leaf job 2')).then(() => print('leaf job 3'));
await 0;
print('leaf resumed');
