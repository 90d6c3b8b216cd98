var a;
if (b()) {
  a(c);
} else {
  a(d);
}
