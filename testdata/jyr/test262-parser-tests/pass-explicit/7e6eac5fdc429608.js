for (a; a < (1);) ;
