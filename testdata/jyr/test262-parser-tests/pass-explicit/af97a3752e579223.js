(function () {
  yield * (1);
});
