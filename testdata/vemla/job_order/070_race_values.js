Promise.race([3, 4]).then(v => print('v', v));
