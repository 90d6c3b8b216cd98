(a | b) | c;
