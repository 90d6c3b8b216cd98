Promise.race([]).then(() => print('never'));
Promise.resolve().then(() => print('done'));
