a = (function (b = 1) {});
