(a & b) | c;
