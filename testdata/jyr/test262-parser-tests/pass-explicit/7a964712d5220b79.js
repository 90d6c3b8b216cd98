eval = (1);
