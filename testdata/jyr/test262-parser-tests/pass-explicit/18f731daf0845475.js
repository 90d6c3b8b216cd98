a[b, c];
