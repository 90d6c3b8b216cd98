for (a in b) ;
