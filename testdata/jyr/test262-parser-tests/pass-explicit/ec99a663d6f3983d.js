function a() {
  ({*[yield]() {}});
}
