(function () {
  return a * b;
});
