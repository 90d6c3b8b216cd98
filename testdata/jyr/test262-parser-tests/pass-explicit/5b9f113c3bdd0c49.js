function a() {
  b();
  c = (1);
  throw "d";
  if (c) {
    e();
    var c;
    function b() {}
    ;
    ((function () {
      var f;
      function e() {}
      ;
    })());
  }
}
