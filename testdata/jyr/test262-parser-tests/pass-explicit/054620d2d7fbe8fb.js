function a() {
  if (false) {
    var a = (1);
  }
}
