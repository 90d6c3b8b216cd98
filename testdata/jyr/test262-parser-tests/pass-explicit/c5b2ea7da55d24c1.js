function a() {
  function a() {}
  function a() {}
}
