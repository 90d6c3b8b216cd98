function* a() {
  yield* b;
}
