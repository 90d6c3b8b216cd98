(((((a.b)("c")).d)("e", function (f) {
  return f;
})).g)("h", function (i) {
  return i;
});
