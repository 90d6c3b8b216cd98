function a(b) {
  c();
}
