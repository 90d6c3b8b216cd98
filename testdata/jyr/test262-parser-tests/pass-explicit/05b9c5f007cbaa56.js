a >= b;
