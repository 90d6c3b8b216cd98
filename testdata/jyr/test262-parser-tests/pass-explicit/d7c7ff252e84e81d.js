try {
  a();
} catch (b) {
  c(b);
} finally {
  d(e);
}
