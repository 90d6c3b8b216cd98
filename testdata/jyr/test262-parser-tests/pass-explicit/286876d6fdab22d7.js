__proto__: while (true) {
  continue __proto__;
}
