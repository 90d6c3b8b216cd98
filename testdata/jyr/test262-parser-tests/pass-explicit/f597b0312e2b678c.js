if (a) {
  b();
} else {}
