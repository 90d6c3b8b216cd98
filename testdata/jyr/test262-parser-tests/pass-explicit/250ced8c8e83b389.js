var [, a] = (1);
