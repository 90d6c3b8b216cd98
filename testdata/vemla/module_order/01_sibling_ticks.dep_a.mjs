print('a start');
Promise.resolve().then(() => print('a job'));
await 0;
await 0;
await 0;
print('a end');
