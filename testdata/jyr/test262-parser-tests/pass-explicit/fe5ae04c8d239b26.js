function a() {
  var b = (1);
  c();
  var d = (2);
}
