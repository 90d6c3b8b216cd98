((function () {
  var a = ({});
  with (a) {
    ((1), b)();
  }
})());
