a.b;
