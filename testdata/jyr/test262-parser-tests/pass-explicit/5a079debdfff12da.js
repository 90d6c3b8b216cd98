a - b;
