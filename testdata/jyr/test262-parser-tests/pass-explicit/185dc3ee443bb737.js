a[b] = b;
