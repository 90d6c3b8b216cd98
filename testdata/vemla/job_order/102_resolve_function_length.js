new Promise((res, rej) => { print(res.length, rej.length); res(); }).then(() => print('ok'));
