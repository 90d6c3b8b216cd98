new a(b);
