(a - b) - c;
