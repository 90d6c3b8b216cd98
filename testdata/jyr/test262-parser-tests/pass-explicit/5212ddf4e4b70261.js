a = b;
