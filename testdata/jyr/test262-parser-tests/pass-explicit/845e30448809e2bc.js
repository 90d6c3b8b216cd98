(a.b).c;
