new (function () {
  var a = (1);
  (this).arguments;
});
