function a() {
  var {a, b} = (c);
}
