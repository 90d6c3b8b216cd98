with (a) ((function () {
  b("c");
})());
