let yield = (1);
