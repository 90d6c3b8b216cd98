(a - b) + c;
