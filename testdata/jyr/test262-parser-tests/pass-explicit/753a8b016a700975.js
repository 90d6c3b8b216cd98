(function (a = b) {});
