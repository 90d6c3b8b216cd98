(function (a, ...b) {});
