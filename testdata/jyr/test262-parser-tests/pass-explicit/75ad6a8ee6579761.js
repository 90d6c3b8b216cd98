function a() {
  new.target;
}
