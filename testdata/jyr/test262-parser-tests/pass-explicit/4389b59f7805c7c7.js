(a + b) * c;
