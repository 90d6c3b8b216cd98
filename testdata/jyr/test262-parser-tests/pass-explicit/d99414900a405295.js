a = ((function () {
  return 1;
})());
