a != b;
