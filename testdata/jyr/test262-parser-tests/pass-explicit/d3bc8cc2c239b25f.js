a * b;
