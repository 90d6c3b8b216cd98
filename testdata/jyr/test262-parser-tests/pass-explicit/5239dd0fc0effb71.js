function a() {
  var b;
  with (c) {
    b;
  }
}
