new (a.b);
