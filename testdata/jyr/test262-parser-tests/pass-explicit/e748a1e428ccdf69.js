new a(b, c);
