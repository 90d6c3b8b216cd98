(a * b) / c;
