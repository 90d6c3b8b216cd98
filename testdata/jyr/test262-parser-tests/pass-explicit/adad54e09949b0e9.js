a && b;
