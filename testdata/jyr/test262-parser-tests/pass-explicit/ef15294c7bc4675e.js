function a() {
  var b = (1);
  ++b;
}
