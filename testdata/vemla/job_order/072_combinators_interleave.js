Promise.all([1]).then(() => print('all'));
Promise.race([1]).then(() => print('race'));
Promise.allSettled([1]).then(() => print('allSettled'));
Promise.any([1]).then(() => print('any'));
