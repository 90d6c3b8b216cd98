function a(b, c) {
  function d() {
    return e();
  }
  function e() {
    return d();
  }
  return b + c;
}
