for (a[b in c] in d) ;
