((function () {
  function a() {}
})());
