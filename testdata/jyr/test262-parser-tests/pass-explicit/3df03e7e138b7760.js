function a() {
  new (["b"]);
}
