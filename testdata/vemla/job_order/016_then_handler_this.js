Promise.resolve().then(function () { print(this === undefined ? 'undefined' : typeof this); });
