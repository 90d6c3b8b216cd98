a: for (;;) continue a;
