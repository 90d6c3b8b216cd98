(function () {
  return;
});
