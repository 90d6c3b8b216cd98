c: {
  a();
  switch (1) {
    case 2:
      b();
      if (a) break c;
      for (var b = (3); b < (4); b++) {
        if (b > (5)) break;
        (d.e)(b);
      }
      f();
    case (6) + (7):
      g();
      break;
    default:
      h();
  }
}
