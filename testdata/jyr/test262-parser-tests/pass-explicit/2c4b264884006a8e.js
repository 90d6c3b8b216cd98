((function () {
  throw "a";
  with (b) ;
})());
