(a.b)(b, c);
