(async () => { for await (const v of [Promise.resolve('a'), 'b']) print(v); print('end'); })();
Promise.resolve().then(() => print('t1')).then(() => print('t2')).then(() => print('t3'));
