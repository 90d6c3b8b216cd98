a, b;
