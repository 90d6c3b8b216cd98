a(b, ...c, d);
