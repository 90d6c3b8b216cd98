(a & b) & c;
