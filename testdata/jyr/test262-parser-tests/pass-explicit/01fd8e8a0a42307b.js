(function* () {
  yield* a;
});
