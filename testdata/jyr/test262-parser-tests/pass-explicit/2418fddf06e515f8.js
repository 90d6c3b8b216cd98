a in b;
