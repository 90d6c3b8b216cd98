(a * b) * c;
