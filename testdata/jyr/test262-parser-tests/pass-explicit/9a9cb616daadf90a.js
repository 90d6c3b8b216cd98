(function () {
  return a;
});
