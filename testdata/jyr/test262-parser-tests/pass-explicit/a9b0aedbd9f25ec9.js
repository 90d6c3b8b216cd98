var a = (function () {
  b();
});
