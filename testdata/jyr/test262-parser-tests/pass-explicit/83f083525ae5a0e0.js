((function () {
  if (!(!a)) {
    b();
  }
})());
