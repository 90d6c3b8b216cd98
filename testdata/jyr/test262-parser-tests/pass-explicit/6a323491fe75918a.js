(function* () {
  yield (1);
});
