var [a, b] = (c);
