[a.b = b] = c;
