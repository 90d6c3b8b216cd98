for (var a in b) ((function () {
  c("d");
})());
