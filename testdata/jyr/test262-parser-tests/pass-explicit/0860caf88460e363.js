(a, a), (a, a);
