for (a of b) ;
