((function () {
  a["b"];
})());
