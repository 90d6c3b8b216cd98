if (a) (function () {});
