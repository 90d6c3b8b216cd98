function a(b, c, d, e) {
  return (b < (!(--c))) && ((d--) > e);
}
