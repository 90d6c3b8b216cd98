Promise.resolve().then(() => { print('outer'); Promise.resolve().then(() => print('inner')); }).then(() => print('outer2'));
