(function* () {
  yield;
  a;
});
