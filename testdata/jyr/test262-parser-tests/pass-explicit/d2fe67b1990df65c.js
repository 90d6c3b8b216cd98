((function () {
  a ? (!b) : (!c);
})());
