if (a) {
  with (b) {
    if (c) {
      debugger;
    }
  }
} else {
  d();
}
