function a() {
  return null;
}
