function a(b) {
  return b;
}
