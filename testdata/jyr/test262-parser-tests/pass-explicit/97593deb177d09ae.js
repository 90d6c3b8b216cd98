function a(b, c) {
  return (b--) >>> c;
}
