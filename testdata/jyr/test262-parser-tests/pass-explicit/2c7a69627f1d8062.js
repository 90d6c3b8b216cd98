while (a) {
  {
    b();
    b();
  }
}
