((function () {
  void (1);
})());
