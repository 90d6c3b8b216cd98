throw a * b;
