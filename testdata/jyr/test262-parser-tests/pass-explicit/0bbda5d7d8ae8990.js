function a() {
  while (true) {}
  var b;
}
