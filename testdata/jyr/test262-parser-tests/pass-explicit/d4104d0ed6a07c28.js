e: {
  d: {
    a("b");
    if (c) {
      break d;
    }
    break e;
  }
}
