a[b];
