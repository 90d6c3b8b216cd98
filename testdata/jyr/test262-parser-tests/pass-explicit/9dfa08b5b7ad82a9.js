var [a, ...b] = (c);
