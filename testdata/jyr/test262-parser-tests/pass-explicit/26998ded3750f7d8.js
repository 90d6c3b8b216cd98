((function a() {
  var b = (1);
  c(b);
})());
