d: {
  b: {
    if (a) break b;
    if (a) break b;
    if (a) break b;
  }
  if (c) break d;
}
