try {
  a();
} catch (b) {
  c(b);
}
