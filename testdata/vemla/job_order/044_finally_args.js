Promise.resolve(3).finally(function () { print('args', arguments.length); });
