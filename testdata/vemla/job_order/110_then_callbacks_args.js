Promise.resolve('x').then(function () { print('args', arguments.length, arguments[0]); });
