var let = (1);
