var a, b;
if ((a && (!(a + ("1")))) && b) {
  var c;
  d();
} else {
  e();
}
if ((a || (!(!(a + ("1"))))) || b) {
  d();
} else {
  var f;
  e();
}
