a = (b, c);
