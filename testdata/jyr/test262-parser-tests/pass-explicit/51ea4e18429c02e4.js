if (a) var b = (1);
