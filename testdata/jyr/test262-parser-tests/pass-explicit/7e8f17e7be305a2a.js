var [a = b] = (c);
