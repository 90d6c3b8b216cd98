a - (b % c);
