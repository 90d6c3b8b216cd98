a(a);
