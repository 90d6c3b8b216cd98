if (a) {} else {
  b();
}
