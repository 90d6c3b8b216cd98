new (a in b);
