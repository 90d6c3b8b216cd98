var a;
if (b) {
  a = ((1) + (2));
} else {
  a = (3);
}
