var a, b, c, d;
a = (b(), c(), d()) ? 1 : 2;