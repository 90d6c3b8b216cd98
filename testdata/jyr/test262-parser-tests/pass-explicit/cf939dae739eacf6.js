with (a) {
  b = c;
}
