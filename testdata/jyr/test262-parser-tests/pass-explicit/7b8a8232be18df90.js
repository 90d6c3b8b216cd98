((function () {
  if (true) {
    a();
  }
})());
