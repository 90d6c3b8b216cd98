(function () {
  "use\nstrict";
  with (a) ;
});
