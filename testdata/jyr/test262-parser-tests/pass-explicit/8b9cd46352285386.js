new (a[b]);
