for (a.in in a) ;
