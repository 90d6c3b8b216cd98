var yield = (1);
