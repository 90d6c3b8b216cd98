a: !(function () {
  a: ;
});
