function a() {
  (new.target)();
}
