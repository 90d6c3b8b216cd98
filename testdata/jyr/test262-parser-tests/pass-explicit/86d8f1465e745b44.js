[a[b] = b] = c;
