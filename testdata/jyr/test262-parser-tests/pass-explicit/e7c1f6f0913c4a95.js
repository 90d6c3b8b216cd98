function a() {
  yield * a;
}
