function a() {
  function b() {}
}
