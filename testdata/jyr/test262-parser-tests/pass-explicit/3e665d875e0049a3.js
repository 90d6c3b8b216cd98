function a() {
  b();
}
