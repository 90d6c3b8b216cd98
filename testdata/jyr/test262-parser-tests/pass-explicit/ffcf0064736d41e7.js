(function* () {
  (function yield() {});
});
