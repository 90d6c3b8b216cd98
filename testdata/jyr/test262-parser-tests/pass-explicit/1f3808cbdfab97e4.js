a: c: b: while (true) {
  continue a;
}
