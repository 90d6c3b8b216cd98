function* a() {
  yield* a;
}
