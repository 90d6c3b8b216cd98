a | b;
