(function a() {
  b;
  c();
});
