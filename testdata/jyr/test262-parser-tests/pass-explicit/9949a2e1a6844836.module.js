(function* () {
  yield a;
});
