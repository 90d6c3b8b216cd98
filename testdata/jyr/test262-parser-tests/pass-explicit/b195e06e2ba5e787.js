(a.in) / b;
