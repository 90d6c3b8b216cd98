var [a, a] = (1);
