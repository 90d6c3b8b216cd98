(a[b])(b, c);
