(function (yield) {});
