a, a;
