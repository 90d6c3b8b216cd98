a = (function (b, ...c) {});
