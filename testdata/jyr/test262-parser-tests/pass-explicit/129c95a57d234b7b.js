(a * b) % c;
