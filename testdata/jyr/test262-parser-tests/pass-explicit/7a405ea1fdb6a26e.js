a: b: while (true) {
  continue a;
}
