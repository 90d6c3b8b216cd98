if (a) {
  if (b) {
    true;
  }
} else {
  false;
}
