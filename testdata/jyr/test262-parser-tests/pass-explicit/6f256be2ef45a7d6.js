__proto__: while (true) {
  break __proto__;
}
