a(b, c);
