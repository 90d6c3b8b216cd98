let a, b;
