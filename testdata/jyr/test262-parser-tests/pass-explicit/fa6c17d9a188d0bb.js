((function () {
  if ((!a) || (b())) ;
})());
