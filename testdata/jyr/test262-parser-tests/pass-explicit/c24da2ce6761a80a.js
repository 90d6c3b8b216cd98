(a + b) - c;
