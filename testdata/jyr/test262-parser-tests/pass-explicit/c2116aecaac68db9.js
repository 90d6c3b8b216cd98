function* a() {
  yield* (yield);
}
