(function () {
  return;
  a;
});
