function a() {
  var b;
}
