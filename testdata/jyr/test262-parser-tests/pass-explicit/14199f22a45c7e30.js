let = (1);
