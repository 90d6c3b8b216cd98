(a + b) + c;
