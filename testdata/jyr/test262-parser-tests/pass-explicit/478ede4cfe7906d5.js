(function* () {
  yield (yield (1));
});
