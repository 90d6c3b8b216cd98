a <= b;
