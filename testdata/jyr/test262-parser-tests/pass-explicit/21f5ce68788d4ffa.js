while (a < (1)) {
  a++;
  b--;
}
