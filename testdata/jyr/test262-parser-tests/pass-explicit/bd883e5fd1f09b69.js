with (a) b = c;
