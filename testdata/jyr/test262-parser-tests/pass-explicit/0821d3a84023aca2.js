var [{a}, b] = (c);
