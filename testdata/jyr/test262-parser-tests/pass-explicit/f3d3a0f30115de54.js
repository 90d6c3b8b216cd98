(a < b) < c;
