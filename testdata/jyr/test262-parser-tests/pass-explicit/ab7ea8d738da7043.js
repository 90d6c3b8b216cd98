function a() {
  return;
}
