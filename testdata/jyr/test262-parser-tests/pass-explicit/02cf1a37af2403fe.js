a: for (;;) break a;
