function a([b]) {
  c();
  var d;
  var b;
}
