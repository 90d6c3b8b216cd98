function a() {
  return;
  {}
  /foo/;
}
